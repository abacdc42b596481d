// The maze-server platform's sign-in panel and screens, played by taps and typing in a
// headless run against a real maze-server on a free port of 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "app/game_services_setup.h"
#include "platform/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "sdk/remote/remote_game_services.h"
#include "services/gpgs_manager.h"
#include "services/progress.h"
#include "testing/headless_game.h"
#include "testing/player_names.h"
#include "testing/remote_panel_fixture.h"

namespace {
using nlohmann::json;
using Screen = RemoteServicesScreen;

// The panel asks name and password; "Create account" makes the account and signs in,
// the password drawn as dots and kept nowhere; the next run signs in with the kept token,
// without the panel.
TEST_F(RemotePanelTest, CreateAccountThroughThePanelThenTheKeptTokenSignsIn) {
  auto s = Device("a");
  std::optional<bool> result;
  int calls = 0;
  s->Authenticate([&](bool ok) { result = ok, ++calls; });
  s->Authenticate([&](bool) { ++calls; });  // a second caller waits for the same panel
  Frames(2);
  RemoteGameServicesView* v = View();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->signIn->activeInHierarchy());
  EXPECT_TRUE(engine->appPaused()) << "the app is held behind the panel";
  EXPECT_FALSE(engine->hasFocus());

  TypeInto(v->nameField.get(), "Ann");
  TypeInto(v->passwordField.get(), "correct horse");
  EXPECT_EQ(v->passwordField->text(), "correct horse");
  EXPECT_EQ(v->passwordField->textComponent->text.find("horse"), std::string::npos);
  EXPECT_EQ(v->passwordField->textComponent->text.rfind("\u2022\u2022\u2022", 0), 0u) << "dots";
  TapOn(v->createButton.get());
  ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, true);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(s->PlayerName(), "Ann");
  EXPECT_FALSE(v->signIn->activeInHierarchy());
  EXPECT_FALSE(engine->appPaused());
  EXPECT_TRUE(engine->hasFocus());
  EXPECT_EQ(v->passwordField->text(), "") << "the field lets the password go with the panel";
  const std::string id = s->PlayerId();
  ASSERT_FALSE(id.empty());
  s.reset();
  Frames(1);
  EXPECT_EQ(ReadBytes(dir / "a-services.db").find("correct horse"), std::string::npos) << "never stored";

  // A later run of the same device: the kept token, no panel.
  auto again = Device("a");
  result.reset();
  again->Authenticate([&](bool ok) { result = ok; });
  EXPECT_EQ(again->screen(), Screen::None);
  ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, true);
  EXPECT_EQ(again->PlayerId(), id);

  // A token the server no longer takes brings the panel up, with the name filled in.
  ASSERT_TRUE(EndOtherSessions("Ann", "correct horse"));
  again.reset();
  auto stale = Device("a");
  result.reset();
  stale->Authenticate([&](bool ok) { result = ok; });
  ASSERT_TRUE(FramesUntil([&] { return stale->screen() == Screen::SignIn; }));
  Frames(1);
  EXPECT_EQ(View()->nameField->text(), "Ann");
  EXPECT_FALSE(result.has_value());
}

// Every refusal leaves the panel up, the app held, and says the server's reason; a fix
// then signs in.
TEST_F(RemotePanelTest, ARefusedSignInShowsTheServersReason) {
  ASSERT_FALSE(MakeAccount("Bea", "correct horse").empty());
  auto s = Device("b");
  std::optional<bool> result;
  s->Authenticate([&](bool ok) { result = ok; });
  Frames(2);
  RemoteGameServicesView* v = View();
  ASSERT_NE(v, nullptr);
  const struct {
    const char* name;
    const char* password;
    bool create;
    const char* says;
  } cases[] = {
      {"Bea", "not the password", false, "Wrong name or password"},
      {"Nobody", "correct horse", false, "Wrong name or password"},
      {"bea", "correct horse", true, "That name is taken"},
      {"a/b", "correct horse", true, "A name may hold letters, digits, spaces and _ - . only"},
      {"Cy", "short", true, "A password has 8 to 256 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + (c.create ? "create" : "sign in"));
    v->nameField->SetText("");
    v->passwordField->SetText("");
    TypeInto(v->nameField.get(), c.name);
    TypeInto(v->passwordField.get(), c.password);
    TapOn(c.create ? v->createButton.get() : v->signInButton.get());
    EXPECT_TRUE(s->submitting());
    ASSERT_TRUE(FramesUntil([&] { return !s->submitting(); }));
    Frames(1);
    EXPECT_NE(v->signInError->text.find(c.says), std::string::npos) << v->signInError->text;
    EXPECT_TRUE(v->signIn->activeInHierarchy());
    EXPECT_TRUE(engine->appPaused());
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(s->IsAuthenticated());
  }
  v->passwordField->SetText("");
  TypeInto(v->passwordField.get(), "correct horse");
  v->nameField->SetText("Bea");
  TapOn(v->signInButton.get());
  ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, true);
  EXPECT_EQ(s->PlayerName(), "Bea");
  EXPECT_EQ(v->signInError->text, "");
}

