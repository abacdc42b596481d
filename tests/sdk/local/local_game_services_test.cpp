#include "sdk/local/local_game_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "platform/ui/controls.h"
#include "platform/ui/ui_builder.h"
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
