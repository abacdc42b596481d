#include "sdk/local/local_game_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "platform/ui/controls.h"
#include "platform/ui/ui_builder.h"
#include "sdk/saved_game_merge.h"
#include "testing/bounded_child.h"
#include "testing/player_names.h"
#include "testing/services_fixture.h"

namespace {

using Screen = LocalServicesScreen;
using Mode = LocalGameServicesConfig::Mode;

class LocalServicesTest : public ServicesFixture {
 protected:
  // Signs `s` in through the panel as `name`; the result as the callback saw it.
  std::optional<bool> SignIn(LocalGameServices& s, const std::string& name) {
    std::optional<bool> result;
    s.Authenticate([&](bool ok) { result = ok; });
    if (s.screen() == Screen::SignIn) s.SubmitSignIn(name);
    Frames(2);
    return result;
  }
  void Catalogue(LocalGameServices& s) {
    s.DefineAchievement({"a10", "10 mazes", "Clear 10 classic levels"});
    s.DefineAchievement({"a20", "20 mazes", "Clear 20 classic levels"});
    s.DefineLeaderboard({"time", "Fastest", true, LocalLeaderboardInfo::Format::Milliseconds});
    s.DefineLeaderboard({"level", "Highest level", false, LocalLeaderboardInfo::Format::Number});
  }
};

// The panel asks for a name; the answer arrives in the frame loop, never inside the call.
// The same name is the same player on every device that shares the cloud folder, and a
// device that signed in before signs in again without the panel. The device's own store
// is opened at its first sign-in, not when the services are made.
TEST_F(LocalServicesTest, OneNameIsOnePlayerAcrossDevices) {
  auto a = Device("a");
  struct stat st {};
  const std::string aStore = dir / "a-services.db";
  EXPECT_NE(stat(aStore.c_str(), &st), 0) << "opened before it was needed";
  std::optional<bool> result;
  a->Authenticate([&](bool ok) { result = ok; });
  EXPECT_EQ(stat(aStore.c_str(), &st), 0);
  EXPECT_EQ(a->screen(), Screen::SignIn);
  EXPECT_EQ(a->SuggestedName(), "player");
  ASSERT_TRUE(a->SubmitSignIn("  Alice "));
  EXPECT_FALSE(result.has_value()) << "delivered inside the call";
  Frames(1);
  ASSERT_EQ(result, true);
  EXPECT_EQ(a->PlayerName(), "Alice");
  const std::string id = a->PlayerId();
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(a->screen(), Screen::None);

  auto b = Device("b");
  EXPECT_EQ(SignIn(*b, "Alice"), true);
  EXPECT_EQ(b->PlayerId(), id);
  auto c = Device("c");
  EXPECT_EQ(SignIn(*c, "Bob"), true);
  EXPECT_NE(c->PlayerId(), id);

  // Device a again, in a later run: no panel, same player.
  a.reset();
  auto again = Device("a");
  again->Authenticate([&](bool ok) { result = ok; });
  EXPECT_EQ(again->screen(), Screen::None);
  result.reset();
  Frames(1);
  EXPECT_EQ(result, true);
  EXPECT_EQ(again->PlayerId(), id);
}

TEST_F(LocalServicesTest, CancelFailModeAndBadNamesFailTheSignIn) {
  auto s = Device("a");
  std::optional<bool> result;
  int calls = 0;
  s->Authenticate([&](bool ok) { result = ok, ++calls; });
  s->Authenticate([&](bool) { ++calls; });  // a second caller waits for the same panel
  for (const char* bad : {"", "   ", "../../etc", "a/b", "Name\"quote", "abcdefghijklmnopqrstuvwxy"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(s->SubmitSignIn(bad));
    EXPECT_EQ(s->screen(), Screen::SignIn);
    EXPECT_FALSE(s->signInError().empty());
  }
  EXPECT_TRUE(Files::ListDirectory(cloud() + "/accounts").empty());
  EXPECT_TRUE(s->CloseScreen());  // the back key cancels the panel
  Frames(1);
  EXPECT_EQ(result, false);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(s->IsAuthenticated());

  // A device whose player cancelled is asked again next time (nothing silent).
  EXPECT_EQ(SignIn(*s, "Carol"), true);
  auto failing = Device("a", Mode::Fail);
  result.reset();
  failing->Authenticate([&](bool ok) { result = ok; });
  EXPECT_EQ(failing->screen(), Screen::None);
  Frames(1);
  EXPECT_EQ(result, false);
}

TEST_F(LocalServicesTest, SocialWithoutAPlatformFailsAtOnce) {
  std::optional<bool> result;
  Social::Authenticate([&](bool ok) { result = ok; });
  EXPECT_EQ(result, false);
  EXPECT_FALSE(Social::IsAuthenticated());
  EXPECT_FALSE(Social::CloseScreen());
  auto s = Device("a");
  Activate(*s);
  EXPECT_EQ(Social::Active(), s.get());
  s.reset();  // a platform that goes stops being Social's
  EXPECT_EQ(Social::Active(), nullptr);
}

// Achievements unlock at 100 and keep their first unlock time; unknown ids and signed-out
// reports are refused.
TEST_F(LocalServicesTest, AchievementsUnlockOnceAndKeepTheirTime) {
  auto s = Device("a");
  Catalogue(*s);
  std::optional<bool> r;
  s->ReportProgress("a10", 100, [&](bool ok) { r = ok; });
  Frames(1);
  EXPECT_EQ(r, false) << "signed out";
  ASSERT_EQ(SignIn(*s, "Alice"), true);
  s->ReportProgress("a10", 100, [&](bool ok) { r = ok; });
  s->ReportProgress("a20", 40, {});
  Frames(1);
  EXPECT_EQ(r, true);
  now += 86400;
  s->ReportProgress("a10", 100, {});
  s->ReportProgress("nope", 100, [&](bool ok) { r = ok; });
  Frames(1);
  EXPECT_EQ(r, false);
  const auto rows = s->Achievements();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].unlocked);
  EXPECT_EQ(rows[0].unlockedAt, 1766534400);
  EXPECT_FALSE(rows[1].unlocked);
  EXPECT_DOUBLE_EQ(rows[1].progress, 40);

