/*
 * Drives the cloud-save, achievement, score and sign-in code against an in-memory platform, with
 * each test deciding when the platform answers. Sign-in callbacks collect in a waiting list until
 * Answer gives the result, while progress reports and saved-game calls put their callbacks on a
 * queue that runs only in Flush. A typical test therefore makes a manager, answers its sign-in,
 * calls it, flushes, and then compares what the fake recorded. The preferences store is shared by
 * successive managers within a test, so progress and the automatic sign-in key carry over from one
 * to the next.
 */
#include "services/gpgs_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>

#include "sdk/game_services.h"
#include "sdk/saved_game_merge.h"
#include "services/gpgs_ids.h"
#include "services/leaderboard_manager.h"
#include "services/progress.h"
#include "testing/services_fixture.h"

namespace {

// A platform whose sign-ins the test answers, recording every report and screen.
class FakeServices : public games::GameServices {
 public:
  // Tests also write this directly to end or start a session without any callback, so the manager
  // is not told of the change.
  bool signedIn = false;
  bool initialized = false;
  int signIns = 0;
  // Several requests may wait here together; one Answer gives them all the same result.
  std::vector<games::SignInCallback> waiting;
  std::vector<std::string> unlocked;
  std::vector<std::pair<std::string, double>> reports;  // every progress report, signed in or not
  std::vector<std::pair<int64_t, std::string>> scores;
  int achievementsShown = 0, leaderboardsShown = 0;
  std::map<std::string, std::string> saves;
  // Counts stored writes only: a merge attempt refused because the version changed is not counted.
  int writes = 0;
  // Callbacks postponed until Flush, so a test can look at the state between a request and its
  // completion.
  std::deque<std::function<void()>> queue;

  // Answers the sign-in waiting now.
  void Answer(bool ok) {
    // Set before the callbacks run, because they may ask IsAuthenticated or open a screen that
    // counts only while signed in.
    signedIn = ok;
    // Taken out of the member first: a callback that calls Authenticate again then adds to the
    // emptied list, to wait for the next Answer, and does not disturb the loop below.
    auto w = std::move(waiting);
    waiting.clear();
    for (auto& cb : w) cb(ok);
  }
  // Runs until nothing is left, including work queued by the callbacks themselves, so one call
  // carries a multi-step saved-game operation to its end.
  void Flush() {
    while (!queue.empty()) {
      // Moved out and popped before it runs, since the callback may push to the same queue.
      auto f = std::move(queue.front());
      queue.pop_front();
      f();
    }
  }

