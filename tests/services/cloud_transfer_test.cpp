// The cloud save through our local services end to end: profiles (a progress store and a
// sign-in store each) sharing one cloud folder, and saves killed part-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <vector>

#include "app/game_services_setup.h"
#include "services/cloud_document.h"
#include "services/gpgs_manager.h"
#include "services/progress.h"
#include "testing/services_fixture.h"

namespace {

using Progress::kClassic;
using Progress::kDark;

struct Profile {
  std::string dir;
  std::unique_ptr<PrefsStore> store;
  std::shared_ptr<LocalGameServices> services;
};

class CloudTransferTest : public ServicesFixture {
 protected:
  ~CloudTransferTest() override { End(); }

  Profile MakeProfile(const std::string& name, const std::string& player) {
    Profile p;
    p.dir = dir / name;
    Files::CreateDirectories(p.dir);
    p.store = PrefsStore::Open(p.dir + "/prefs.db");
    LocalGameServicesConfig c;
    c.cloudDir = cloud();
    c.deviceStorePath = p.dir + "/services.db";
    c.signInAs = player;
    p.services = LocalGameServices::Create(std::move(c));
    DefineGameCatalogue(*p.services);
    return p;
  }
  // Runs the game of `p`: its store and services, the manager signed in automatically.
  GpgsManager* Begin(Profile& p) {
    End();
    PrefsStore::SetCurrent(p.store.get());
    Activate(*p.services);
    object = NewObject("GameServices");
    GpgsManager* m = object->AddComponent<GpgsManager>();
    EXPECT_TRUE(engine->RunUntil([&] { return p.services->IsAuthenticated(); }, 10));
    return m;
  }
  void End() {
    if (object) Destroy(object);
    object = nullptr;
    Frames(1);
  }
  GpgsManager::CloudResult Transfer(GpgsManager* m, bool save) {
    m->lastCloudResult.reset();
    save ? m->TryGoogleSave() : m->TryGoogleLoad();
    EXPECT_TRUE(engine->RunUntil([&] { return m->lastCloudResult.has_value(); }, 20));
    return m->lastCloudResult.value_or(GpgsManager::CloudResult{});
  }
  static void FirstRun(PrefsStore* s) {
    for (int mode : {kClassic, kDark}) {
      for (int n = 1; n <= 1000; ++n) Progress::SetLevel(mode, n, -1, s);
      Progress::SetLevel(mode, 1, 0, s);
    }
    Progress::Set(Progress::Hint, 5, s);
    Progress::Set(Progress::Install, 1, s);
  }

  GameObject* object = nullptr;
};

// A saves, B (same player, another device) loads A's progress; both play on, and each
// load keeps the best of both. A third profile, another player, finds no save of its own.
TEST_F(CloudTransferTest, TwoProfilesOnePlayerKeepTheBestOfEach) {
  Profile a = MakeProfile("a", "Alice"), b = MakeProfile("b", "Alice"), c = MakeProfile("c", "Bob");
  for (Profile* p : {&a, &b, &c}) FirstRun(p->store.get());

  GpgsManager* m = Begin(a);
  for (int n = 1; n <= 12; ++n) Progress::SetLevel(kClassic, n, n % 3 + 1);
  Progress::SetLevel(kClassic, 13, 0);
  Progress::Set(Progress::TimeModeBest, 61.5f);
  auto r = Transfer(m, true);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "Saved to the cloud as Alice: 12 classic and 0 dark levels cleared");

