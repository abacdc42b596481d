// The home scene, headless: the first-run setup, the star walk and the current level of
// both lists, the level slots, choosing a level or the time mode, the popups, the exit
// confirmation and the buttons that lead out of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_services_setup.h"
#include "home/ReWriteScroller/example_list.h"
#include "home/auto_canvas_alpha.h"
#include "home/grade_kongzhi.h"
#include "home/home_scene_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/canvas.h"
#include "sdk/local/local_game_services.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"

using ReWriteScroller::GradeKongzhi;

namespace {

struct ModeCase {
  const char* name;
  int mode;
  const char* openButton;
  const char* closeButton;
};
constexpr ModeCase kModes[] = {{"classic", Progress::kClassic, "Bn_ClassicMode", "Bn_Close_StageMode"},
                               {"dark", Progress::kDark, "Bn_DarkMode", "Bn_Close_DarkMode"}};

class HomeSceneTest : public PlayingSceneTest {
 protected:
  HomeSceneManager* home() const { return HomeSceneManager::instance; }
  // Progress as the store would hold it after the setup and some play.
  void Progressed(int mode, const std::vector<int>& values) {
    for (int n = 1; n <= Progress::kLastLevel; ++n) Progress::SetLevel(mode, n, Progress::kLocked);
    for (size_t i = 0; i < values.size(); ++i) Progress::SetLevel(mode, static_cast<int>(i) + 1, values[i]);
    Progress::Set(Progress::Install, 1);
  }
  GradeKongzhi* List(int mode) const {
    return (mode == Progress::kClassic ? home()->classicController : home()->DarkModeController).get();
  }
  ScrollRect* Scroll(int mode) const {
    return (mode == Progress::kClassic ? home()->classicModeScroll : home()->darkModeSr).get();
  }
  float ContentY(int mode) const { return Scroll(mode)->content->localPosition().y; }
  // The level button of `level` among the live rows, if its row is there.
  BtnMazeSlot* Slot(int level) const {
    GameObject* o = FindObjectByName("Bn_Maze_" + std::to_string(level));
    return o ? o->GetComponent<BtnMazeSlot>() : nullptr;
  }
  Tween* Pulse(int level) const { return Slot(level) ? Slot(level)->gameObject()->GetComponent<Tween>() : nullptr; }
  int StarsShown(const BtnMazeSlot& s) const {
    int n = 0;
    for (const auto& star : s.starImg) n += star->activeSelf();
    return n;
  }
  void TapObject(GameObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy()) << o->name;
    backend().Tap(engine->frameCount + 1, o->GetComponent<RectTransform>()->position(), 7);
    engine->RunFrames(2);
  }
  void TapNamed(const std::string& name) { TapObject(FindObjectByName(name)); }
};

TEST_F(HomeSceneTest, AFirstStartSetsUpEveryLevelTheHintsAndTheTimeMode) {
  ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
  for (int mode : {Progress::kClassic, Progress::kDark}) {
    EXPECT_EQ(Progress::GetLevel(mode, 1), 0);
    for (int n = 2; n <= Progress::kLastLevel; ++n) ASSERT_EQ(store->GetInt(Progress::LevelKey(mode, n), 7), -1) << n;
  }
  EXPECT_EQ(store->GetInt(std::string(Progress::Hint.name)), 5);
  EXPECT_TRUE(store->HasKey(std::string(Progress::TimeModeMaze.name)));
  EXPECT_EQ(store->GetInt(std::string(Progress::TimeModeMaze.name), 9), 0);
  EXPECT_EQ(store->GetFloat(std::string(Progress::TimeModeBest.name), 9.0f), 0.0f);
  EXPECT_EQ(store->GetInt(std::string(Progress::Install.name)), 1);
  for (auto key : {Progress::Sfx.name, Progress::SelectMaze.name, Progress::ModeType.name})
    EXPECT_FALSE(store->HasKey(std::string(key))) << key;
  // 2000 level keys and four others, committed at the end of this first frame.
  EXPECT_EQ(store->PendingCount(), 2004u);
  engine->Step();
  EXPECT_EQ(store->PendingCount(), 0u);
  // Once the scene runs, nothing on the home screen writes the sound switch (the options
  // popup does so only when it is opened) nor picks a level.
  engine->RunFrames(40);
  for (auto key : {Progress::Sfx.name, Progress::SelectMaze.name, Progress::ModeType.name})
    EXPECT_FALSE(store->HasKey(std::string(key))) << key;
}

