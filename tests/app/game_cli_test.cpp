// The game program as a player starts it from a terminal: what reaches the terminal,
// what reaches the log file in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "services/progress.h"
#include "testing/file_size_limit.h"
#include "testing/program.h"

namespace {

std::vector<std::string> Game(const TempDir& data, std::vector<std::string> more) {
  std::vector<std::string> args = {"--headless", "--level", "1", "--frames", "300", "--data-dir", data.path()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The debug log goes to mazegame.log; the terminal gets errors only, unless --verbose.
// Lines logged before the log file opened (the store's own, at start) are in it too.
TEST(GameCli, DebugLinesGoToTheLogFileAndErrorsToTheTerminal) {
  TempDir data, scratch;
  WriteBytes(data / "prefs.db", "not a database at all");
  const ProgramRun quiet = RunProgram(MAZEGAME_BIN, Game(data, {}), scratch);
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(LineCount(quiet.err), 1) << quiet.err;
  EXPECT_NE(quiet.err.find("error: PrefsStore: " + (data / "prefs.db") + " is unreadable"), std::string::npos)
      << quiet.err;
  const std::string log = FileText(data / "mazegame.log");
  EXPECT_NE(log.find("error: PrefsStore: " + (data / "prefs.db") + " is unreadable"), std::string::npos) << log;
  EXPECT_NE(log.find("HandleAdLoaded event received."), std::string::npos) << log;

  const ProgramRun verbose = RunProgram(MAZEGAME_BIN, Game(data, {"--verbose"}), scratch);
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("HandleAdLoaded event received."), std::string::npos) << verbose.err;
  // A second run appends to the same file.
  const std::string after = FileText(data / "mazegame.log");
  EXPECT_EQ(after.rfind(log, 0), 0u);
  EXPECT_GT(after.size(), log.size());
}

// One data folder, one game: a second program on it is refused in one line, and the
// first one's store and log are left alone.
TEST(GameCli, ASecondGameOnTheSameDataFolderIsRefused) {
  TempDir data, scratch;
  auto first = PrefsStore::Open(data / "prefs.db");  // the game already running there
  ASSERT_NE(first, nullptr);
  const ProgramRun second = RunProgram(MAZEGAME_BIN, Game(data, {}), scratch);
  EXPECT_NE(second.status, 0);
  EXPECT_EQ(LineCount(second.err), 1) << second.err;
  EXPECT_NE(second.err.find(data / "prefs.db" + " is in use by another program"), std::string::npos) << second.err;
  EXPECT_FALSE(std::filesystem::exists(data / "mazegame.log"));
  first.reset();
  EXPECT_EQ(RunProgram(MAZEGAME_BIN, Game(data, {}), scratch).status, 0);
}

// A resource folder that holds no maps, from the flag or from the environment, is
// refused in one line naming it, before the data folder is made.
TEST(GameCli, AResourceFolderWithoutMapsIsRefused) {
  TempDir scratch, empty;
  const struct {
    std::vector<std::string> env;
    std::vector<std::string> flags;
    std::string line;
  } cases[] = {
      {{}, {"--resources", "/no/such/folder"}, "mazegame: --resources \"/no/such/folder\": no such folder\n"},
      {{}, {"--resources", empty.path()}, "mazegame: --resources \"" + empty.path() + "\": holds no MazeData"},
      {{"MAZEGAME_RESOURCES=/no/such/folder"}, {}, "mazegame: MAZEGAME_RESOURCES \"/no/such/folder\": no such folder"},
  };
  for (const auto& c : cases) {
    TempDir home;
    const std::string data = home / "data";
    std::vector<std::string> args = c.env;
    for (const std::string& a : {std::string(MAZEGAME_BIN), std::string("--headless"), std::string("--frames"),
                                 std::string("30"), std::string("--data-dir"), data})
      args.push_back(a);
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ProgramRun run = RunProgram("env", args, scratch);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(data));
  }
}

// On a fresh profile with the default game services the sign-in panel comes up over the
// first level and holds the app; the bot takes it as a player would and plays on.
TEST(GameCli, TheBotSignsInOnAFreshProfileAndPlays) {
  const struct {
    std::vector<std::string> flags;
    const char* what;
    bool (*cleared)(const PrefsStore&);
  } cases[] = {
      {{"--level", "2"}, "level 2", [](const PrefsStore& s) { return s.GetInt("Maze_2", -1) >= 1; }},
      {{"--time-maze", "0"}, "time maze 0", [](const PrefsStore& s) { return s.GetFloat("TimeModeBest", 0) > 0; }},
  };
  for (const auto& c : cases) {
    TempDir data, scratch;
    std::vector<std::string> args = {"--headless", "--bot",      "--frames",  "600",         "--ads",
                                     "off",        "--data-dir", data.path(), "--cloud-dir", data / "cloud"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ProgramRun run = RunProgram(MAZEGAME_BIN, args, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(FileText(data / "mazegame.log").find("signed in as player"), std::string::npos) << c.what;
    auto store = PrefsStore::Open(data / "prefs.db");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(c.cleared(*store)) << c.what << " was not cleared";
  }
}

// Progress made before the first home screen (a level opened first, from the command
// line or a link to it) is the player's: the start of that run sets the profile up as a
// first start does, and no later start writes over what it played.
TEST(GameCli, ALevelPlayedBeforeTheFirstHomeScreenKeepsItsProgress) {
  TempDir data, scratch;
  const std::vector<std::string> home = {"--headless", "--frames",   "200",      "--services",
                                         "off",        "--data-dir", data.path()};
  ProgramRun r = RunProgram(MAZEGAME_BIN,
                            {"--headless", "--level", "1", "--bot", "--ads", "off", "--services", "off", "--frames",
                             "3000", "--data-dir", data.path()},
                            scratch);
  ASSERT_EQ(r.status, 0) << r.err;
  int cleared = 0;
  {
    auto store = PrefsStore::Open(data / "prefs.db");
    ASSERT_NE(store, nullptr);
    cleared = Progress::CountCleared(Progress::kClassic, store.get());
    ASSERT_GE(cleared, 3) << "the bot cleared too few levels to tell";
    EXPECT_TRUE(Progress::Has(Progress::Install.name, store.get()));
    EXPECT_EQ(Progress::Get(Progress::Hint, store.get()), Progress::kStartingHints);
    EXPECT_EQ(Progress::GetLevel(Progress::kDark, 1, store.get()), Progress::kOpen);
    EXPECT_EQ(Progress::GetLevel(Progress::kClassic, cleared + 2, store.get()), Progress::kLocked);
  }
  r = RunProgram(MAZEGAME_BIN, home, scratch);
  ASSERT_EQ(r.status, 0) << r.err;
  {
    auto store = PrefsStore::Open(data / "prefs.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Progress::CountCleared(Progress::kClassic, store.get()), cleared);
  }

  // A store from before the setup kept to this rule: levels played, never set up.
  TempDir old;
  {
    auto store = PrefsStore::Open(old / "prefs.db");
    ASSERT_NE(store, nullptr);
    for (int n = 1; n <= 7; ++n) Progress::SetLevel(Progress::kClassic, n, 2, store.get());
    Progress::SetLevel(Progress::kClassic, 8, Progress::kOpen, store.get());
    ASSERT_TRUE(store->Commit());
  }
  r = RunProgram(MAZEGAME_BIN, {"--headless", "--frames", "200", "--services", "off", "--data-dir", old.path()},
                 scratch);
  ASSERT_EQ(r.status, 0) << r.err;
  auto store = PrefsStore::Open(old / "prefs.db");
  ASSERT_NE(store, nullptr);
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(Progress::GetLevel(Progress::kClassic, n, store.get()), 2) << n;
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 8, store.get()), Progress::kOpen);
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 9, store.get()), Progress::kLocked);
  EXPECT_EQ(Progress::Get(Progress::Hint, store.get()), Progress::kStartingHints);
  EXPECT_TRUE(Progress::Has(Progress::Install.name, store.get()));
}