  m = Begin(b);
  r = Transfer(m, false);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Progress::GetLevel(kClassic, 12), 1);
  EXPECT_EQ(Progress::GetLevel(kClassic, 13), 0);
  EXPECT_EQ(Progress::GetLevel(kClassic, 14), -1);
  EXPECT_FLOAT_EQ(Progress::Get(Progress::TimeModeBest), 61.5f);
  // B plays on: a better level 12, dark level 1, a faster time; then saves.
  Progress::SetLevel(kClassic, 12, 3);
  Progress::SetLevel(kDark, 1, 2);
  Progress::Set(Progress::TimeModeBest, 48.25f);
  Progress::Set(Progress::TimeModeMaze, 9);
  EXPECT_TRUE(Transfer(m, true).ok);

  // A meanwhile cleared levels 13 and 14 and played level 1 better; it loads B's save.
  m = Begin(a);
  Progress::SetLevel(kClassic, 13, 2);
  Progress::SetLevel(kClassic, 14, 1);
  Progress::SetLevel(kClassic, 1, 3);
  Progress::Set(Progress::TimeModeMaze, 4);
  r = Transfer(m, false);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "Loaded from the cloud as Alice: 14 classic and 1 dark levels cleared");
  EXPECT_EQ(Progress::GetLevel(kClassic, 1), 3) << "local better";
  EXPECT_EQ(Progress::GetLevel(kClassic, 12), 3) << "cloud better";
  EXPECT_EQ(Progress::GetLevel(kClassic, 14), 1);
  EXPECT_EQ(Progress::GetLevel(kDark, 1), 2);
  EXPECT_FLOAT_EQ(Progress::Get(Progress::TimeModeBest), 48.25f);
  EXPECT_EQ(Progress::Get(Progress::TimeModeMaze), 4) << "the local maze";
  EXPECT_TRUE(Transfer(m, true).ok);

  // B's save merged into the cloud keeps what only A had, and the other way round.
  m = Begin(b);
  EXPECT_TRUE(Transfer(m, false).ok);
  EXPECT_EQ(Progress::GetLevel(kClassic, 14), 1);
  EXPECT_EQ(Progress::Get(Progress::TimeModeMaze), 9);

  // A profile never played takes the cloud's progress as it is and counts as set up; it
  // could not have saved anything itself.
  Profile fresh = MakeProfile("fresh", "Alice");
  m = Begin(fresh);
  EXPECT_FALSE(Transfer(m, true).ok);
  r = Transfer(m, false);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(Progress::GetLevel(kClassic, 14), 1);
  EXPECT_EQ(Progress::GetLevel(kClassic, 15), -1);
  EXPECT_EQ(Progress::GetLevel(kDark, 2), -1);
  EXPECT_EQ(Progress::Get(Progress::Install), 1);

  m = Begin(c);
  c.store->Commit();
  r = Transfer(m, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "No cloud save for Bob yet: nothing was loaded");
  EXPECT_EQ(c.store->PendingCount(), 0u) << "restored nothing";
  EXPECT_NE(c.services->PlayerId(), a.services->PlayerId());

  // A save of Alice's copied into Bob's saved game is never restored into Bob's profile.
  const std::string aliceSave = cloud() + "/players/" + a.services->PlayerId() + "/saves/" + a.services->PlayerId() +
                                "_DATA.json";
  const std::string bobSaves = cloud() + "/players/" + c.services->PlayerId() + "/saves";
  Files::CreateDirectories(bobSaves);
  Files::WriteAllText(bobSaves + "/" + c.services->PlayerId() + "_DATA.json", *Files::ReadAll(aliceSave));
  r = Transfer(m, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "The cloud save belongs to another player: nothing was loaded");
  EXPECT_EQ(c.store->PendingCount(), 0u);
  WriteBytes(bobSaves + "/" + c.services->PlayerId() + "_DATA.json", "{\"Maze_1\":");
  r = Transfer(m, false);
  EXPECT_EQ(r.message, "The cloud save is not JSON: nothing was loaded");
  EXPECT_EQ(c.store->PendingCount(), 0u);
  End();
  for (Profile* p : {&a, &b, &c, &fresh}) p->store->Commit();
}

// Each profile's save adds to what the cloud holds: profiles that never loaded each
// other's progress both count.
TEST_F(CloudTransferTest, SavesOfTwoProfilesThatNeverLoadedBothCount) {
  Profile a = MakeProfile("a", "Alice"), b = MakeProfile("b", "Alice"), c = MakeProfile("c", "Alice");
  for (Profile* p : {&a, &b, &c}) FirstRun(p->store.get());
  GpgsManager* m = Begin(a);
  for (int n = 1; n <= 5; ++n) Progress::SetLevel(kClassic, n, 3);
  Progress::Set(Progress::TimeModeBest, 50.0f);
  ASSERT_TRUE(Transfer(m, true).ok);
  m = Begin(b);
  for (int n = 6; n <= 9; ++n) Progress::SetLevel(kClassic, n, 2);
  Progress::SetLevel(kDark, 1, 1);
  Progress::SetFish(kClassic, m->rewardRows().classic.at(0), 1);
  auto r = Transfer(m, true);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "Saved to the cloud as Alice: 9 classic and 1 dark levels cleared") << "what was written";

  m = Begin(c);
  ASSERT_TRUE(Transfer(m, false).ok);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(Progress::GetLevel(kClassic, n), n <= 5 ? 3 : 2) << n;
  EXPECT_EQ(Progress::GetLevel(kDark, 1), 1);
  EXPECT_EQ(Progress::GetFish(kClassic, m->rewardRows().classic.at(0)), 1);
  EXPECT_FLOAT_EQ(Progress::Get(Progress::TimeModeBest), 50.0f);
  End();
  for (Profile* p : {&a, &b, &c}) p->store->Commit();
}