// A profile with progress but no setup (its first run opened a level, not the home
// screen): the setup fills in only what is missing, and the list shows what was played.
TEST_F(HomeSceneTest, AFirstStartKeepsProgressMadeBeforeIt) {
  for (int n = 1; n <= 3; ++n) Progress::SetLevel(Progress::kClassic, n, 4 - n);
  Progress::SetLevel(Progress::kClassic, 4, Progress::kOpen);
  store->Commit();
  OpenHome();
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 3), 1);
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 5), Progress::kLocked);
  EXPECT_EQ(Progress::Get(Progress::Hint), 5);
  EXPECT_EQ(home()->classicModeStarTxt->text, "6 / 3000");
  TapNamed("Bn_ClassicMode");
  EXPECT_EQ(home()->LastClassicId, 4);
  EXPECT_EQ(home()->classicStarNum->text, "6");
}

// Values out of range in the store are shown in range: no "-5" hint badge, no level
// worth more than three stars.
TEST_F(HomeSceneTest, LevelValuesOutOfRangeCountAsTheirNearestInRange) {
  Progressed(Progress::kClassic, {7, 3, -5, 0});
  store->Commit();
  OpenHome();
  EXPECT_EQ(home()->classicModeStarTxt->text, "6 / 3000");
  TapNamed("Bn_ClassicMode");
  EXPECT_EQ(home()->LastClassicId, 4);
  EXPECT_EQ(home()->classicStarNum->text, "6");
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_EQ(StarsShown(*Slot(1)), 3);
  EXPECT_EQ(store->GetInt("Maze_1"), 3);
  EXPECT_EQ(store->GetInt("Maze_3"), -1);
}

TEST_F(HomeSceneTest, ALaterStartWritesNothing) {
  Progressed(Progress::kClassic, {3, 0});
  Progress::Set(Progress::Hint, 2);
  store->Commit();
  ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
  EXPECT_EQ(store->PendingCount(), 0u);
  engine->RunFrames(40);
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 1), 3);
  EXPECT_EQ(Progress::Get(Progress::Hint), 2);
}

TEST_F(HomeSceneTest, AFirstStartShowsLevelOneOpenAndPulsingAndTheRestLocked) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    OpenHome();
    EXPECT_EQ(home()->classicModeStarTxt->text, "0 / 3000");
    TapNamed(m.openButton);
    EXPECT_FALSE(Shown(home()->layerHomeMain));
    EXPECT_TRUE(Shown(m.mode == 0 ? home()->classicLevelPopup : home()->darkLevelPopup));
    EXPECT_EQ((m.mode == 0 ? home()->LastClassicId : home()->LastDarkLevelId), 1);
    EXPECT_EQ((m.mode == 0 ? home()->classicStarNum : home()->darkStarNumTxt)->text, "0");
    BtnMazeSlot* one = Slot(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(static_cast<int>(one->modeType), m.mode);
    EXPECT_EQ(one->starNum, 0);
    EXPECT_TRUE(one->levelNumTxt->gameObject()->activeSelf());
    EXPECT_EQ(one->levelNumTxt->text, "1");
    EXPECT_FALSE(one->lockImg->activeSelf());
    EXPECT_TRUE(one->starHoles->activeSelf());
    EXPECT_EQ(one->levelNumTxt->color, one->_numColors[1]);
    EXPECT_EQ(StarsShown(*one), 0);
    EXPECT_EQ(one->gradeImg->color, one->_bnColors[1]);
    EXPECT_TRUE(Pulse(1)->isPlaying());
    for (int n : {2, 5, 6, 30}) {
      BtnMazeSlot* s = Slot(n);
      ASSERT_NE(s, nullptr) << n;
      EXPECT_EQ(s->starNum, -1);
      // A locked level says which it is: its number, dimmed, over the lock, no star holes.
      EXPECT_TRUE(s->lockImg->activeSelf());
      EXPECT_TRUE(s->levelNumTxt->gameObject()->activeSelf());
      EXPECT_EQ(s->levelNumTxt->text, std::to_string(n));
      EXPECT_EQ(s->levelNumTxt->color, s->_numColors[0]);
      EXPECT_NE(s->_numColors[0], s->_numColors[1]);
      EXPECT_FALSE(s->starHoles->activeSelf());
      EXPECT_EQ(StarsShown(*s), 0);
      EXPECT_EQ(s->gradeImg->color, s->_bnColors[0]);
      EXPECT_FALSE(Pulse(n)->isPlaying()) << n;
    }
    // Closing the popup reloads the home scene: a new controller, totals back at 0.
    HomeSceneManager* before = home();
    TapNamed(m.closeButton);
    EXPECT_NE(home(), before);
    EXPECT_EQ(home()->classicStarCount + home()->darkStarCount, 0);
    EXPECT_TRUE(Shown(home()->layerHomeMain));
  }
}