// The keyboard alone signs in: Tab from the name to the password (and back), Return as
// "Sign in"; a Return that the server refuses leaves the panel up with its reason.
TEST_F(RemotePanelTest, TabMovesBetweenTheFieldsAndReturnSignsIn) {
  ASSERT_FALSE(MakeAccount("Fay", "correct horse").empty());
  auto s = Device("t");
  std::optional<bool> result;
  s->Authenticate([&](bool ok) { result = ok; });
  Frames(2);
  RemoteGameServicesView* v = View();
  ASSERT_NE(v, nullptr);
  auto key = [&](Key k) {
    backend().AddKey(engine->frameCount + 1, k);
    Frames(2);
  };
  auto type = [&](const std::string& text) {
    backend().AddText(engine->frameCount + 1, text);
    Frames(1);
  };
  key(Key::Tab);
  EXPECT_TRUE(v->nameField->isFocused()) << "Tab with no field focused goes to the name";
  type("Fay");
  key(Key::Tab);
  EXPECT_FALSE(v->nameField->isFocused());
  ASSERT_TRUE(v->passwordField->isFocused());
  type("wrong password");
  key(Key::Tab);
  EXPECT_TRUE(v->nameField->isFocused()) << "and back";
  key(Key::Tab);
  key(Key::Return);
  ASSERT_TRUE(FramesUntil([&] { return !s->submitting(); }));
  Frames(1);
  EXPECT_EQ(v->signInError->text, "Wrong name or password");
  EXPECT_TRUE(v->signIn->activeInHierarchy());
  EXPECT_FALSE(result.has_value());

  v->passwordField->SetText("");
  key(Key::Tab);
  key(Key::Tab);
  ASSERT_TRUE(v->passwordField->isFocused());
  type("correct horse");
  key(Key::Return);
  ASSERT_TRUE(FramesUntil([&] { return result.has_value(); }));
  EXPECT_EQ(result, true);
  EXPECT_EQ(s->PlayerName(), "Fay");
  EXPECT_FALSE(v->signIn->activeInHierarchy());
}

// The one table of names, against the server: the first name of a group makes the
// account, another of the group (case, Unicode form) finds it taken and signs in as that
// player; a refused name says the rule's reason in the panel.
TEST_F(RemotePanelTest, NamesFollowTheOneRuleOfEveryPlatform) {
  std::map<int, std::string> players;
  int n = 0;
  for (const PlayerNameCase& c : PlayerNameCases()) {
    SCOPED_TRACE(c.typed);
    auto s = Device("n" + std::to_string(++n));
    std::optional<bool> result;
    s->Authenticate([&](bool ok) { result = ok; });
    Frames(2);
    ASSERT_EQ(s->screen(), Screen::SignIn);
    const bool known = players.count(c.player) != 0;
    auto submit = [&](bool create) {
      EXPECT_TRUE(s->SubmitSignIn(c.typed, "correct horse", create));
      return FramesUntil([&] { return !s->submitting(); });
    };
    ASSERT_TRUE(submit(true));
    if (c.shown == nullptr) {
      EXPECT_FALSE(s->signInError().empty());
      EXPECT_FALSE(s->IsAuthenticated());
      s->CancelSignIn();
      Frames(2);
      continue;
    }
    if (known) {
      EXPECT_FALSE(s->IsAuthenticated());
      EXPECT_EQ(s->signInError(), "that name is taken") << "another case or form of a name is taken";
      ASSERT_TRUE(submit(false));
    }
    ASSERT_TRUE(FramesUntil([&] { return result.has_value(); })) << s->signInError();
    EXPECT_EQ(result, true);
    if (known) {
      EXPECT_EQ(players[c.player], s->PlayerId()) << "one player";
    } else {
      EXPECT_EQ(s->PlayerName(), c.shown) << "the name as the account keeps it";
      players[c.player] = s->PlayerId();
    }
  }
}

