// The command-line transfer, run as a player runs it: the game program on two profiles
// sharing a cloud folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "services/progress.h"
#include "testing/program.h"

namespace {

// The game program with `args` split at blanks (no argument here holds one); what it
// printed on stdout.
ProgramRun Mazegame(const std::string& args) {
  std::vector<std::string> argv;
  for (size_t at = 0; at < args.size();) {
    const size_t end = std::min(args.find(' ', at), args.size());
    if (end > at) argv.push_back(args.substr(at, end - at));
    at = end + 1;
  }
  TempDir scratch;
  return RunProgram(MAZEGAME_BIN, argv, scratch);
}

TEST(CloudCommandLine, SaveOnOneProfileLoadOnAnother) {
  TempDir dir;
  const std::string a = dir / "a", b = dir / "b", c = dir / "c", cloud = dir / "cloud";
  {
    // The block closes this store before the program runs, since a store still open would be
    // refused as in use.
    auto store = PrefsStore::Open(a + "/prefs.db");
    ASSERT_TRUE(store);
    // Levels 1 to 7 get 2 and the rest -1, hence the 7 cleared levels in the expected output.
    for (int n = 1; n <= 1000; ++n) Progress::SetLevel(Progress::kClassic, n, n <= 7 ? 2 : -1, store.get());
    Progress::Set(Progress::Install, 1, store.get());
    ASSERT_TRUE(store->Commit());
  }
  const std::string common = " --cloud-dir " + cloud + " --resources " + std::string(MAZE_DATA_DIR);
  ProgramRun save = Mazegame("--data-dir " + a + common + " --player Ann --cloud save");
  EXPECT_EQ(save.status, 0) << save.out;
  EXPECT_EQ(save.out, "Saved to the cloud as Ann: 7 classic and 0 dark levels cleared\n");
  // Without --player: the profile's last player.
  save = Mazegame("--data-dir " + a + common + " --cloud save");
  EXPECT_EQ(save.out, "Saved to the cloud as Ann: 7 classic and 0 dark levels cleared\n");

  ProgramRun load = Mazegame("--data-dir " + b + common + " --player Ann --cloud load");
  EXPECT_EQ(load.status, 0) << load.out;
  {
    auto store = PrefsStore::Open(b + "/prefs.db");
    ASSERT_TRUE(store);
    // Level 7 is the last cleared and 8 the first that is not, so both sides of the border must
    // have travelled.
    EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 7, store.get()), 2);
    EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 8, store.get()), -1);
  }
  // The cloud folder holds Ann's save by now, yet Bob must not be given it.
  ProgramRun none = Mazegame("--data-dir " + c + common + " --player Bob --cloud load");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "No cloud save for Bob yet: nothing was loaded\n");
  // A name containing a path ends with 2, apart from the 1 of a player who has no save.
  EXPECT_EQ(Mazegame("--data-dir " + c + common + " --player ../Ann --cloud load").status, 2);
}

// A profile whose first run opened a level (a link to it) and never the home screen is
// set up like any other, and its progress goes to the cloud.
TEST(CloudCommandLine, AProfileFirstPlayedFromALevelIsSaved) {
  TempDir dir;
  const std::string a = dir / "a", cloud = dir / "cloud";
  ProgramRun play = Mazegame("--headless --level 1 --bot --ads off --services off --frames 1500 --data-dir " + a);
  ASSERT_EQ(play.status, 0);
  int cleared = 0;
  {
    auto store = PrefsStore::Open(a + "/prefs.db");
    ASSERT_TRUE(store);
    cleared = Progress::CountCleared(Progress::kClassic, store.get());
    ASSERT_GE(cleared, 1);
  }
  ProgramRun save = Mazegame("--data-dir " + a + " --cloud-dir " + cloud + " --player Ann --cloud save");
  EXPECT_EQ(save.status, 0) << save.out << save.err;
  EXPECT_EQ(save.out, "Saved to the cloud as Ann: " + std::to_string(cleared) + " classic and 0 dark levels cleared\n");
}

}  // namespace