TEST_F(HomeSceneTest, TheStarWalkFindsTheTotalAndTheCurrentLevelOfBothModes) {
  struct Case {
    const char* what;
    std::vector<int> levels;  // from level 1; the rest locked
    int total, current;
  };
  std::vector<int> all(Progress::kLastLevel, 1);
  const Case cases[] = {
      {"3-2-3-1 then open", {3, 2, 3, 1, 0}, 9, 5},     {"a stored 0 stops the walk", {3, 3, 0, 3}, 6, 3},
      {"a locked level does not", {3, -1, 2, 0}, 5, 4}, {"nothing cleared", {0}, 0, 1},
      {"every level cleared", all, 1000, 1001},
  };
  for (const ModeCase& m : kModes)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ": " + c.what);
      Progressed(m.mode, c.levels);
      Progressed(1 - m.mode, {0});
      OpenHome();
      if (m.mode == 0)
        home()->ShowClassicLevelPopup();
      else
        home()->ShowDarkLevelPopup();
      EXPECT_EQ(m.mode == 0 ? home()->classicStarCount : home()->darkStarCount, c.total);
      EXPECT_EQ(m.mode == 0 ? home()->LastClassicId : home()->LastDarkLevelId, c.current);
      EXPECT_EQ((m.mode == 0 ? home()->classicStarNum : home()->darkStarNumTxt)->text, std::to_string(c.total));
      EXPECT_EQ(ContentY(m.mode), (c.current / 5) * 140 - 450);
      // The view settles where the list can show; the current level's button pulses.
      engine->RunFrames(30);
      if (c.current <= Progress::kLastLevel) {
        ASSERT_NE(Slot(c.current), nullptr);
        EXPECT_TRUE(Slot(c.current)->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Pulse(c.current)->isPlaying());
      } else {
        for (Tween* t : FindObjectsOfType<Tween>()) EXPECT_FALSE(t->isPlaying()) << t->gameObject()->name;
      }
    }
}

// A row's buttons are reused for other levels as the list scrolls. The current level's
// button is caught mid-pulse when its row goes; the level it shows next must not stay
// enlarged, and the current level pulses again when it comes back into view.
TEST_F(HomeSceneTest, AReusedButtonDropsTheCurrentLevelsPulse) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    Progressed(m.mode, {3, 3, 0});
    Progressed(1 - m.mode, {0});
    OpenHome();
    if (m.mode == 0)
      home()->ShowClassicLevelPopup();
    else
      home()->ShowDarkLevelPopup();
    engine->RunFrames(30);  // the list settles at its head, level 3 pulsing
    engine->RunFrames(7);   // part way into a pulse
    ASSERT_NE(Pulse(3), nullptr);
    ASSERT_GT(Slot(3)->transform().localScale.x, 1.01f);
    if (m.mode == 0)
      home()->ScrollClassicModeY(600);
    else
      home()->ScrollDarkModeY(600);
    engine->RunFrames(60);
    ASSERT_EQ(Slot(3), nullptr) << "its row was reused";
    for (BtnMazeSlot* s : FindObjectsOfType<BtnMazeSlot>()) {
      if (!s->gameObject()->activeInHierarchy()) continue;
      EXPECT_FLOAT_EQ(s->transform().localScale.x, 1) << s->gameObject()->name;
    }
    if (m.mode == 0)
      home()->ScrollClassicModeY(3);
    else
      home()->ScrollDarkModeY(3);
    engine->RunFrames(60);
    ASSERT_NE(Pulse(3), nullptr);
    EXPECT_TRUE(Pulse(3)->isPlaying());
  }
}