TEST_F(RemotePanelTest, AServerThatCannotBeReachedIsSaidInThePanel) {
  const int port = server->port();
  server.reset();  // nobody listens there any more
  auto s = Device("c", "http://127.0.0.1:" + std::to_string(port));
  std::optional<bool> result;
  s->Authenticate([&](bool ok) { result = ok; });
  Frames(2);
  RemoteGameServicesView* v = View();
  ASSERT_NE(v, nullptr);
  TypeInto(v->nameField.get(), "Dee");
  TypeInto(v->passwordField.get(), "correct horse");
  TapOn(v->signInButton.get());
  ASSERT_TRUE(FramesUntil([&] { return !s->submitting(); }));
  Frames(1);
  EXPECT_EQ(v->signInError->text, "Cannot reach the server");
  EXPECT_FALSE(result.has_value());
}

// "Cancel" and the back key each end the sign-in as failed, once for every caller, take
// the panel down and give the app back; an answer still on its way is dropped.
TEST_F(RemotePanelTest, CancelAndTheBackKeyFailTheSignIn) {
  ASSERT_FALSE(MakeAccount("Eve", "correct horse").empty());
  for (const bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "Cancel");
    auto s = Device(backKey ? "k" : "c");
    std::optional<bool> result;
    int calls = 0;
    s->Authenticate([&](bool ok) { result = ok, ++calls; });
    Frames(2);
    RemoteGameServicesView* v = View();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(engine->appPaused());
    // A right sign-in sent, then cancelled before its answer is seen.
    v->nameField->SetText("Eve");
    v->passwordField->SetText("correct horse");
    v->signInButton->Press();
    if (backKey) {
      backend().AddKey(engine->frameCount + 1, Key::Back);
      Frames(3);
    } else {
      TapOn(v->cancelButton.get());
    }
    EXPECT_EQ(v->cancelButton->gameObject()->name, ServicesSheets::kCloseButton);
    ASSERT_TRUE(FramesUntil([&] { return result.has_value() && s->pending() == 0; }));
    Frames(2);
    EXPECT_EQ(result, false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s->IsAuthenticated()) << "the answer of a cancelled panel is dropped";
    EXPECT_FALSE(v->signIn->activeInHierarchy());
    EXPECT_FALSE(engine->appPaused());
    EXPECT_TRUE(engine->hasFocus());
    EXPECT_EQ(v->passwordField->text(), "");
    EXPECT_FALSE(s->CloseScreen()) << "nothing left up";
  }
}