// A cloud transfer prints one line on stdout saying what came of it and exits with the
// status that line means, also when the profile's store is held by another program or
// cannot be written: a load that cannot be kept says so, not "Loaded".
TEST(GameCli, TheCloudTransfersLineIsTrueAndOnStdout) {
  TempDir dir, scratch;
  {
    auto a = PrefsStore::Open(dir / "a/prefs.db");
    ASSERT_NE(a, nullptr);
    for (int n = 1; n <= 1000; ++n) a->SetInt("Maze_" + std::to_string(n), n <= 3 ? 2 : -1);
    a->SetInt("Install", 1);
    ASSERT_TRUE(a->Commit());
  }
  auto transfer = [&](const std::string& profile, const char* way) {
    return RunProgram(MAZEGAME_BIN,
                      {"--data-dir", dir / profile, "--cloud-dir", dir / "cloud", "--player", "Ann", "--cloud", way},
                      scratch);
  };
  ProgramRun r = transfer("a", "save");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Saved to the cloud as Ann: 3 classic and 0 dark levels cleared\n");

  {
    auto held = PrefsStore::Open(dir / "b/prefs.db");  // another game on that profile
    ASSERT_NE(held, nullptr);
    r = transfer("b", "load");
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Nothing was loaded: " + (dir / "b/prefs.db") +
                       " is in use by another program; only one may use it at a time\n");

  {
    FileSizeLimit full(40 << 10);  // room for the sign-in, not for the loaded progress
    r = transfer("c", "load");
  }
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(LineCount(r.out), 1) << r.out;
  EXPECT_EQ(r.out.rfind("Nothing was loaded: " + (dir / "c/prefs.db") + ": cannot save progress (", 0), 0u) << r.out;
  r = transfer("c", "load");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "Loaded from the cloud as Ann: 3 classic and 0 dark levels cleared\n");
}

}  // namespace