// The options gear keeps to the top-right corner of the home column, in a phone's
// portrait screen and in a landscape window alike.
TEST_F(HomeSceneTest, TheOptionsGearSitsAtTheColumnsCorner) {
  Progressed(Progress::kClassic, {0});
  for (const Vec2 size : {Vec2{720, 1280}, Vec2{1280, 720}, Vec2{1080, 2340}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
    backend().SetScreenSize(size);
    OpenHome();
    Vec2 gear[4], mode[4];
    FindObjectByName("Bn_Option")->GetComponent<RectTransform>()->GetWorldCorners(gear);
    FindObjectByName("Bn_ClassicMode")->GetComponent<RectTransform>()->GetWorldCorners(mode);
    const float column = (mode[2].x - mode[0].x) / 580.0f;  // pixels per reference unit
    // Right of the mode buttons' middle, no further out than the 720-wide column's edge.
    EXPECT_GT(gear[0].x, (mode[0].x + mode[2].x) * 0.5f);
    EXPECT_LE(gear[2].x, (mode[0].x + mode[2].x) * 0.5f + 360 * column + 1);
  }
}

TEST_F(HomeSceneTest, RowsHoldFiveLevelsEachAndTheirButtonsTakeTheirNames) {
  Progressed(Progress::kClassic, {3, 2, 0});
  OpenHome();
  home()->ShowClassicLevelPopup();
  const auto& rows = List(0)->CellData();
  ASSERT_EQ(rows.size(), 200u);
  EXPECT_EQ(rows[0].ids, (std::array<int, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(rows[199].ids, (std::array<int, 5>{996, 997, 998, 999, 1000}));
  engine->RunFrames(30);
  for (int n = 1; n <= 15; ++n) EXPECT_NE(Slot(n), nullptr) << n;
  EXPECT_EQ(Slot(1000), nullptr);
  // Level 2 holds 2 stars: two star icons and its number.
  ASSERT_NE(Slot(2), nullptr);
  EXPECT_EQ(StarsShown(*Slot(2)), 2);
  EXPECT_TRUE(Slot(2)->levelNumTxt->gameObject()->activeSelf());
  EXPECT_EQ(StarsShown(*Slot(1)), 3);

  // At the far end the rows there are named for their levels, and the count of rows stays.
  const size_t cells = List(0)->cells.size();
  home()->ScrollClassicModeY(1000);
  engine->RunFrames(60);
  ASSERT_NE(Slot(1000), nullptr);
  EXPECT_TRUE(Slot(1000)->gameObject()->activeInHierarchy());
  EXPECT_EQ(Slot(1), nullptr);
  EXPECT_LE(List(0)->cells.size(), cells + 1);
  home()->ScrollClassicModeY(1);
  engine->RunFrames(60);
  ASSERT_NE(Slot(1), nullptr);
  EXPECT_TRUE(Slot(1)->gameObject()->activeInHierarchy());
}

// A level cleared in the fewest swipes its map allows carries the seal in its mode's
// list; one cleared in more, one cleared before the counts, and another mode's count
// do not.
TEST_F(HomeSceneTest, TheListsSealTheLevelsClearedInTheFewestSwipes) {
  for (int n = 1; n <= 4; ++n) WriteStageMap(n, JunctionMap());  // cleared in 2
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    const int other = 1 - m.mode;
    Progressed(m.mode, {3, 2, 1, 1, 0});
    Progressed(other, {3, 3, 3, 3, 0});
    for (int mode : {0, 1})  // the last round's counts, as none
      for (int n = 1; n <= 5; ++n) store->SetInt(Progress::SwipesKey(mode, n), 0);
    Progress::KeepFewerSwipes(m.mode, 1, 2);
    Progress::KeepFewerSwipes(m.mode, 2, 3);
    Progress::KeepFewerSwipes(other, 4, 2);
    OpenHome();
    TapNamed(m.openButton);
    engine->RunFrames(30);
    const bool sealed[] = {true, false, false, false, false};
    for (int n = 1; n <= 5; ++n) {
      ASSERT_NE(Slot(n), nullptr) << n;
      ASSERT_TRUE(Slot(n)->perfectImg) << n;
      EXPECT_EQ(Slot(n)->perfectImg->activeInHierarchy(), sealed[n - 1]) << n;
    }
  }
}

TEST_F(HomeSceneTest, PressingAnOpenLevelEntersItAndALockedOneDoesNothing) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    Progressed(m.mode, {3, 2, 0});
    store->Commit();
    OpenHome();
    TapNamed(m.openButton);
    engine->RunFrames(30);
    const std::string select(Progress::SelectMaze.name), modeKey(Progress::ModeType.name);
    const int selectBefore = store->GetInt(select, -7), modeBefore = store->GetInt(modeKey, -7);
    auto unchanged = [&] {
      return store->GetInt(select, -7) == selectBefore && store->GetInt(modeKey, -7) == modeBefore &&
             SceneManager::activeSceneName() == "HomeScene";
    };
    // A locked level: no key written, no switch.
    TapObject(Slot(4)->gameObject());
    EXPECT_TRUE(unchanged());
    // A drag that starts on an open level scrolls the list and enters nothing.
    const Vec2 at = Slot(2)->gameObject()->GetComponent<RectTransform>()->position();
    backend().Swipe(engine->frameCount + 1, at, at + Vec2{0, 240}, 4);
    engine->RunFrames(8);
    EXPECT_GT(ContentY(m.mode), 100);
    EXPECT_TRUE(unchanged());
    Scroll(m.mode)->StopMovement();
    home()->ScrollClassicModeY(2);
    home()->ScrollDarkModeY(2);
    engine->RunFrames(60);  // the list settles back at its head
    // The 2-star level: a tap enters it in this mode.
    TapObject(Slot(2)->gameObject());
    EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");
    EXPECT_EQ(Progress::Get(Progress::SelectMaze), 2);
    EXPECT_EQ(Progress::Get(Progress::ModeType), m.mode);
    ASSERT_NE(gsm(), nullptr);
  }
}