  // A report that changes nothing writes nothing (every write is flushed to disk, and a
  // stage clear repeats the reports of every achievement it reaches); it still succeeds.
  const std::string dir = cloud() + "/players/" + s->PlayerId();
  s->ReportScore(45000, "time", {});
  Frames(1);
  auto inode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto achievements = inode(dir + "/achievements.json"), scores = inode(dir + "/scores.json");
  ASSERT_NE(achievements, 0u);
  ASSERT_NE(scores, 0u);
  // A second name keeps each file's inode alive, so that a file written again cannot get
  // the number back (the file system reuses a freed one at once).
  ASSERT_EQ(::link((dir + "/achievements.json").c_str(), (dir + "/achievements.kept").c_str()), 0);
  ASSERT_EQ(::link((dir + "/scores.json").c_str(), (dir + "/scores.kept").c_str()), 0);
  s->ReportProgress("a10", 100, [&](bool ok) { r = ok; });
  s->ReportProgress("a20", 30, {});
  s->ReportScore(50000, "time", {});
  Frames(1);
  EXPECT_EQ(r, true);
  EXPECT_EQ(inode(dir + "/achievements.json"), achievements);
  EXPECT_EQ(inode(dir + "/scores.json"), scores);
  s->ReportProgress("a20", 60, {});
  s->ReportScore(44000, "time", {});
  EXPECT_NE(inode(dir + "/achievements.json"), achievements);
  EXPECT_NE(inode(dir + "/scores.json"), scores);
  EXPECT_DOUBLE_EQ(s->Achievements()[1].progress, 60);
}