  void InitializeInstance(const games::ClientConfiguration&) override { initialized = true; }
  void SetDebugLogEnabled(bool) override {}
  bool IsAuthenticated() const override { return signedIn; }
  void Authenticate(games::SignInCallback cb) override {
    ++signIns;
    waiting.push_back(std::move(cb));
  }
  // Saved games are named from this id, giving "feedface00000001_DATA"; signed out, it is empty.
  std::string PlayerId() const override { return signedIn ? "feedface00000001" : ""; }
  std::string PlayerName() const override { return signedIn ? "Fay" : ""; }
  void ReportProgress(const std::string& id, double progress, games::ReportCallback done) override {
    // Only a full report made while signed in unlocks; the report list below takes partial and
    // signed-out ones too.
    if (signedIn && progress >= 100) unlocked.push_back(id);
    reports.emplace_back(id, progress);
    // The result is fixed when the report is made: signing in before Flush does not turn a refused
    // report into a taken one.
    if (done) queue.push_back([done, ok = signedIn] { done(ok); });  // taken only while signed in
  }
  // Scores sent while signed out are dropped, and the callback is not called in either case.
  void ReportScore(int64_t score, const std::string& board, games::ReportCallback) override {
    if (signedIn) scores.emplace_back(score, board);
  }
  // Adds 1 when signed in and 0 otherwise, so the counters hold screens really opened, not
  // requests.
  void ShowAchievementsUI() override { achievementsShown += signedIn; }
  void ShowLeaderboardUI() override { leaderboardsShown += signedIn; }
  bool CloseScreen() override { return false; }
  bool isShowingScreen() const override { return false; }
  void OpenSavedGame(const std::string& name, games::SavedGameCallback cb) override {
    games::SavedGameResult r;
    r.status = games::SavedGameStatus::Success;
    r.game = {name, PlayerId(), saves.count(name) == 0};
    queue.push_back([cb, r] { cb(r); });
  }
  // A name with no save still succeeds, with the result's data left as it was default-made.
  void ReadSavedGame(const games::SavedGame& g, games::SavedGameCallback cb) override {
    games::SavedGameResult r;
    r.status = games::SavedGameStatus::Success;
    r.game = g;
    if (auto it = saves.find(g.name); it != saves.end()) r.data = it->second;
    queue.push_back([cb, r] { cb(r); });
  }
  // Stores without comparing versions; the conditional path is MergeSavedGame.
  void WriteSavedGame(const games::SavedGame& g, std::string data, games::SavedGameCallback cb) override {
    saves[g.name] = data;
    ++writes;
    games::SavedGameResult r;
    r.status = games::SavedGameStatus::Success;
    r.game = g;
    queue.push_back([cb, r] { cb(r); });
  }
  // A store with versions, as a server's: each write of another device (`meanwhile`,
  // run between a read and the write that follows it) changes the version.
  void MergeSavedGame(const games::SavedGame& g, games::SavedGameMerge merge, games::SavedGameCallback cb) override {
    // The two functions below capture locals by reference, which holds because MergeAndRetry
    // finishes within this call; only the final callback is postponed to Flush.
    games::ConditionalSavedGame store;
    store.read = [&](std::string& version) {
      games::SavedGameResult r;
      r.status = games::SavedGameStatus::Success;
      r.game = g;
      r.game.isNew = saves.count(g.name) == 0;
      if (!r.game.isNew) r.data = saves[g.name];
      // A name not seen before gets version 0 here, so a first save is also checked against a
      // version.
      version = std::to_string(versions[g.name]);
      return r;
    };
    store.write = [&](const std::string& data, const std::string& version, std::string&) {
      // Each write attempt uses up one entry, which lands after this attempt's read and before its
      // version check. With version 0 read, an entry that raises it to 1 makes "0" differ from
      // "1", and the attempt is refused.
      if (!meanwhile.empty()) {
        auto other = std::move(meanwhile.front());
        meanwhile.pop_front();
        other(*this);
      }
      // Returns before touching the save, so the other device's data stays for the next read to
      // merge.
      if (version != std::to_string(versions[g.name])) return games::SavedGameStatus::Changed;
      saves[g.name] = data;
      ++versions[g.name];
      ++writes;
      return games::SavedGameStatus::Success;
    };
    const games::SavedGameResult r = games::MergeAndRetry(g, store, merge);
    queue.push_back([cb, r] { cb(r); });
  }
  std::map<std::string, int> versions;
  std::deque<std::function<void(FakeServices&)>> meanwhile;
};

class GpgsTest : public ServicesFixture {
 protected:
  // The platform must be current and active before a manager is made, because a manager may sign
  // in as soon as it is added.
  GpgsTest() {
    games::GameServices::SetCurrent(&fake);
    fake.Activate();
  }
  // The destructor body runs before the members are destroyed, so the manager is dropped while the
  // fake still exists.
  ~GpgsTest() override { DropManager(); }

  // Stands for a new run of the game: the old manager goes, while the store and the fake's
  // counters stay.
  GpgsManager* NewManager() {
    DropManager();
    managerObject = NewObject("Gpgs");
    return managerObject->AddComponent<GpgsManager>();
  }
  void DropManager() {
    if (managerObject) Destroy(managerObject);
    managerObject = nullptr;
  }
  // The default of -7 tells a missing key apart from a stored 0 or 1.
  int AutoLogin() const { return store->GetInt(std::string(Progress::IsAutoLogin.name), -7); }