TEST_F(HomeSceneTest, TheMouseWheelScrollsTheListARowAStep) {
  OpenHome();
  TapNamed("Bn_DarkMode");
  engine->RunFrames(40);  // settled at the head
  ASSERT_NEAR(ContentY(1), 0, 0.5f);
  Vec2 corners[4];
  Scroll(1)->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(corners);
  const Vec2 over = (corners[0] + corners[2]) * 0.5f;
  const long long f = engine->frameCount + 1;
  backend().AddMouse(f, over, false, false, false);
  backend().AddWheel(f, -3);  // three steps down the list
  engine->RunFrames(2);
  EXPECT_NEAR(ContentY(1), 3 * 140, 0.5f);
  EXPECT_EQ(Slot(1), nullptr);  // the first rows went on to the tail
  EXPECT_NE(Slot(16), nullptr);
  backend().AddWheel(engine->frameCount + 1, 2);
  engine->RunFrames(2);
  EXPECT_NEAR(ContentY(1), 140, 0.5f);
  EXPECT_EQ(SceneManager::activeSceneName(), "HomeScene");
}

TEST_F(HomeSceneTest, ChoosingWritesTheKeysBeforeTheSceneSwitches) {
  OpenHome();
  home()->SelectDarkMode(7);
  EXPECT_EQ(Progress::Get(Progress::SelectMaze), 7);
  EXPECT_EQ(Progress::Get(Progress::ModeType), 1);
  EXPECT_TRUE(Shown(home()->loadingLayer));
  EXPECT_TRUE(home()->loadingLayer->GetComponent<AutoCanvasAlpha>()->autoWhat);
  EXPECT_EQ(SceneManager::activeSceneName(), "HomeScene");
  engine->Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");

  struct Case {
    int stored, written;
  };
  for (const Case c : {Case{30, 0}, Case{0, 1}, Case{29, 30}}) {
    SCOPED_TRACE(c.stored);
    Progress::Set(Progress::TimeModeMaze, c.stored);
    OpenHome();
    TapNamed("Bn_TimeMode");
    EXPECT_EQ(Progress::Get(Progress::TimeModeMaze), c.written);
    EXPECT_EQ(SceneManager::activeSceneName(), "TimeScene");
  }
}

TEST_F(HomeSceneTest, TheStartUpFadeUncoversTheScreenInHalfASecond) {
  ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
  ASSERT_TRUE(Shown(home()->loadingLayer));  // up, fully, before the scene's first frame
  CanvasGroup* group = home()->loadingLayer->GetComponent<CanvasGroup>();
  EXPECT_EQ(group->alpha, 1.0f);
  engine->Step();
  EXPECT_LT(group->alpha, 1.0f);
  EXPECT_GT(group->alpha, 0.9f);
  EXPECT_TRUE(RunUntil([this] { return !Shown(home()->loadingLayer); }, 40));
  EXPECT_NEAR(now(), 0.5, 0.04);
}