// Each board keeps each player's best in its own direction; the ranking spans every
// player in the cloud folder, shares ranks on ties and marks the player's own row.
TEST_F(LocalServicesTest, BoardsKeepTheBestAndRankEveryPlayer) {
  struct Player {
    const char* name;
    std::vector<int64_t> times, levels;
  };
  const std::vector<Player> players = {
      {"Alice", {59000, 45000, 70000}, {12, 40, 30}},
      {"Bob", {45000}, {3}},
      {"Carol", {80000, 61000}, {55}},
  };
  std::vector<std::shared_ptr<LocalGameServices>> devices;
  for (const auto& p : players) {
    auto s = Device(p.name);
    Catalogue(*s);
    ASSERT_EQ(SignIn(*s, p.name), true);
    for (int64_t t : p.times) s->ReportScore(t, "time", {});
    for (int64_t l : p.levels) s->ReportScore(l, "level", {});
    devices.push_back(s);
  }
  Frames(1);
  auto& alice = *devices[0];
  const auto time = alice.Ranking("time");
  ASSERT_EQ(time.size(), 3u);
  EXPECT_EQ(time[0].name, "Alice");  // 45000 ties with Bob; names break the tie
  EXPECT_EQ(time[0].rank, 1);
  EXPECT_TRUE(time[0].own);
  EXPECT_EQ(time[1].name, "Bob");
  EXPECT_EQ(time[1].rank, 1);
  EXPECT_FALSE(time[1].own);
  EXPECT_EQ(time[2].score, 61000);
  EXPECT_EQ(time[2].rank, 3);
  const auto level = alice.Ranking("level");
  ASSERT_EQ(level.size(), 3u);
  EXPECT_EQ(level[0].name, "Carol");
  EXPECT_EQ(level[1].score, 40);
  EXPECT_EQ(LocalGameServices::FormatScore(alice.leaderboards()[0], 61000), "1:01");
  EXPECT_EQ(LocalGameServices::FormatScore(alice.leaderboards()[1], 40), "40");

  // A stray or damaged file in the cloud folder is passed over.
  Files::CreateDirectories(cloud() + "/players/zz");
  Files::WriteAllText(cloud() + "/players/zz/scores.json", "{\"scores\": {\"time\": 1}}");
  Files::CreateDirectories(cloud() + "/players/00000000000000ff");
  Files::WriteAllText(cloud() + "/players/00000000000000ff/scores.json", "not json");
  EXPECT_EQ(alice.Ranking("time").size(), 3u);
}

// Programs of one machine signed in as one player (two profiles, two windows open) report
// at the same moments, over and over: each report reads what the other program has just
// written, so none is lost. Every program reports a run of rising progress and better
// scores to one achievement and one board both share, and to ones of its own that it
// touches once each (so that a report the other program wrote over stays lost, where a
// shared one would be put right by the next): every record ends with the best reported.
TEST_F(LocalServicesTest, ReportsAtTheSameMomentFromTwoProgramsLoseNothing) {
  constexpr int kPrograms = 2, kSteps = 60;
  auto own = [](int program, int step) { return "p" + std::to_string(program) + "-" + std::to_string(step); };
  auto catalogue = [&](LocalGameServices& s) {
    s.DefineAchievement({"shared", "Shared", "Both report it"});
    s.DefineLeaderboard({"shared", "Shared", false, LocalLeaderboardInfo::Format::Number});
    for (int k = 0; k < kPrograms; ++k) {
      for (int i = 0; i < kSteps; ++i) {
        s.DefineAchievement({own(k, i), "Own", "One program reports it"});
        s.DefineLeaderboard({own(k, i), "Own", true, LocalLeaderboardInfo::Format::Number});
      }
    }
  };
  std::string playerId;
  {
    auto first = Device("first");
    ASSERT_EQ(SignIn(*first, "Alice"), true);  // the account exists before the race
    playerId = first->PlayerId();
  }
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> programs;
  for (int k = 0; k < kPrograms; ++k) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(60);  // a bound: a report that hangs fails the test
      close(go[1]);
      auto s = Device("p" + std::to_string(k));
      catalogue(*s);
      s->SetSignInAs("Alice");
      s->Authenticate({});
      Frames(1);
      if (s->PlayerId() != playerId) _exit(2);
      char c;
      if (read(go[0], &c, 1) != 0) _exit(3);  // all start when the pipe closes
      int failed = 0;
      auto count = [&failed](bool ok) { failed += !ok; };
      for (int i = 0; i < kSteps; ++i) {
        // The shared ones rise in turns: program k's values are k+1, k+1+kPrograms, ...
        const int turn = i * kPrograms + k + 1;
        s->ReportProgress("shared", turn * 100.0 / (kSteps * kPrograms + 1), count);
        s->ReportScore(turn, "shared", count);
        s->ReportProgress(own(k, i), 50 + k, count);
        s->ReportScore(1000 + i, own(k, i), count);
      }
      Frames(1);
      if (failed > 0) std::fprintf(stderr, "program %d: %d reports failed\n", k, failed);
      _exit(failed == 0 ? 0 : 1);
    }
    programs.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : programs) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program's report failed or hung: " << status;
  }

  auto after = Device("after");
  catalogue(*after);
  ASSERT_EQ(SignIn(*after, "Alice"), true);
  int lostProgress = 0;
  for (const LocalAchievementRow& r : after->Achievements()) {
    if (r.info.id == "shared") {
      EXPECT_DOUBLE_EQ(r.progress, kSteps * kPrograms * 100.0 / (kSteps * kPrograms + 1)) << "the highest of both";
    } else {
      lostProgress += r.progress == 0;
    }
  }
  EXPECT_EQ(lostProgress, 0) << "achievements whose report another program wrote over";
  const auto shared = after->Ranking("shared");
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].score, kSteps * kPrograms) << "the best of both";
  int lostScores = 0;
  for (int k = 0; k < kPrograms; ++k) {
    for (int i = 0; i < kSteps; ++i) {
      const auto rows = after->Ranking(own(k, i));
      lostScores += rows.size() != 1 || rows[0].score != 1000 + i;
    }
  }
  EXPECT_EQ(lostScores, 0) << "scores another program wrote over";
}