  FakeServices fake;
  GameObject* managerObject = nullptr;
};

// Automatic sign-in at start follows "IsAutoLogin": on with no key, off after a failed
// sign-in, back on after a sign-in through the manager succeeds.
TEST_F(GpgsTest, AutomaticSignInFollowsTheLastResult) {
  GpgsManager* m = NewManager();
  EXPECT_EQ(GpgsManager::instance, m);
  EXPECT_EQ(fake.signIns, 1) << "first start, no key";
  fake.Answer(false);
  EXPECT_EQ(AutoLogin(), 0);
  EXPECT_TRUE(log.Contains("PlayGame or GameCenter Authenticate fail!!!"));

  m = NewManager();
  EXPECT_EQ(fake.signIns, 1) << "no attempt after a failure";
  m->ShowGoogleAchevement();
  EXPECT_EQ(fake.signIns, 2);
  fake.Answer(true);
  EXPECT_EQ(fake.achievementsShown, 1);
  EXPECT_EQ(AutoLogin(), 1);
  EXPECT_TRUE(log.Contains("PlayGame or GameCenter Authenticate success!!!!"));

  // The session ends, but the key still holds 1 from the last success, so the next manager tries
  // again.
  fake.signedIn = false;
  NewManager();
  EXPECT_EQ(fake.signIns, 3) << "on again after the success";
  DropManager();
  // Destroying takes effect by the end of a frame, so the instance is checked only after one has
  // passed.
  Frames(1);
  EXPECT_EQ(GpgsManager::instance, nullptr);
  fake.Answer(true);  // an answer for a manager that is gone reaches nobody
  EXPECT_EQ(fake.achievementsShown, 1);
}

TEST_F(GpgsTest, ScreenRequestsWaitForOneSuccessAndFailuresDropThem) {
  // Turns automatic sign-in off, so the sign-in answered below is the one the ranking button asked
  // for.
  store->SetInt(std::string(Progress::IsAutoLogin.name), 0);
  GpgsManager* m = NewManager();
  m->ShowGoogleRanking();
  EXPECT_TRUE(m->IsRankingClick);
  fake.Answer(true);
  EXPECT_EQ(fake.leaderboardsShown, 1);
  EXPECT_FALSE(m->IsRankingClick);
  // A second sign-in, not asked for by a button, shows that the earlier request was used up by the
  // first success.
  fake.signedIn = false;
  m->GoogleLogin();
  fake.Answer(true);
  EXPECT_EQ(fake.leaderboardsShown, 1) << "opened once";

  fake.signedIn = false;
  m->ShowGoogleRanking();
  m->ShowGoogleAchevement();
  fake.Answer(false);
  EXPECT_FALSE(m->IsRankingClick);
  EXPECT_FALSE(m->IsAchieveClick);
  // This success follows a failure that cleared both requests, so neither screen may open.
  m->GooglePlayInit();
  fake.Answer(true);
  EXPECT_EQ(fake.leaderboardsShown, 1);
  EXPECT_EQ(fake.achievementsShown, 0);
  m->ShowGoogleRanking();  // signed in: at once
  EXPECT_EQ(fake.leaderboardsShown, 2);
}

// One identifier is reported for each full ten levels, up to five: 35 gives the first three, and
// 1000 gives no more than 50 does. Negative values and the fish type give none.
TEST_F(GpgsTest, StageClearAchievementsByThreshold) {
  GpgsManager* m = NewManager();
  fake.Answer(true);
  const auto& ids = GPGSIds::stageClearAchievements;
  const struct {
    GooglePlayeGameAchiveType type;
    int value;
    size_t reported;  // the first n identifiers
  } cases[] = {
      {GooglePlayeGameAchiveType::StageClear, 9, 0},  {GooglePlayeGameAchiveType::StageClear, 10, 1},
      {GooglePlayeGameAchiveType::StageClear, 19, 1}, {GooglePlayeGameAchiveType::StageClear, 35, 3},
      {GooglePlayeGameAchiveType::StageClear, 50, 5}, {GooglePlayeGameAchiveType::StageClear, 1000, 5},
      {GooglePlayeGameAchiveType::StageClear, -4, 0}, {GooglePlayeGameAchiveType::GetFish, 1000, 0},
      {GooglePlayeGameAchiveType::GetFish, 10, 0},
  };
  // The cases share one manager, and both 50 and 1000 expect all five, so this call repeats
  // identifiers it has already sent.
  for (const auto& c : cases) {
    fake.unlocked.clear();
    m->SendGoogleAchievement(c.type, c.value);
    std::vector<std::string> expected(ids.begin(), ids.begin() + static_cast<long>(c.reported));
    EXPECT_EQ(fake.unlocked, expected) << c.value;
  }
  fake.signedIn = false;
  fake.unlocked.clear();
  m->SendGoogleAchievement(GooglePlayeGameAchiveType::StageClear, 50);
  EXPECT_TRUE(fake.unlocked.empty()) << "signed out: dropped";
}

// Achievement progress goes out as it rises, each figure once: a call that finds nothing
// risen sends nothing, a report the platform did not take goes out again at the next
// call, and a manager made while signed in sends what the store already holds.
TEST_F(GpgsTest, AchievementProgressIsReportedWhenItRisesAndAgainWhenNotTaken) {
  using Reports = std::vector<std::pair<std::string, double>>;
  // The number in each name is the target its percentage is measured against, rounded down: 3
  // levels of 40 are 7.5, reported as 7, and 1 time clear of 31 is reported as 3.
  const std::string c10(GPGSIds::stageClearAchievements[0]), c20(GPGSIds::stageClearAchievements[1]),
      c30(GPGSIds::stageClearAchievements[2]), c40(GPGSIds::stageClearAchievements[3]),
      c50(GPGSIds::stageClearAchievements[4]), t10(GPGSIds::achievement_time_clear_10),
      t31(GPGSIds::achievement_time_clear_31), d10(GPGSIds::achievement_dark_clear_10),
      d50(GPGSIds::achievement_dark_clear_50);
  GpgsManager* m = NewManager();
  fake.Answer(true);
  fake.Flush();
  // A figure of zero is not sent, even on the first successful sign-in.
  EXPECT_EQ(fake.reports, Reports{}) << "nothing started: nothing to say";

  // The steps build on one another and must stay in this order: each expects only what rose, or
  // was refused, since the step before.
  const struct {
    const char* what;
    std::function<void()> change;
    bool signedIn;
    Reports sent;
  } steps[] = {
      {"three classic levels",
       [] {
         for (int n = 1; n <= 3; ++n) Progress::SetLevel(Progress::kClassic, n, 1);
       },
       true,
       {{c10, 30}, {c20, 15}, {c30, 10}, {c40, 7}, {c50, 6}}},
      {"nothing new", [] {}, true, {}},
      {"a star more on a cleared level", [] { Progress::SetLevel(Progress::kClassic, 2, 3); }, true, {}},
      {"a time clear", [] { Progress::CountOne(Progress::TimeModeClears); }, true, {{t10, 10}, {t31, 3}}},
      {"a dark level, signed out", [] { Progress::SetLevel(Progress::kDark, 1, 2); }, false, {{d10, 10}, {d50, 2}}},
      {"signed in again: the dark ones again", [] {}, true, {{d10, 10}, {d50, 2}}},
      {"and then not", [] {}, true, {}},
      {"the tenth classic level",
       [] {
         // Ten cleared in all, which takes the first target to 100 while 10 of 30 becomes 33. The
         // dark and time figures did not rise, so they are absent.
         for (int n = 4; n <= 10; ++n) Progress::SetLevel(Progress::kClassic, n, 1);
       },
       true,
       {{c10, 100}, {c20, 50}, {c30, 33}, {c40, 25}, {c50, 20}}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    fake.signedIn = step.signedIn;
    fake.reports.clear();
    m->ReportAchievementProgress();
    // Delivers the taken or refused results before the next step; the manager needs them to know
    // which figures to send again.
    fake.Flush();
    EXPECT_EQ(fake.reports, step.sent);
  }
  // This list is not cleared between steps, so it also shows that no other target reached 100
  // along the way.
  EXPECT_EQ(fake.unlocked, std::vector<std::string>{c10});

  fake.reports.clear();
  // The fake is still signed in, so no Answer is needed. What was already sent is remembered by
  // the manager and not the store, hence the full list again.
  NewManager();
  fake.Flush();
  EXPECT_EQ(fake.reports,
            (Reports{{c10, 100}, {c20, 50}, {c30, 33}, {c40, 25}, {c50, 20}, {d10, 10}, {d50, 2}, {t10, 10}, {t31, 3}}))
      << "a new run says it all once";
  fake.reports.clear();
  GpgsManager::instance->ReportAchievementProgress();
  EXPECT_EQ(fake.reports, Reports{});
}

TEST_F(GpgsTest, TimeReportsAreWholeSecondsInMillisecondsFromOneSecondUp) {
  GpgsManager* m = NewManager();
  fake.Answer(true);
  const struct {
    float seconds;
    int64_t score;  // 0: nothing reported
  } cases[] = {{0.9f, 0},
               {1.0f, 1000},
               {59.99f, 59000},
               {73.9f, 73000},
               {0.0f, 0},
               {-5.0f, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 0},
               {3e9f, 3000000000000}};
  for (const auto& c : cases) {
    fake.scores.clear();
    m->SendGoogleTimeRanking(c.seconds);
    if (c.score == 0) {
      EXPECT_TRUE(fake.scores.empty()) << c.seconds;
    } else {
      ASSERT_EQ(fake.scores.size(), 1u) << c.seconds;
      EXPECT_EQ(fake.scores[0],
                (std::pair<int64_t, std::string>{c.score, std::string(GPGSIds::leaderboard_time_mode)}));
    }
  }
}

TEST_F(GpgsTest, LeaderboardButtonReportsTheSelectedLevelAndSetsUpThePlatformOnce) {
  // Undoes the activation made by the fixture, so that the checks below can credit it to the
  // leaderboard manager.
  games::GameServices::SetCurrent(nullptr);  // the set-up activates it again
  games::GameServices::SetCurrent(&fake);
  ASSERT_EQ(Social::Active(), nullptr);
  GameObject* o = NewObject("Leaderboard");
  auto* lb = o->AddComponent<LeaderboardManager>();
  GameObject* o2 = NewObject("Leaderboard2");
  o2->AddComponent<LeaderboardManager>();
  // Lets the second manager's removal take effect before its component is looked up.
  Frames(1);
  EXPECT_EQ(LeaderboardManager::Instance, lb);
  EXPECT_EQ(o2->GetComponent<LeaderboardManager>(), nullptr) << "a second manager removes itself";
  EXPECT_TRUE(fake.initialized);
  EXPECT_EQ(Social::Active(), &fake);

  const std::string maxLevel(GPGSIds::leaderboard_max_level);
  fake.signedIn = true;
  lb->showLeaderBoard();
  EXPECT_EQ(fake.scores, (std::vector<std::pair<int64_t, std::string>>{{1, maxLevel}})) << "no SelectMaze: 1";
  EXPECT_EQ(fake.leaderboardsShown, 1);

  Progress::Set(Progress::SelectMaze, 37);
  fake.signedIn = false;
  fake.scores.clear();
  lb->showLeaderBoard();
  // A refused sign-in must drop the score as well as the screen.
  fake.Answer(false);
  EXPECT_TRUE(fake.scores.empty());
  EXPECT_FALSE(lb->GameCenterState);
  fake.signedIn = false;
  lb->showLeaderBoard();
  fake.Answer(true);
  // The score is the selected level, 37; the screen count of 2 includes the one opened at the
  // start, so the refused attempt added none.
  EXPECT_EQ(fake.scores, (std::vector<std::pair<int64_t, std::string>>{{37, maxLevel}}));
  EXPECT_EQ(fake.leaderboardsShown, 2);
  EXPECT_TRUE(lb->GameCenterState);
  EXPECT_FALSE(store->HasKey(std::string(Progress::IsAutoLogin.name))) << "its sign-in leaves the key alone";
}

// A save asked for while signed out waits for the sign-in, and is made again, from a fresh
// build, after every later successful sign-in of the run; a failed sign-in drops it.
TEST_F(GpgsTest, SaveWaitsForSignInAndRepeatsAfterEveryLaterOne) {
  // With automatic sign-in off, the single sign-in counted below comes from the save request.
  store->SetInt(std::string(Progress::IsAutoLogin.name), 0);
  GpgsManager* m = NewManager();
  Progress::Set(Progress::Install, 1);
  Progress::SetLevel(Progress::kClassic, 1, 2);
  m->TryGoogleSave();
  EXPECT_TRUE(m->IsSaveCheck());
  // Nothing is built at the time of the request; the document is made once the sign-in succeeds,
  // so it holds the progress of that moment.
  EXPECT_FALSE(m->m_SaveData.has_value());
  EXPECT_EQ(fake.signIns, 1);
  fake.Answer(true);
  fake.Flush();
  ASSERT_EQ(fake.writes, 1);
  const std::string name = "feedface00000001_DATA";
  EXPECT_EQ(m->SavedGameName(), name);
  EXPECT_NE(fake.saves[name].find("\"Maze_1\":\"2\""), std::string::npos);
  ASSERT_TRUE(m->lastCloudResult);
  EXPECT_TRUE(m->lastCloudResult->ok);
  EXPECT_EQ(m->lastCloudResult->message, "Saved to the cloud as Fay: 1 classic and 0 dark levels cleared");

  // Changed after the first save, so finding it in the second one proves that the document was
  // built anew and not resent.
  Progress::SetLevel(Progress::kClassic, 2, 3);
  fake.signedIn = false;
  m->GoogleLogin();
  fake.Answer(true);
  fake.Flush();
  EXPECT_EQ(fake.writes, 2);
  EXPECT_NE(fake.saves[name].find("\"Maze_2\":\"3\""), std::string::npos);
  EXPECT_EQ(*m->m_SaveData, m->jsonData.Text());

  // A failure ends the standing save request: the success after it leaves the write count at 2.
  fake.signedIn = false;
  m->GoogleLogin();
  fake.Answer(false);
  EXPECT_FALSE(m->IsSaveCheck());
  EXPECT_EQ(m->lastCloudResult->message, "Not signed in: nothing was saved");
  m->GoogleLogin();
  fake.Answer(true);
  fake.Flush();
  EXPECT_EQ(fake.writes, 2) << "dropped by the failure";
}

// A save merges into what the cloud holds at its write: another device's save that
// lands between the read and the write is merged in too, and "Saved" counts what was
// written. A cloud save that never holds still is not replaced, and the save says so.
TEST_F(GpgsTest, ASaveMergesAgainWhenAnotherDeviceSavedMeanwhile) {
  GpgsManager* m = NewManager();
  fake.Answer(true);
  Progress::Set(Progress::Install, 1);
  // Only levels 1 and 2 are cleared here and the rest hold -1, so any other cleared level in the
  // result came from the other device.
  for (int n = 1; n <= 1000; ++n) Progress::SetLevel(Progress::kClassic, n, n <= 2 ? 3 : -1);
  const std::string name = "feedface00000001_DATA";
  // The other device's save, as the platform would find it: its own levels 3 and 4.
  auto theirs = [name](FakeServices& f) {
    CloudSave::Document d;
    d.Set("ID", "feedface00000001");
    d.Set("Maze_3", "2");
    d.Set("Maze_4", "1");
    f.saves[name] = d.Text();
    ++f.versions[name];
  };
  // One intrusion: the first attempt reads version 0, finds 1 at its write and is refused. The
  // second reads levels 3 and 4, merges them with 1 and 2, and writes, giving the 4 in the
  // message.
  fake.meanwhile.push_back(theirs);
  m->TryGoogleSave();
  fake.Flush();
  ASSERT_TRUE(m->lastCloudResult);
  EXPECT_TRUE(m->lastCloudResult->ok) << m->lastCloudResult->message;
  EXPECT_EQ(m->lastCloudResult->message, "Saved to the cloud as Fay: 4 classic and 0 dark levels cleared");
  for (const char* member : {"\"Maze_1\":\"3\"", "\"Maze_3\":\"2\"", "\"Maze_4\":\"1\""})
    EXPECT_NE(fake.saves[name].find(member), std::string::npos) << member;

  // One intrusion for each allowed attempt, so every write finds a changed version and the retries
  // run out.
  for (int i = 0; i < games::kMergeAttempts; ++i) fake.meanwhile.push_back(theirs);
  m->TryGoogleSave();
  fake.Flush();
  EXPECT_FALSE(m->lastCloudResult->ok);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and leaves its ending free.
  EXPECT_EQ(m->lastCloudResult->message.rfind("Nothing was saved: The saved game kept changing", 0), 0u)
      << m->lastCloudResult->message;
  // The merged save from before did hold level 1; its absence shows that the last write was the
  // other device's.
  EXPECT_EQ(fake.saves[name].find("\"Maze_1\":\"3\""), std::string::npos) << "only the other device's save is there";
}

TEST_F(GpgsTest, RefusedDocumentsRestoreNothing) {
  GpgsManager* m = NewManager();
  // Empties the pending changes first, so a count of 0 after each refusal means that the refusal
  // itself wrote nothing.
  store->Commit();
  // Text that is not JSON, a top level that is not an object, an object cut short, and a document
  // one byte over the size limit.
  for (const std::string& bad : std::vector<std::string>{"not json", "[1, 2]", "{\"Maze_1\":\"3\"",
                                                         std::string(CloudSave::kMaxDocumentBytes + 1, ' ')}) {
    std::string error;
    EXPECT_FALSE(m->UnpackJson(bad, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(store->PendingCount(), 0u) << error;
  }
  EXPECT_TRUE(log.Contains("nothing was restored", LogLevel::Error));
  // An empty object is accepted, unlike the refused texts above, and level 1000 then reads as 0.
  EXPECT_TRUE(m->UnpackJson("{}"));
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 1000), 0);
}

}  // namespace