// With game services, RANKS reports the level last picked and opens the leaderboards, and
// AWARDS the achievements, each signing in first when needed.
TEST_F(HomeSceneTest, RanksAndAwardsOpenTheGameServicesScreens) {
  LocalGameServicesConfig c;
  c.cloudDir = dir / "cloud";
  c.signInAs = "Alice";
  auto services = LocalGameServices::Create(c);
  DefineGameCatalogue(*services);
  games::GameServices::SetCurrent(services.get());
  Progress::Set(Progress::IsAutoLogin, 0);  // no sign-in at start: the buttons sign in
  Progress::Set(Progress::SelectMaze, 12);
  OpenHome();
  GameObject* managers = InstallGameServiceManagers();
  engine->RunFrames(2);
  EXPECT_FALSE(services->IsAuthenticated());

  TapNamed("Bn_LeaderBoard");
  engine->RunFrames(2);
  EXPECT_EQ(services->screen(), LocalServicesScreen::Leaderboards);
  const auto ranking = services->Ranking("mazegame.leaderboard.max_level");
  ASSERT_EQ(ranking.size(), 1u);
  EXPECT_EQ(ranking[0].score, 12);
  EXPECT_TRUE(ranking[0].own);
  EXPECT_TRUE(Social::CloseScreen());
  engine->RunFrames(1);

  TapNamed("Bn_Achievement");
  engine->RunFrames(2);
  EXPECT_EQ(services->screen(), LocalServicesScreen::Achievements);
  EXPECT_FALSE(Shown(home()->leaderboardNote));
  Destroy(managers);
  engine->RunFrames(1);
  games::GameServices::SetCurrent(nullptr);
}

// When the sign-in RANKS or AWARDS needs fails (a failing platform, a player who turns
// the sign-in down), nothing opens and the note says why; a later press says it again.
TEST_F(HomeSceneTest, RanksAndAwardsSayWhenTheirSignInFails) {
  LocalGameServicesConfig c;
  c.cloudDir = dir / "cloud";
  c.mode = LocalGameServicesConfig::Mode::Fail;
  auto services = LocalGameServices::Create(c);
  DefineGameCatalogue(*services);
  games::GameServices::SetCurrent(services.get());
  Progress::Set(Progress::IsAutoLogin, 0);
  OpenHome();
  GameObject* managers = InstallGameServiceManagers();
  engine->RunFrames(2);
  for (const char* button : {"Bn_LeaderBoard", "Bn_Achievement", "Bn_LeaderBoard"}) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(Shown(home()->leaderboardNote));
    TapNamed(button);
    EXPECT_TRUE(RunUntil([this] { return Shown(home()->leaderboardNote); }, 10));
    EXPECT_EQ(home()->leaderboardNoteText->text, "Not signed in to game services");
    EXPECT_EQ(services->screen(), LocalServicesScreen::None);
    engine->RunFrames(130);
  }
  Destroy(managers);
  engine->RunFrames(1);
  games::GameServices::SetCurrent(nullptr);
}