// A report that cannot have the player's lock fails: it says so once in the log and to
// its caller, and writes nothing, rather than writing what it read without the lock
// over what another program is writing. Once the lock can be had again reports succeed.
TEST_F(LocalServicesTest, AReportWithoutThePlayersLockFailsAndWritesNothing) {
  auto s = Device("a");
  Catalogue(*s);
  ASSERT_EQ(SignIn(*s, "Alice"), true);
  s->ReportProgress("a20", 40, {});
  s->ReportScore(50000, "time", {});
  const std::string player = cloud() + "/players/" + s->PlayerId();
  const std::string lock = player + "/saves.lock";
  const auto achievements = Files::ReadAll(player + "/achievements.json");
  const auto scores = Files::ReadAll(player + "/scores.json");
  ASSERT_TRUE(achievements && scores);

  std::filesystem::remove(lock);
  ASSERT_TRUE(Files::CreateDirectories(lock));  // no lock can be taken on a folder
  const struct {
    const char* what;
    std::function<void(games::ReportCallback)> report;
    const char* logged;
  } cases[] = {
      {"progress", [&](games::ReportCallback cb) { s->ReportProgress("a20", 80, cb); }, "achievement not kept"},
      {"score", [&](games::ReportCallback cb) { s->ReportScore(40000, "time", cb); }, "score not kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    std::optional<bool> r;
    c.report([&](bool ok) { r = ok; });
    Frames(1);
    EXPECT_EQ(r, false);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(std::string(c.logged) + ": the player's files cannot be locked", LogLevel::Warning));
  }
  EXPECT_EQ(Files::ReadAll(player + "/achievements.json"), achievements);
  EXPECT_EQ(Files::ReadAll(player + "/scores.json"), scores);

  std::filesystem::remove(lock);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<bool> r;
    c.report([&](bool ok) { r = ok; });
    Frames(1);
    EXPECT_EQ(r, true);
  }
  EXPECT_DOUBLE_EQ(s->Achievements()[1].progress, 80);
  EXPECT_EQ(s->Ranking("time").at(0).score, 40000);
}

// An account file is named by the hex of the bytes of the name's key (its case-folded
// form): no name reaches the file system as it is (a ".." stays inside the folder), and
// names differing only in case are one player on every file system.
TEST_F(LocalServicesTest, AccountFilesAreNamedByTheHexOfTheNamesKey) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Alice", "616c696365.json"},
      {"alice", "616c696365.json"},
      {"..", "2e2e.json"},
      {"A.b c-d_E", "612e6220632d645f65.json"},
      {"\u00c6r\u00d8", "c3a672c3b8.json"},
  };
  std::vector<std::string> files;
  std::map<std::string, std::string> ids;  // file: player
  for (const auto& c : cases) {
    auto s = Device(c.name);
    ASSERT_EQ(SignIn(*s, c.name), true) << c.name;
    EXPECT_EQ(s->PlayerName(), c.name);
    if (ids.count(c.file) != 0) EXPECT_EQ(ids[c.file], s->PlayerId()) << c.name << ": one player";
    ids[c.file] = s->PlayerId();
    if (std::find(files.begin(), files.end(), c.file) == files.end()) files.push_back(c.file);
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(Files::ListDirectory(cloud() + "/accounts"), files);
  std::vector<std::string> players;
  for (const auto& [file, id] : ids) players.push_back(id);
  std::sort(players.begin(), players.end());
  EXPECT_EQ(std::unique(players.begin(), players.end()), players.end()) << "two names got one player";
}

