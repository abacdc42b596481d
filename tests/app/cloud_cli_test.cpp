// The command-line transfer, run as a player runs it: the game program on two profiles
// sharing a cloud folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "services/progress.h"
#include "testing/temp_dir.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
};

ProgramRun Mazegame(const std::string& args) {
  ProgramRun r;
  const std::string cmd = std::string(MAZEGAME_BIN) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p) != nullptr) r.out += buf;
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(CloudCommandLine, SaveOnOneProfileLoadOnAnother) {
  TempDir dir;
  const std::string a = dir / "a", b = dir / "b", c = dir / "c", cloud = dir / "cloud";
  {
    auto store = PrefsStore::Open(a + "/prefs.db");
    ASSERT_TRUE(store);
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
    EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 7, store.get()), 2);
    EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 8, store.get()), -1);
  }
  ProgramRun none = Mazegame("--data-dir " + c + common + " --player Bob --cloud load");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "No cloud save for Bob yet: nothing was loaded\n");
  EXPECT_EQ(Mazegame("--data-dir " + c + common + " --player ../Ann --cloud load").status, 2);
}

}  // namespace