TEST_F(HomeSceneTest, TheButtonsThatLeadOutOfTheGame) {
  OpenHome();
  // Rating opens the store page.
  TapNamed("Bn_Rate");
  ASSERT_EQ(backend().openedUrls.size(), 1u);
  EXPECT_NE(backend().openedUrls[0].find("slidemaze"), std::string::npos);

  // Without game services a note says so for a moment, for the leaderboard and the
  // achievements alike.
  TapNamed("Bn_LeaderBoard");
  EXPECT_TRUE(Shown(home()->leaderboardNote));
  EXPECT_EQ(home()->leaderboardNoteText->text, "Game services are off");
  engine->RunFrames(130);
  EXPECT_FALSE(Shown(home()->leaderboardNote));
  TapNamed("Bn_Achievement");
  EXPECT_TRUE(Shown(home()->leaderboardNote));
  EXPECT_EQ(SceneManager::activeSceneName(), "HomeScene");
  // The options button opens its popup.
  TapNamed("Bn_Option");
  EXPECT_NE(FindObjectByName("LayerOption"), nullptr);
  TapNamed("Bn_Close_Option");
  EXPECT_EQ(FindObjectByName("LayerOption"), nullptr);

  // Leaving asks first; keep playing closes the question, quit ends the program.
  TapNamed("Bn_ShowExit");
  GameObject* exit = FindObjectByName("LayerExit");
  ASSERT_NE(exit, nullptr);
  TapNamed("Bn_Continue");
  EXPECT_FALSE(exit->activeSelf());
  EXPECT_FALSE(engine->quitRequested());
  TapNamed("Bn_ShowExit");
  TapNamed("Bn_Quit");
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(HomeSceneTest, TheClickSoundFollowsTheSoundSwitch) {
  OpenHome();
  struct Case {
    const char* sfx;  // null: absent
    bool plays;
  };
  for (const Case c : {Case{nullptr, true}, Case{"true", true}, Case{"False", false}, Case{"maybe", false}}) {
    SCOPED_TRACE(c.sfx ? c.sfx : "absent");
    if (c.sfx) store->SetString(std::string(Progress::Sfx.name), c.sfx);
    AudioCapture audio;
    TapNamed("Bn_Rate");
    EXPECT_EQ(audio.Count("click"), c.plays ? 1 : 0);
  }
}

TEST_F(HomeSceneTest, TheModeButtonsShowTheTotalsAndTheBestTime) {
  Progressed(Progress::kClassic, {3, 2, 3, 1, 0});
  Progressed(Progress::kDark, {2, 0});
  Progress::Set(Progress::TimeModeBest, 83.6f);
  OpenHome();
  EXPECT_EQ(home()->classicModeStarTxt->text, "9 / 3000");
  EXPECT_EQ(home()->darkModeStarTxt->text, "2 / 3000");
  EXPECT_EQ(home()->timeModeBestTxt->text, "BEST 1:23");
  // The totals the popups show stay 0 until a list is opened.
  EXPECT_EQ(home()->classicStarCount, 0);
}

// A player's run: a new player goes home from a level, opens the classic list, looks at
// level 1000 and back, and enters level 1.
TEST_F(HomeSceneTest, FromALevelHomeIntoTheListToLevel1000AndBackIntoALevel) {
  WriteStageMap(1, JunctionMap());
  // The game opens on the splash, which leads home.
  ASSERT_TRUE(engine->LoadSceneNow(DefaultSceneName(*engine)));
  EXPECT_EQ(SceneManager::activeSceneName(), "SplashScene");
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 120));
  engine->RunFrames(40);
  home()->SelectClassicMode(1);
  engine->Step();
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  gsm()->ReturnHome();
  engine->Step();
  ASSERT_EQ(SceneManager::activeSceneName(), "HomeScene");
  engine->RunFrames(40);
  TapNamed("Bn_ClassicMode");
  home()->ScrollClassicModeY(1000);
  engine->RunFrames(60);
  ASSERT_NE(Slot(1000), nullptr);
  EXPECT_TRUE(Slot(1000)->lockImg->activeSelf());
  // Back up with a few flings of the finger, then by the list's own scroll.
  Vec2 corners[4];
  Scroll(0)->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(corners);
  const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  const float before = ContentY(0);
  for (int i = 0; i < 3; ++i) {
    backend().Swipe(engine->frameCount + 1, centre + Vec2{0, 200}, centre - Vec2{0, 200}, 3);
    engine->RunFrames(20);
  }
  EXPECT_LT(ContentY(0), before - 1000);
  home()->ScrollClassicModeY(1);
  engine->RunFrames(60);
  TapObject(Slot(1)->gameObject());
  EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  EXPECT_EQ(gsm()->mazeLevelId, 1);
}

}  // namespace

namespace {
TEST_F(HomeSceneTest, TheDemoSceneShowsBothDemoLists) {
  OpenHome();
  ASSERT_NE(home(), nullptr);
  ASSERT_TRUE(engine->LoadSceneNow("Demo"));
  engine->RunFrames(3);
  EXPECT_EQ(home(), nullptr);  // the home controller went with its scene
  auto* names = FindObjectOfType<ReWriteScroller::ExampleController>();
  auto* strip = FindObjectOfType<ReWriteScroller::ExampleTableController>();
  ASSERT_NE(names, nullptr);
  ASSERT_NE(strip, nullptr);
  ASSERT_FALSE(names->cells.empty());
  EXPECT_EQ(names->cells.front()->gameObject()->FindChild("Label")->GetComponent<Text>()->text, "1");
  EXPECT_LT(names->cells.size(), 20u);  // only what covers its window
  EXPECT_EQ(strip->CellData().size(), 12u);
  EXPECT_LT(strip->cells.size(), 12u);
}
}  // namespace