// An account made when files were named by the name as typed ("Bob": 426f62.json) is
// still the player's: found, and kept under the key from then on, for every case of it.
TEST_F(LocalServicesTest, AnAccountNamedByTheTypedNameIsStillThePlayers) {
  const std::string accounts = cloud() + "/accounts";
  Files::CreateDirectories(accounts);
  WriteBytes(accounts + "/426f62.json", "{\"name\": \"Bob\", \"id\": \"00000000000000b0\"}");
  for (const char* name : {"Bob", "BOB", "bob"}) {
    auto s = Device(std::string("b") + name);
    ASSERT_EQ(SignIn(*s, name), true) << name;
    EXPECT_EQ(s->PlayerId(), "00000000000000b0") << name;
  }
  EXPECT_TRUE(Files::Exists(accounts + "/626f62.json"));
}

// The one table of names: what each signs in as, refused ones with the rule's reason, and
// the names of one group (case, Unicode form) one player.
TEST_F(LocalServicesTest, NamesFollowTheOneRuleOfEveryPlatform) {
  std::map<int, std::string> players;
  int n = 0;
  for (const PlayerNameCase& c : PlayerNameCases()) {
    SCOPED_TRACE(c.typed);
    auto s = Device("n" + std::to_string(++n));
    std::optional<bool> result;
    s->Authenticate([&](bool ok) { result = ok; });
    ASSERT_EQ(s->screen(), Screen::SignIn);
    const bool taken = s->SubmitSignIn(c.typed);
    Frames(2);
    if (c.shown == nullptr) {
      EXPECT_FALSE(taken);
      EXPECT_FALSE(s->signInError().empty());
      EXPECT_EQ(s->screen(), Screen::SignIn) << "the panel stays up";
      s->CancelSignIn();
      Frames(2);
      continue;
    }
    ASSERT_TRUE(taken) << s->signInError();
    EXPECT_EQ(result, true);
    EXPECT_EQ(s->PlayerName(), c.shown);
    if (players.count(c.player) != 0) EXPECT_EQ(players[c.player], s->PlayerId()) << "one player";
    players[c.player] = s->PlayerId();
  }
  std::vector<std::string> ids;
  for (const auto& [group, id] : players) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "two groups got one player";
}