// The screens list what the server holds: the achievements in the game's order with the
// player's progress, each board in its own order (lowest time first, highest level first)
// with the player's own row after the first rows when it ranks lower; "Close" and the
// back key's way (Social::CloseScreen) close them.
TEST_F(RemotePanelTest, TheScreensListTheServersRowsInTheBoardsOrder) {
  // Nine other players; the player's time ranks tenth, the player's level first.
  for (int i = 1; i <= 9; ++i) {
    const std::string token = MakeAccount("P" + std::to_string(i), "correct horse");
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(Post(token, "/v1/leaderboards/mazegame.leaderboard.time_mode/scores", {{"score", 1000 * (10 - i)}}));
    ASSERT_TRUE(Post(token, "/v1/leaderboards/mazegame.leaderboard.max_level/scores", {{"score", i}}));
  }
  auto s = SignedIn("me", "Zed");
  ASSERT_NE(s, nullptr);
  s->ReportScore(60000, "mazegame.leaderboard.time_mode", {});
  s->ReportScore(40, "mazegame.leaderboard.max_level", {});
  s->ReportProgress("mazegame.achievement.stage_clear_10", 100, {});
  s->ReportProgress("mazegame.achievement.stage_clear_20", 40, {});
  ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
  RemoteGameServicesView* v = View();

  Social::ShowLeaderboardUI();
  ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
  Frames(1);
  ASSERT_TRUE(v->leaderboards->activeInHierarchy());
  EXPECT_FALSE(engine->appPaused()) << "only the panel holds the app";
  const std::vector<std::string> want = {
      "Time mode: fastest clear",
      "1 P9 0:01",
      "2 P8 0:02",
      "3 P7 0:03",
      "4 P6 0:04",
      "5 P5 0:05",
      "6 P4 0:06",
      "7 P3 0:07",
      "10 Zed (you) 1:00",
      "Highest level",
      "1 Zed (you) 40",
      "2 P9 9",
      "3 P8 8",
      "4 P7 7",
      "5 P6 6",
      "6 P5 5",
      "7 P4 4",
  };
  EXPECT_EQ(ListLines(v->leaderboardList.get()), want);
  EXPECT_EQ(v->closeLeaderboards->gameObject()->name, ServicesSheets::kCloseButton);
  TapOn(v->closeLeaderboards.get());
  Frames(1);
  EXPECT_FALSE(v->leaderboards->activeInHierarchy());
  EXPECT_FALSE(s->isShowingScreen());

  Social::ShowAchievementsUI();
  ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
  Frames(1);
  ASSERT_TRUE(v->achievements->activeInHierarchy());
  EXPECT_EQ(v->achievementSummary->text, "1 of 11 unlocked");
  ASSERT_EQ(v->achievementList->childCount(), 11);
  const auto state = [&](int i) {
    return v->achievementList->GetChild(i)->FindChild("State")->GetComponent<Text>()->text;
  };
  EXPECT_EQ(v->achievementList->GetChild(0)->FindChild("Title")->GetComponent<Text>()->text, "10 mazes");
  EXPECT_EQ(state(0), "Unlocked");
  EXPECT_EQ(state(1), "8 of 20");
  EXPECT_EQ(state(4), "0 of 50");
  EXPECT_TRUE(Social::CloseScreen());
  Frames(1);
  EXPECT_FALSE(v->achievements->activeInHierarchy());
  EXPECT_FALSE(Social::CloseScreen());

  // With the server gone the screens still open, and say why they list nothing.
  server.reset();
  Social::ShowLeaderboardUI();
  ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
  Frames(1);
  EXPECT_EQ(ListLines(v->leaderboardList.get()),
            (std::vector<std::string>{"Time mode: fastest clear", "Cannot reach the server", "Highest level",
                                      "Cannot reach the server"}));
  Social::CloseScreen();
  Social::ShowAchievementsUI();
  ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
  Frames(1);
  EXPECT_EQ(ListLines(v->achievementList.get()), std::vector<std::string>{"Cannot reach the server"});
  EXPECT_EQ(v->achievementSummary->text, "");
}

// The game's own requests meet the panel: the automatic sign-in at the start asks, and a
// cancel stops it at later starts; RANKS asks again, and the sign-in opens the board.
TEST_F(RemotePanelTest, TheGamesSignInsAskInThePanelAndRanksOpensTheBoardAfter) {
  auto s = Device("g");
  GameObject* o = NewObject("GameServices");
  o->AddComponent<GpgsManager>();
  Frames(2);
  RemoteGameServicesView* v = View();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->signIn->activeInHierarchy()) << "the automatic sign-in asks";
  backend().AddKey(engine->frameCount + 1, Key::Back);
  Frames(3);
  EXPECT_FALSE(v->signIn->activeInHierarchy());
  EXPECT_EQ(Progress::Get(Progress::IsAutoLogin), 0);

  GpgsManager::instance->ShowGoogleRanking();
  Frames(2);
  ASSERT_TRUE(v->signIn->activeInHierarchy());
  TypeInto(v->nameField.get(), "Gus");
  TypeInto(v->passwordField.get(), "correct horse");
  TapOn(v->createButton.get());
  ASSERT_TRUE(FramesUntil([&] { return s->isShowingScreen() && s->screen() == Screen::Leaderboards; }));
  EXPECT_EQ(Progress::Get(Progress::IsAutoLogin), 1);
  ASSERT_TRUE(FramesUntil([&] { return s->pending() == 0; }));
  Frames(1);
  EXPECT_TRUE(v->leaderboards->activeInHierarchy());
  EXPECT_EQ(ListLines(v->leaderboardList.get()),
            (std::vector<std::string>{"Time mode: fastest clear", "No scores yet", "Highest level", "No scores yet"}));
}

}  // namespace