// Profiles of one player on one machine saving at the same moment, again and again,
// all keep what they added: each program's save is read, merged and written under the
// player's lock. Every save says "Saved", and the cloud ends with every level.
TEST_F(CloudTransferTest, SavesAtTheSameMomentOnOneMachineLoseNothing) {
  constexpr int kPrograms = 4, kRounds = 8;
  Profile first = MakeProfile("first", "Alice");
  Begin(first);  // the account exists before the race
  End();
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> programs;
  for (int k = 0; k < kPrograms; ++k) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(60);  // a bound: a save that hangs fails the test
      close(go[1]);
      Profile p = MakeProfile("p" + std::to_string(k), "Alice");
      FirstRun(p.store.get());
      GpgsManager* m = Begin(p);
      char c;
      if (read(go[0], &c, 1) != 0) _exit(3);  // all start when the pipe closes
      int failed = 0;
      for (int round = 0; round < kRounds; ++round) {
        Progress::SetLevel(kClassic, 2 + k * kRounds + round, 3);
        const auto r = Transfer(m, true);
        if (!r.ok) std::fprintf(stderr, "program %d round %d: %s\n", k, round, r.message.c_str());
        failed += !r.ok;
      }
      _exit(failed == 0 ? 0 : 1);
    }
    programs.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : programs) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program's save failed or hung: " << status;
  }
  Profile after = MakeProfile("after", "Alice");
  GpgsManager* m = Begin(after);
  ASSERT_TRUE(Transfer(m, false).ok);
  int kept = 0;
  for (int n = 2; n < 2 + kPrograms * kRounds; ++n) kept += Progress::GetLevel(kClassic, n) == 3;
  EXPECT_EQ(kept, kPrograms * kRounds) << "levels lost by saves made at the same moment";
  End();
  after.store->Commit();
}

// A save killed at any moment leaves the cloud holding the previous save or the new one,
// whole, and a load afterwards works.
TEST_F(CloudTransferTest, KilledSavesLeaveALoadableSave) {
  Profile p = MakeProfile("a", "Alice");
  FirstRun(p.store.get());
  GpgsManager* m = Begin(p);
  Progress::Set(Progress::Hint, 1000);
  ASSERT_TRUE(Transfer(m, true).ok);
  CloudSave::Document doc;
  CloudSave::Build(doc, p.services->PlayerId(), m->rewardRows(), p.store.get());
  const std::string name = m->SavedGameName();
  const std::string path = cloud() + "/players/" + p.services->PlayerId() + "/saves/" + name + ".json";

  std::mt19937 rng(20261224);
  int progressed = 0;     // runs killed after at least one finished save
  int32_t before = 1000;  // what the save held when the run began
  for (int run = 0; run < 6; ++run) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      games::SavedGame game{name, p.services->PlayerId(), false};
      for (int32_t i = 1;; ++i) {
        doc.Set("Hint", std::to_string(i));
        p.services->WriteSavedGame(game, doc.Text(), {});
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    close(fds[1]);
    usleep(std::uniform_int_distribution<int>(2000, 40000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    int32_t reported = 0, v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) reported = v;
    close(fds[0]);
    progressed += reported > 0;

    std::string error;
    auto text = Files::ReadAll(path);
    ASSERT_TRUE(text);
    auto saved = CloudSave::Read(*text, error);
    ASSERT_TRUE(saved) << "run " << run << ": " << error;
    const int32_t hint = CloudSave::ParseInt(*saved->Find("Hint")).value_or(-1);
    if (reported == 0)
      EXPECT_TRUE(hint == before || hint == 1) << hint << " (held " << before << ")";
    else
      EXPECT_TRUE(hint == reported || hint == reported + 1) << hint << " after " << reported;
    before = hint;
  }
  EXPECT_GT(progressed, 0);
  // The next save clears the temporary files the killed ones left.
  ASSERT_TRUE(Transfer(m, true).ok);
  EXPECT_EQ(Files::ListDirectory(cloud() + "/players/" + p.services->PlayerId() + "/saves"),
            std::vector<std::string>{name + ".json"});
  auto r = Transfer(m, false);
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_GE(Progress::Get(Progress::Hint), 1000) << "the larger hint count";
  End();
  p.store->Commit();
}

}  // namespace