// An account file that is not one of ours no longer locks its player out: the sign-in
// says what is wrong with it, keeps it aside and makes a new account, which the name
// finds from then on, on every device.
TEST_F(LocalServicesTest, ADamagedAccountFileIsMovedAsideAndTheNameSignsInAfresh) {
  const std::string accounts = cloud() + "/accounts", file = accounts + "/64616e61.json";  // "dana", the key of "Dana"
  const struct {
    const char* what;
    std::function<void()> make;
    const char* says;
  } cases[] = {
      {"text", [&] { WriteBytes(file, "Dana's account"); }, "is not JSON"},
      {"array", [&] { WriteBytes(file, "[\"Dana\"]"); }, "is not a JSON object"},
      {"no id", [&] { WriteBytes(file, "{\"name\": \"Dana\"}"); }, "holds no player id"},
      {"bad id", [&] { WriteBytes(file, "{\"name\": \"Dana\", \"id\": \"../../x\"}"); }, "holds a damaged player id"},
      {"huge", [&] { WriteBytes(file, std::string((1u << 20) + 1, ' ')); }, "is larger than"},
      {"folder", [&] { Files::CreateDirectories(file); }, "is a folder, not a file"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files::CreateDirectories(accounts);
    c.make();
    log.Clear();
    auto s = Device(std::string("d") + c.what);
    ASSERT_EQ(SignIn(*s, "Dana"), true) << s->signInError();
    EXPECT_EQ(s->PlayerId().size(), 16u);
    const std::string aside = file + ".damaged-" + std::to_string(++n);
    EXPECT_TRUE(Files::Exists(aside)) << "kept aside as it was";
    EXPECT_TRUE(log.Contains(std::string("64616e61.json of Dana ") + c.says, LogLevel::Error));
    EXPECT_TRUE(log.Contains("moved it to " + aside));
    EXPECT_FALSE(log.Contains("the file exists"));
    auto other = Device(std::string("e") + c.what);
    EXPECT_EQ(SignIn(*other, "Dana"), true);
    EXPECT_EQ(other->PlayerId(), s->PlayerId()) << "the new account is the name's";
    std::filesystem::remove(file);
  }
}

// A pipe where a file of the cloud folder should be (another player's scores, an
// account, a saved game) is passed over or refused, never read: the leaderboard, the
// sign-in and the saved game all answer. Run in a child, which a read of the pipe
// would stall until it is stopped.
TEST_F(LocalServicesTest, PipesInTheCloudFolderNeverStallTheServices) {
  auto alice = Device("a");
  Catalogue(*alice);
  ASSERT_EQ(SignIn(*alice, "Alice"), true);
  auto bob = Device("b");
  Catalogue(*bob);
  ASSERT_EQ(SignIn(*bob, "Bob"), true);
  alice->ReportScore(45000, "time", {});
  bob->ReportScore(50000, "time", {});
  Frames(1);
  const std::string bobScores = cloud() + "/players/" + bob->PlayerId() + "/scores.json";
  std::filesystem::remove(bobScores);
  ASSERT_EQ(mkfifo(bobScores.c_str(), 0644), 0);
  const std::string saves = cloud() + "/players/" + alice->PlayerId() + "/saves";
  Files::CreateDirectories(saves);
  ASSERT_EQ(mkfifo((saves + "/Alice_DATA.json").c_str(), 0644), 0);
  Files::CreateDirectories(cloud() + "/accounts");
  ASSERT_EQ(mkfifo((cloud() + "/accounts/4361726f6c.json").c_str(), 0644), 0);  // "Carol"

  const int status = InChildWithin(20, [&] {
    const auto ranking = alice->Ranking("time");
    EXPECT_EQ(ranking.size(), 1u) << "Bob's pipe is passed over";
    std::optional<games::SavedGameResult> r;
    alice->ReadSavedGame({"Alice_DATA", alice->PlayerId(), false}, [&](const games::SavedGameResult& x) { r = x; });
    Frames(1);
    EXPECT_TRUE(r && r->status == games::SavedGameStatus::Failed);
    if (r) {
      EXPECT_EQ(r->message, "The saved game cannot be read: it is not a plain file (a pipe, a device or a socket)");
    }
    auto carol = Device("c");
    EXPECT_EQ(SignIn(*carol, "Carol"), true) << carol->signInError();
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << (status == 128 + SIGALRM ? "stalled on a pipe" : "see the failures above");
}

// A save clears the temporary files that saves killed part-way left in the player's
// saves (41 KB each), and nothing else there.
TEST_F(LocalServicesTest, ASaveRemovesWhatKilledSavesLeft) {
  auto s = Device("a");
  ASSERT_EQ(SignIn(*s, "Alice"), true);
  const std::string saves = cloud() + "/players/" + s->PlayerId() + "/saves";
  Files::CreateDirectories(saves);
  for (const char* left : {"Alice_DATA.json.tmp-a1B2c3", "Alice_DATA.json.tmp-ZZZZZZ", "Other_DATA.json.tmp-000000"})
    WriteBytes(saves + "/" + left, std::string(41000, '{'));
  WriteBytes(saves + "/notes.txt", "the player's own");
  std::optional<games::SavedGameResult> r;
  const games::SavedGame game{"Alice_DATA", s->PlayerId(), true};
  s->MergeSavedGame(
      game, [](const games::SavedGameResult&) { return std::string("saved"); },
      [&](const games::SavedGameResult& x) { r = x; });
  Frames(1);
  ASSERT_TRUE(r && r->ok()) << (r ? r->message : "no answer");
  EXPECT_EQ(Files::ListDirectory(saves), (std::vector<std::string>{"Alice_DATA.json", "notes.txt"}));
  WriteBytes(saves + "/Alice_DATA.json.tmp-q9q9q9", "{");
  s->WriteSavedGame(game, "again", {});
  EXPECT_EQ(Files::ListDirectory(saves), (std::vector<std::string>{"Alice_DATA.json", "notes.txt"}));
}

// A merged save merges with what is there just before it writes: a save of another
// device that came in through the sync after the read is merged in, not replaced, and
// the data reported written is that merge.
TEST_F(LocalServicesTest, AMergedSaveMergesAgainWhenAnotherDeviceSavedMeanwhile) {
  auto s = Device("a");
  ASSERT_EQ(SignIn(*s, "Alice"), true);
  const std::string file = cloud() + "/players/" + s->PlayerId() + "/saves/Alice_DATA.json";
  const games::SavedGame game{"Alice_DATA", s->PlayerId(), true};
  std::vector<std::string> seen;
  int syncs = 2;  // saves of the other device landing between a read and the write
  auto merge = [&](const games::SavedGameResult& current) {
    seen.push_back(current.game.isNew ? "(new)" : current.data);
    if (syncs-- > 0) WriteBytes(file, "theirs" + std::to_string(syncs));
    return (current.game.isNew ? std::string() : current.data + "+") + "mine";
  };
  std::optional<games::SavedGameResult> r;
  s->MergeSavedGame(game, merge, [&](const games::SavedGameResult& x) { r = x; });
  Frames(1);
  ASSERT_TRUE(r && r->ok()) << (r ? r->message : "no answer");
  EXPECT_EQ(seen, (std::vector<std::string>{"(new)", "theirs1", "theirs0"}));
  EXPECT_EQ(r->data, "theirs0+mine");
  EXPECT_EQ(Files::ReadAll(file), "theirs0+mine");

  // A save that never sees the same thing twice gives up, says so, and wrote nothing.
  syncs = 1000;
  seen.clear();
  s->MergeSavedGame(game, merge, [&](const games::SavedGameResult& x) { r = x; });
  Frames(1);
  EXPECT_EQ(r->status, games::SavedGameStatus::Changed);
  EXPECT_EQ(seen.size(), static_cast<size_t>(games::kMergeAttempts));
  EXPECT_EQ(Files::ReadAll(file).value_or("").rfind("theirs", 0), 0u);
}

TEST_F(LocalServicesTest, SavedGamesAreThePlayersOwnAndReplacedWhole) {
  auto s = Device("a");
  std::optional<games::SavedGameResult> r;
  auto keep = [&](const games::SavedGameResult& x) { r = x; };
  s->OpenSavedGame("X_DATA", keep);
  Frames(1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, games::SavedGameStatus::NotSignedIn);

  ASSERT_EQ(SignIn(*s, "Alice"), true);
  for (const char* bad : {"", "../x", "a/b", "a.json", "a b"}) {
    SCOPED_TRACE(bad);
    s->OpenSavedGame(bad, keep);
    Frames(1);
    EXPECT_EQ(r->status, games::SavedGameStatus::BadName);
  }
  s->OpenSavedGame("Alice_DATA", keep);
  Frames(1);
  ASSERT_TRUE(r->ok());
  const games::SavedGame game = r->game;
  EXPECT_TRUE(game.isNew);
  s->ReadSavedGame(game, keep);
  Frames(1);
  EXPECT_TRUE(r->ok());
  EXPECT_EQ(r->data, "");

  for (const std::string data : {"first", "second, longer"}) {
    s->WriteSavedGame(game, data, keep);
    Frames(1);
    ASSERT_TRUE(r->ok()) << r->message;
    s->ReadSavedGame(game, keep);
    Frames(1);
    EXPECT_EQ(r->data, data);
  }
  const std::string saves = cloud() + "/players/" + s->PlayerId() + "/saves";
  EXPECT_EQ(Files::ListDirectory(saves), std::vector<std::string>{"Alice_DATA.json"}) << "no temporary file left";

  s->WriteSavedGame(game, std::string(s->config().maxSavedGameBytes + 1, 'x'), keep);
  Frames(1);
  EXPECT_EQ(r->status, games::SavedGameStatus::TooLarge);
  WriteBytes(saves + "/Alice_DATA.json", std::string(s->config().maxSavedGameBytes + 1, 'x'));
  s->ReadSavedGame(game, keep);
  Frames(1);
  EXPECT_EQ(r->status, games::SavedGameStatus::TooLarge);

  // Another player cannot read or write this player's saved game.
  auto bob = Device("b");
  ASSERT_EQ(SignIn(*bob, "Bob"), true);
  bob->ReadSavedGame(game, keep);
  Frames(1);
  EXPECT_EQ(r->status, games::SavedGameStatus::NotSignedIn);
}

// A locked row says how far it is: in steps back from the whole percent the game
// reported (rounded down from the count, so the count comes back exactly), else in percent.
TEST(ServicesSheets, ARowSaysHowFarItsAchievementIs) {
  const struct {
    double progress;
    int steps;
    const char* state;
    bool unlocked;
  } cases[] = {
      {0, 10, "0 of 10", false},
      {70, 10, "7 of 10", false},
      {23, 30, "7 of 30", false},
      {96, 50, "48 of 50", false},
      {3, 31, "1 of 31", false},
      {99, 31, "30 of 31", false},
      {40, 0, "40%", false},
      {-5, 10, "0 of 10", false},
      {100, 10, "Unlocked", true},
      {250, 0, "Unlocked", true},
      {std::nan(""), 10, "0 of 10", false},
  };
  for (const auto& c : cases) {
    const ServicesSheets::AchievementRow r = ServicesSheets::RowOf({"id", "Title", "Words", c.steps}, c.progress,
                                                                   "Unlocked");
    EXPECT_EQ(r.state, c.state) << c.progress << " of " << c.steps;
    EXPECT_EQ(r.unlocked, c.unlocked) << c.progress;
    EXPECT_GE(r.progress, 0);
    EXPECT_LE(r.progress, 100);
  }
}

// The screens are drawn over the game; their close buttons (what the back key presses)
// close them, and the panel's buttons sign in or cancel.
TEST_F(LocalServicesTest, ViewButtonsDriveThePanelAndTheScreens) {
  auto s = Device("a");
  Catalogue(*s);
  Activate(*s);
  std::optional<bool> result;
  s->Authenticate([&](bool ok) { result = ok; });
  Frames(1);
  GameObject* root = engine->persistentScene()->GetRoot(0);
  ASSERT_NE(root, nullptr);
  auto* view = root->GetComponent<LocalGameServicesView>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->signIn->activeSelf());
  EXPECT_EQ(view->nameField->text(), "player");
  view->nameField->SetText("Dana");
  view->signInButton->Press();
  Frames(2);
  EXPECT_EQ(result, true);
  EXPECT_FALSE(view->signIn->activeSelf());

  s->ReportProgress("a10", 100, {});
  s->ReportScore(42000, "time", {});
  Social::ShowAchievementsUI();
  Frames(1);
  EXPECT_TRUE(view->achievements->activeSelf());
  EXPECT_EQ(view->achievementSummary->text, "1 of 2 unlocked");
  EXPECT_EQ(view->achievementList->childCount(), 2);
  EXPECT_EQ(view->cancelButton->gameObject()->name, LocalGameServicesView::kCloseButton);
  GameObject* close = FindObjectByName(LocalGameServicesView::kCloseButton);  // the back key's way
  ASSERT_NE(close, nullptr);
  close->GetComponent<Button>()->Press();
  Frames(1);
  EXPECT_FALSE(view->achievements->activeSelf());

  Social::ShowLeaderboardUI();
  Frames(1);
  EXPECT_TRUE(view->leaderboards->activeSelf());
  EXPECT_NE(view->leaderboardList->FindChild("OwnRow"), nullptr);
  EXPECT_TRUE(Social::CloseScreen());
  Frames(1);
  EXPECT_FALSE(view->leaderboards->activeSelf());
  EXPECT_FALSE(Social::CloseScreen());
}

}  // namespace

namespace {
// Every screen keeps its sheet, close button included, inside the window at any shape.
TEST(LocalServicesLayout, SheetsStayInViewOnWideAndTallWindows) {
  for (Vec2 size : {Vec2{540, 960}, Vec2{1280, 720}, Vec2{768, 1024}}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    TempDir dir;
    Engine engine(std::make_unique<HeadlessBackend>(size));
    LocalGameServicesConfig c;
    c.cloudDir = dir / "cloud";
    c.signInAs = "Alice";
    auto s = LocalGameServices::Create(c);
    s->Authenticate({});
    engine.RunFrames(2);
    s->ShowLeaderboardUI();
    engine.RunFrames(2);
    GameObject* close = FindObjectByName(LocalGameServicesView::kCloseButton);
    ASSERT_NE(close, nullptr);
    GameObject* sheet = close->parent();
    for (GameObject* o : {close, sheet}) {
      Vec2 w[4];
      UI::Rect(o)->GetWorldCorners(w);
      EXPECT_GE(w[0].x, -0.5f) << o->name;
      EXPECT_GE(w[0].y, -0.5f) << o->name;
      EXPECT_LE(w[2].x, size.x + 0.5f) << o->name;
      EXPECT_LE(w[2].y, size.y + 0.5f) << o->name;
    }
  }
}
}  // namespace
