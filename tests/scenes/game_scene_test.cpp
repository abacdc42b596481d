// The stage scene played headless: start sequence, tutorial, clock and gauge, pause,
// results and progress, hints and the rewarded-hint path, load errors.
#include <flatbuffers/flatbuffers.h>

#include "home/home_scene_manager.h"
#include "level/game_table_generated.h"
#include "level/line_renderer_data.h"
#include "level/table_reader.h"
#include "platform/audio/audio_source.h"
#include "platform/render/renderers.h"
#include "platform/ui/frame.h"
#include "play/line_render_alpha.h"
#include "play/tutorial_manager.h"
#include "testing/scene_fixture.h"

namespace {
using GS = GameSceneManager::GameState;
constexpr double kFrame = 1.0 / 60.0;

class GameSceneTest : public PlayingSceneTest {
 protected:
  GameSceneTest() {
    for (int level : {1, 2, 3, 4, 7, 8, 9, 25, 30, 35, 60, 1000}) WriteStageMap(level, JunctionMap());
  }
  // Opens the level and runs its start sequence until play begins.
  void Play(int level, int mode = 0) {
    OpenStage(level, mode);
    ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400)) << "level " << level << " never started";
  }
  void ClearWithTimeLeft(float left) {
    gsm()->mazeGameTime = left;
    gsm()->CompleteGame();
  }
  // From the open no-hints panel: the rewarded video plays to its reward and closes, and
  // the reward result shows in its place (the controller pausing throughout).
  void EarnRewardedHintsFromThePanel() {
    ASSERT_TRUE(Shown(gsm()->layerPanelTip));
    Tap("Canvas/LayerPanelTip/Panel/Bn_RewardVideo");
    EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::RewardedVideo);
    ASSERT_TRUE(RunUntil([this] { return ads->screen().rewardEarned; }, 60 * 8));
    ASSERT_TRUE(CloseAdvert());
    ASSERT_TRUE(RunUntil([this] { return Shown(gsm()->layerRewardResult); }, 10));
    EXPECT_FALSE(Shown(gsm()->layerPanelTip));
    EXPECT_EQ(gsm()->_gameState, GS::Pause);
  }
  bool GaugeGrey(int i) const { return gsm()->_iconTimeGaugeStep[static_cast<size_t>(i)]->color.r < 0.9f; }
  std::string Key(const std::string& k) const {
    return store->HasKey(k) ? std::to_string(store->GetInt(k, 0)) : std::string("absent");
  }
};

TEST_F(GameSceneTest, StartSequenceRevealsPieceGoalAndBannerOnTime) {
  AudioCapture sounds;
  OpenStage(2);
  engine->Step();  // the controller starts in the first frame
  EXPECT_EQ(gsm()->mazeLevelId, 2);
  EXPECT_EQ(gsm()->gameModeName, "Maze_");
  const double built = TimeWhen([this] { return board()->IsLoadFinish; });
  ASSERT_GT(built, 0);
  // The board hands over 0.23 s + 1/Y s after it was built (Y = 5).
  EXPECT_NEAR(built, 0.23 + 0.2, 3 * kFrame);
  EXPECT_EQ(gsm()->_gameState, GS::Ready);

  GameObject* body = gsm()->_player->GetChild(0);
  GameObject* goal = gsm()->_goal->GetChild(0);
  const double bodyAt = TimeWhen([&] { return body->activeSelf(); });
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::Wait);  // placed, takes swipes
  EXPECT_FALSE(goal->activeSelf());
  const double goalAt = TimeWhen([&] { return goal->activeSelf(); });
  const double readyAt = TimeWhen([this] { return Shown(gsm()->layerReady); });
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  const double playAt = TimeWhen([this] { return StagePlaying(); });
  EXPECT_FALSE(Shown(gsm()->layerReady));

  // Each wait resumes in the first frame after it is over: at most a frame late per wait.
  const struct {
    const char* what;
    double at, expected;
    int waits;
  } moments[] = {
      {"piece", bodyAt, 0.2, 1}, {"goal", goalAt, 0.5, 2}, {"ready", readyAt, 1.0, 3}, {"play", playAt, 2.3, 4}};
  for (const auto& m : moments) {
    EXPECT_GE(m.at - built, m.expected - 1e-6) << m.what;
    EXPECT_LE(m.at - built, m.expected + m.waits * kFrame + 1e-6) << m.what;
  }
  EXPECT_EQ(sounds.Count("ready"), 1);
  // Classic mode has no dark mask; the loading overlay has faded out and gone.
  EXPECT_FALSE(gsm()->darkMaskObj);
  EXPECT_FALSE(Shown(gsm()->layerLoading));
}

// The piece takes swipes from its placement, before the clock starts: once the player
// moves it, the ready banner no longer covers the board (before it shows, or while it
// does), and the clock still starts on time.
TEST_F(GameSceneTest, TheReadyBannerMakesWayOnceThePlayerMovesThePiece) {
  for (const bool whileShown : {false, true}) {
    SCOPED_TRACE(whileShown ? "moved under the banner" : "moved before it showed");
    OpenStage(2);
    ASSERT_TRUE(RunUntil([this] { return gsm()->_player->GetChild(0)->activeSelf(); }));
    const double placed = now();
    if (whileShown) ASSERT_TRUE(RunUntil([this] { return Shown(gsm()->layerReady); }));
    Swipe(1);
    ASSERT_TRUE(piece()->_onMove);
    bool covered = false;
    const double playAt = TimeWhen([&] {
      covered = covered || Shown(gsm()->layerReady);
      return StagePlaying();
    });
    EXPECT_FALSE(covered);
    EXPECT_NEAR(playAt - placed, 2.1, 4 * kFrame);
    EXPECT_FALSE(Shown(gsm()->layerReady));
  }
}

TEST_F(GameSceneTest, TutorialOnClassicLevelOneBlocksThenAcceptsOnlyTheExpectedSide) {
  Play(1);
  TutorialManager* tutorial = TutorialManager::instance;
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->tutorialStep, (std::vector<int>{1, 0}));
  EXPECT_TRUE(piece()->_tutorial);
  EXPECT_TRUE(tutorial->tuorialLayer->activeInHierarchy());
  const double start = now();

  Swipe(1);  // right, the expected side, while the first hand shows
  EXPECT_EQ(board()->currentFloor, 0);
  EXPECT_FALSE(piece()->_onMove);
  ASSERT_TRUE(RunUntil([&] { return now() >= start + 2.0 + kFrame; }));
  Swipe(1);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  EXPECT_EQ(board()->currentFloor, kJunctionCell);

  // At the junction the second demonstration blocks again; afterwards the open side
  // the step does not expect (right) is refused and the expected one (up) is taken.
  const double second = now();
  Swipe(0);
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
  ASSERT_TRUE(RunUntil([&] { return now() >= second + 2.0 + kFrame; }));
  Swipe(1);
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
  EXPECT_FALSE(piece()->_onMove);
  Swipe(0);
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Clear; }));
  EXPECT_EQ(store->GetInt("Maze_1", 0), 3);
}

TEST_F(GameSceneTest, DarkLevelOneHasNoTutorialAndShowsTheMask) {
  Play(1, 1);
  EXPECT_EQ(gsm()->gameModeName, "Maze_Dark_");
  EXPECT_EQ(gsm()->modeTitleText->text, "DARK");
  EXPECT_FALSE(piece()->_tutorial);
  EXPECT_FALSE(TutorialManager::instance->tuorialLayer->activeInHierarchy());
  ASSERT_TRUE(gsm()->darkMaskObj);
  EXPECT_TRUE(Shown(gsm()->darkMaskObj));
  Swipe(1);  // accepted at once
  EXPECT_TRUE(piece()->_onMove || board()->currentFloor == kJunctionCell);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  Swipe(0);
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Clear; }));
  EXPECT_EQ(store->GetInt("Maze_Dark_1", 0), 3);
  EXPECT_FALSE(store->HasKey("Maze_1"));
}

// The keyboard plays the stage scene as swipes do: a key towards a wall does nothing,
// keys during a slide and while paused are ignored, and W/A/S/D match the arrows.
TEST_F(GameSceneTest, KeysPlayTheStageSceneAsSwipesDo) {
  Play(2);
  auto press = [this](::Key k) {
    backend().AddKey(engine->frameCount + 1, k);
    engine->RunFrames(1);
  };
  press(::Key::Down);  // the bottom wall
  press(::Key::Left);  // the left wall
  EXPECT_FALSE(piece()->_onMove);
  EXPECT_EQ(board()->currentFloor, 0);
  press(::Key::D);
  ASSERT_TRUE(piece()->_onMove);
  press(::Key::Up);  // mid-slide: ignored, the slide runs on to the junction
  press(::Key::W);
  ASSERT_TRUE(piece()->_onMove);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  gsm()->PauseGame();
  press(::Key::Up);
  press(::Key::W);
  EXPECT_FALSE(piece()->_onMove);
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
  gsm()->HideGamePause();
  press(::Key::W);
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Clear; }));
  EXPECT_EQ(board()->currentFloor, kJunctionGoal);
}

TEST_F(GameSceneTest, ClassicLevelTwoHasNoTutorial) {
  Play(2);
  EXPECT_FALSE(piece()->_tutorial);
  EXPECT_FALSE(TutorialManager::instance->tuorialLayer->activeInHierarchy());
  Swipe(1);  // taken at once: no demonstration holds it back
  EXPECT_TRUE(piece()->_onMove || board()->currentFloor == kJunctionCell);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
  EXPECT_EQ(TutorialManager::instance->_num, 0);
}

// A pause and resume during a slide writes Wait while the piece still moves. The slide's
// end must still bring it to rest: the arrows show and the tutorial goes on to its next
// step, which then takes its swipe.
TEST_F(GameSceneTest, WaitWrittenMidSlideStillEndsTheSlideAndAdvancesTheTutorial) {
  Play(1);
  TutorialManager* tutorial = TutorialManager::instance;
  ASSERT_TRUE(RunUntil([&] { return !tutorial->IsAniPlay; }, 200));
  Swipe(1);
  ASSERT_TRUE(piece()->_onMove);
  gsm()->PauseGame();
  gsm()->HideGamePause();
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::Wait);
  ASSERT_TRUE(piece()->_onMove);
  ASSERT_TRUE(RunUntil([this] { return !piece()->_onMove; }));
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
  EXPECT_TRUE(piece()->_dirArrowGroup->activeSelf());
  EXPECT_EQ(tutorial->_num, 1);
  EXPECT_TRUE(tutorial->IsAniPlay);
  ASSERT_TRUE(RunUntil([&] { return !tutorial->IsAniPlay; }, 200));
  Swipe(0);
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Clear; }));
}

// A stored mode the game does not have plays the nearest series and is written back, as
// every number read out of its range is.
TEST_F(GameSceneTest, AStoredModeOutOfRangePlaysTheNearestSeriesAndIsWrittenBack) {
  const struct {
    int stored, plays;
    const char* prefix;
  } cases[] = {{5, 1, "Maze_Dark_"}, {-1, 0, "Maze_"}, {2, 1, "Maze_Dark_"}};
  for (const auto& c : cases) {
    OpenStage(2, c.stored);
    engine->Step();
    EXPECT_EQ(gsm()->gameModeFlag, c.plays) << c.stored;
    EXPECT_EQ(gsm()->gameModeName, c.prefix) << c.stored;
    EXPECT_EQ(store->GetInt("ModeType", 99), c.plays) << c.stored;
  }
}

// The stage controller sets the 60 fps target whatever it was; the time controller
// leaves the target as it finds it.
TEST_F(GameSceneTest, OnlyTheStageControllerSetsTheFrameRateTarget) {
  WriteTimeMap(0, JunctionMap());
  Application::SetTargetFrameRate(30);
  OpenTime(0);
  engine->Step();
  EXPECT_EQ(Application::targetFrameRate(), 30);
  OpenStage(2);
  engine->Step();
  EXPECT_EQ(Application::targetFrameRate(), 60);
  Application::SetTargetFrameRate(45);
  OpenTime(0);
  engine->Step();
  EXPECT_EQ(Application::targetFrameRate(), 45);
}

TEST_F(GameSceneTest, ClockCountsDownAndTheGaugeStepsGreyAtTheirThresholds) {
  Play(2);
  EXPECT_FLOAT_EQ(gsm()->mazeGameTime, 80);
  engine->RunFrames(30);
  EXPECT_NEAR(gsm()->mazeGameTime, 79.5f, 1e-3f);
  EXPECT_EQ(gsm()->playTimeText->text, "79");
  EXPECT_FLOAT_EQ(gsm()->processTimeBar->value(), gsm()->mazeGameTime);
  EXPECT_FALSE(GaugeGrey(0));

  // Each case starts from white icons and a hidden warning; the icons are coloured from
  // the remaining time before the frame's step.
  const struct {
    float left;
    bool grey0, grey1, warning;
  } cases[] = {
      {60.0f, false, false, false}, {59.99f, true, false, false}, {40.0f, true, false, false},
      {39.99f, true, true, false},  {15.01f, true, true, false},  {15.0f, true, true, true},
  };
  for (const auto& c : cases) {
    for (auto& icon : gsm()->_iconTimeGaugeStep) icon->color = Color::White();
    gsm()->timeWarningImg->SetActive(false);
    gsm()->mazeGameTime = c.left;
    engine->Step();
    EXPECT_EQ(GaugeGrey(0), c.grey0) << c.left;
    EXPECT_EQ(GaugeGrey(1), c.grey1) << c.left;
    EXPECT_FALSE(GaugeGrey(2)) << c.left;
    EXPECT_EQ(gsm()->timeWarningImg->activeSelf(), c.warning) << c.left;
  }
  // Half a second left shows 0.
  gsm()->mazeGameTime = 0.5f + static_cast<float>(kFrame);
  engine->Step();
  EXPECT_EQ(gsm()->playTimeText->text, "0");
  EXPECT_EQ(gsm()->_gameState, GS::Play);
}

TEST_F(GameSceneTest, TimeOutFailsInTheSameFrameWithAnInterstitialAndWritesNothing) {
  AudioCapture sounds;
  store->SetInt("Maze_3", -1);
  Play(2);
  gsm()->mazeGameTime = 0.01f;
  engine->Step();
  EXPECT_EQ(gsm()->mazeGameTime, 0.0f);
  EXPECT_EQ(gsm()->_gameState, GS::Fail);
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::GameOver);
  EXPECT_TRUE(Shown(gsm()->layerResultFail));
  EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::Interstitial);
  EXPECT_EQ(sounds.Count("fail"), 1);
  EXPECT_FALSE(store->HasKey("Maze_2"));
  EXPECT_EQ(store->GetInt("Maze_3", 0), -1);

  // A goal after the fail counts for nothing; retry plays the same level again.
  gsm()->CompleteGame();
  EXPECT_EQ(gsm()->_gameState, GS::Fail);
  ASSERT_TRUE(CloseAdvert());
  const GameSceneManager* failed = gsm();
  Tap("Canvas/LayerResultFail/Buttons/Bn_Retry");
  ASSERT_TRUE(RunUntil([&] { return gsm() != nullptr && gsm() != failed && gsm()->mazeLevelId != 0; }, 5));
  EXPECT_EQ(gsm()->mazeLevelId, 2);
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  EXPECT_FLOAT_EQ(gsm()->mazeGameTime, 80);
}

TEST_F(GameSceneTest, PauseStopsClockAndSwipesUntilResumed) {
  Play(2);
  gsm()->PauseGame();
  gsm()->HideGamePause();  // straight back: nothing is left over
  Tap("Canvas/LayerMain/Bn_ShowExit");
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(Shown(gsm()->layerPause));
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::Ready);
  const float left = gsm()->mazeGameTime;
  engine->RunFrames(90);
  Swipe(1);
  EXPECT_EQ(gsm()->mazeGameTime, left);
  EXPECT_EQ(board()->currentFloor, 0);
  gsm()->PauseGame();  // already paused: nothing changes
  EXPECT_TRUE(Shown(gsm()->layerPause));

  Tap("Canvas/LayerPause/Panel/Bn_Continue");
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Shown(gsm()->layerPause));
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::Wait);
  const float resumed = gsm()->mazeGameTime;  // the clock goes on from where it stood
  EXPECT_LE(resumed, left);
  EXPECT_GE(resumed, left - 2 * kFrame - 1e-4);
  engine->RunFrames(30);
  EXPECT_NEAR(gsm()->mazeGameTime, resumed - 30 * kFrame, 1e-3);
  Swipe(1);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
}

TEST_F(GameSceneTest, PauseDuringTheStartSequenceDoesNothing) {
  OpenStage(2);
  engine->RunFrames(40);
  gsm()->PauseGame();
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Shown(gsm()->layerPause));
}

TEST_F(GameSceneTest, ClearingBySwipesScoresRevealsStarsAndGoesToTheNextLevel) {
  AudioCapture sounds;
  store->SetInt("Maze_4", -1);
  Play(3);
  Swipe(1);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  Swipe(0);
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Clear; }));
  const double clearedAt = now();
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::GameOver);
  EXPECT_EQ(store->GetInt("Maze_3", 0), 3);
  EXPECT_EQ(store->GetInt("Maze_4", 0), 0);
  EXPECT_TRUE(Shown(gsm()->layerResultClear));
  EXPECT_EQ(gsm()->resultPlayTimeText->text.rfind("Clear Time    0:0", 0), 0u) << gsm()->resultPlayTimeText->text;
  EXPECT_EQ(sounds.Count("clear"), 1);

  // Three stars, 0.3 s apart after 0.5 s; the buttons 0.8 s after the last star.
  GameObject* buttons = gsm()->layerResultClear->GetChild(1);
  EXPECT_FALSE(buttons->activeSelf());
  const double buttonsAt = TimeWhen([&] { return buttons->activeSelf(); });
  EXPECT_NEAR(buttonsAt - clearedAt, 2.2, 7 * kFrame);
  for (const auto& star : gsm()->_iconStar) EXPECT_TRUE(star->activeSelf());
  EXPECT_EQ(sounds.Count("star"), 3);
  EXPECT_TRUE(gsm()->btnNext->activeSelf());

  Tap("Canvas/LayerResultClear/Buttons/Bn_Next");
  EXPECT_EQ(store->GetInt("SelectMaze", 0), 4);
  ASSERT_TRUE(RunUntil([this] { return gsm() != nullptr && gsm()->mazeLevelId == 4; }, 5));
}

TEST_F(GameSceneTest, StarsAndUnlocksFollowTheTimeLeft) {
  const struct {
    float left;
    int stored;       // stars of level 7 when it was loaded
    int next;         // level 8 before the clear; 99: absent
    int storedAfter;  // level 7 afterwards
    std::string nextAfter;
    int starsShown;
  } cases[] = {
      {60.0f, 0, -1, 3, "0", 3}, {59.99f, 0, -1, 2, "0", 2}, {40.0f, 0, 2, 2, "2", 2},        {39.99f, 0, 0, 1, "0", 1},
      {30.0f, 2, -1, 2, "0", 1}, {70.0f, 2, 3, 3, "3", 3},   {50.0f, -1, 99, 2, "absent", 2},
  };
  for (const auto& c : cases) {
    store->SetInt("Maze_7", c.stored);
    if (c.next == 99) {
      // A key never written reads 0 and is left alone: use a level whose next has none.
      WriteStageMap(11, JunctionMap());
      store->SetInt("Maze_11", c.stored);
      Play(11);
      ClearWithTimeLeft(c.left);
      EXPECT_EQ(store->GetInt("Maze_11", 0), c.storedAfter) << c.left;
      EXPECT_EQ(Key("Maze_12"), c.nextAfter) << c.left;
    } else {
      store->SetInt("Maze_8", c.next);
      Play(7);
      ClearWithTimeLeft(c.left);
      EXPECT_EQ(store->GetInt("Maze_7", 0), c.storedAfter) << c.left;
      EXPECT_EQ(Key("Maze_8"), c.nextAfter) << c.left;
    }
    EXPECT_EQ(gsm()->resultPlayTimeText->text, "Clear Time    " + StageRules::FloatToTime(80 - c.left));
    ASSERT_TRUE(RunUntil([this] { return gsm()->layerResultClear->GetChild(1)->activeSelf(); }, 200));
    int shown = 0;
    for (const auto& star : gsm()->_iconStar) shown += star->activeSelf();
    EXPECT_EQ(shown, c.starsShown) << c.left;
    // A second goal does not count again.
    gsm()->CompleteGame();
    EXPECT_EQ(gsm()->_gameState, GS::Clear);
  }
}

TEST_F(GameSceneTest, LastLevelHidesNextAndStillUnlocksTheKeyAfterIt) {
  store->SetInt("Maze_1001", -1);
  Play(1000);
  ClearWithTimeLeft(70);
  EXPECT_FALSE(gsm()->btnNext->activeSelf());
  EXPECT_EQ(store->GetInt("Maze_1001", 5), 0);
  ASSERT_TRUE(CloseAdvert());  // level 1000 shows an interstitial, which pauses the game

  // A level above the last one plays the last one and is written back.
  store->SetInt("SelectMaze", 1001);
  ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
  engine->Step();
  EXPECT_EQ(gsm()->mazeLevelId, 1000);
  EXPECT_EQ(store->GetInt("SelectMaze", 0), 1000);
}

// The clear panel's buttons sit centred under it, with NEXT and without it (last level).
TEST_F(GameSceneTest, ClearButtonsAreCentredWithOrWithoutNext) {
  for (int level : {7, 1000}) {
    SCOPED_TRACE(level);
    Play(level);
    ClearWithTimeLeft(70);
    GameObject* row = gsm()->layerResultClear->GetChild(1);
    if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
    ASSERT_TRUE(RunUntil([&] { return row->activeSelf(); }, 200));
    engine->Step();
    auto extent = [](GameObject* o) {
      Vec2 c[4];
      o->GetComponent<RectTransform>()->GetWorldCorners(c);
      return std::pair<float, float>{c[0].x, c[2].x};
    };
    const auto panel = extent(gsm()->layerResultClear->GetChild(0));
    std::vector<std::pair<float, float>> shown;
    for (int i = 0; i < row->childCount(); ++i)
      if (row->GetChild(i)->activeSelf()) shown.push_back(extent(row->GetChild(i)));
    ASSERT_EQ(shown.size(), level == 1000 ? 2u : 3u);
    // The buttons, end to end, are centred under the panel.
    EXPECT_NEAR(shown.front().first + shown.back().second, panel.first + panel.second, 1.0f);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].second, shown[i].first);
  }
}

// The tutorial's caption and hands are not drawn while a panel is up (they would show
// through the dimmed screen and between the panel's buttons), and come back after.
TEST_F(GameSceneTest, TheTutorialCaptionNeverShowsThroughAPanel) {
  Play(1);
  auto captionDrawn = [this] {
    engine->Step();
    DrawList list;
    list.Reset(backend().ScreenSize(), Color::Black());
    DrawUi(list, backend().ScreenSize());
    for (const TextItem& t : list.texts)
      if (t.text == "Swipe the way the hand shows" && t.color.a > 0) return true;
    return false;
  };
  EXPECT_TRUE(captionDrawn());
  gsm()->PauseGame();
  EXPECT_FALSE(captionDrawn());
  gsm()->HideGamePause();
  EXPECT_TRUE(captionDrawn());
  ClearWithTimeLeft(70);
  EXPECT_FALSE(captionDrawn());
  ASSERT_TRUE(RunUntil([this] { return gsm()->layerResultClear->GetChild(1)->activeSelf(); }, 200));
  EXPECT_FALSE(captionDrawn());
  EXPECT_TRUE(TutorialManager::instance->tuorialLayer->activeInHierarchy());  // still shown, only covered
}

TEST_F(GameSceneTest, FishRewardsFollowTheStageTableOfTheMode) {
  // Classic 7 and dark 8 carry a reward; dark 7 does not; level 9 has no row at all.
  flatbuffers::FlatBufferBuilder fbb;
  std::vector<flatbuffers::Offset<GameTable::TableStage>> classic{GameTable::CreateTableStage(fbb, 7, 3, 1.5f, true),
                                                                  GameTable::CreateTableStage(fbb, 8, 0, 0, false)};
  std::vector<flatbuffers::Offset<GameTable::TableDarkStage>> dark{GameTable::CreateTableDarkStage(fbb, 7, 0, 0, false),
                                                                   GameTable::CreateTableDarkStage(fbb, 8, 2, 1, true)};
  fbb.Finish(GameTable::CreateTableAll(fbb, fbb.CreateVector(classic), fbb.CreateVector(dark)));
  const std::vector<uint8_t> table(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());

  const struct {
    int level, mode;
    const char* key;
    const char* after;
  } cases[] = {
      {7, 0, "Maze_Fish_7", "1"},           {7, 0, "Maze_Fish_7", "1"},  // a second clear keeps it
      {7, 1, "Maze_Dark_Fish_7", "absent"}, {8, 1, "Maze_Dark_Fish_8", "1"},
      {8, 0, "Maze_Fish_8", "absent"},      {9, 0, "Maze_Fish_9", "absent"},
  };
  for (const auto& c : cases) {
    Play(c.level, c.mode);
    ASSERT_TRUE(TableReader::instance->LoadFromBytes(table));
    ClearWithTimeLeft(50);
    EXPECT_EQ(Key(c.key), c.after) << c.key;
  }
  // Neither mode wrote the other's reward.
  EXPECT_FALSE(store->HasKey("Maze_Fish_9"));
}

TEST_F(GameSceneTest, RatePromptAndInterstitialsAtTheirLevels) {
  const struct {
    int level, hasRate;
    bool prompt, advert;
  } cases[] = {
      {25, 0, false, false}, {30, 0, true, false}, {35, 0, false, true}, {60, 0, true, true}, {60, 1, false, true}};
  for (const auto& c : cases) {
    store->SetInt("hasRate", c.hasRate);
    Play(c.level);
    ASSERT_TRUE(RunUntil(
        [this] { return AdMobManager::instance->interstitial && AdMobManager::instance->interstitial->IsLoaded(); },
        30));
    const int before = prompt.shows;
    ClearWithTimeLeft(65);
    EXPECT_EQ(prompt.shows - before, c.prompt ? 1 : 0) << c.level;
    EXPECT_EQ(ads->screen().fullScreen == LocalAdsScreen::FullScreen::Interstitial, c.advert) << c.level;
    if (c.advert) {
      ASSERT_TRUE(CloseAdvert());
    }
  }
}

TEST_F(GameSceneTest, GoalInTheMiddleOfACorridorEndsTheSlideThere) {
  WriteStageMap(5, CorridorMap());
  Play(5);
  Swipe(1);
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Clear; }, 120));
  EXPECT_FLOAT_EQ(gsm()->_player->transform().position().x, 0.5f);  // cell 3 of 7: x = 3 - 3 + 0.5
  EXPECT_FALSE(piece()->_onMove);
}

TEST_F(GameSceneTest, ClassicHintShowsTheLineSteadyThenPulsingThenHidesIt) {
  store->SetInt("Hint", 3);
  Play(2);
  gsm()->_hintLineColor = {0.1f, 0.9f, 0.3f, 0.8f};
  EXPECT_EQ(gsm()->hintNumText->text, "3");
  GameObject* line = gsm()->_hintLine->gameObject();
  EXPECT_FALSE(line->activeSelf());
  Tap("Canvas/LayerMain/Bn_Hint");
  const double pressed = now();
  EXPECT_EQ(store->GetInt("Hint", 0), 2);
  EXPECT_EQ(gsm()->hintNumText->text, "2");
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  EXPECT_TRUE(line->activeSelf());
  LineRenderAlpha* fade = line->GetComponent<LineRenderAlpha>();
  ASSERT_NE(fade, nullptr);
  EXPECT_FALSE(fade->_onAction);
  ASSERT_NE(line->GetComponent<LineRenderer>(), nullptr);
  EXPECT_EQ(line->GetComponent<LineRenderer>()->startColor, gsm()->_hintLineColor);  // the controller's hint colour
  const float clock = gsm()->mazeGameTime;

  Tap("Canvas/LayerMain/Bn_Hint");  // while it shows: ignored, costs nothing
  EXPECT_EQ(store->GetInt("Hint", 0), 2);
  const double pulseAt = TimeWhen([&] { return fade->_onAction; }, 400);
  EXPECT_NEAR(pulseAt - pressed, 5.0, 3 * kFrame);
  EXPECT_LT(gsm()->mazeGameTime, clock - 4.9f);  // the clock ran on meanwhile
  const double hiddenAt = TimeWhen([&] { return !line->activeSelf(); }, 500);
  EXPECT_NEAR(hiddenAt - pressed, 11.0, 4 * kFrame);
  EXPECT_FALSE(gsm()->useHint);
  Tap("Canvas/LayerMain/Bn_Hint");
  EXPECT_EQ(store->GetInt("Hint", 0), 1);
}

TEST_F(GameSceneTest, HintWaitsStretchWhilePaused) {
  store->SetInt("Hint", 1);
  Play(2);
  gsm()->ShowTipsHint();
  const double pressed = now();
  gsm()->PauseGame();
  engine->RunFrames(120);  // 2 s of real frames at time scale 0
  gsm()->HideGamePause();
  LineRenderAlpha* fade = gsm()->_hintLine->gameObject()->GetComponent<LineRenderAlpha>();
  const double pulseAt = TimeWhen([&] { return fade->_onAction; }, 500);
  EXPECT_NEAR(pulseAt - pressed, 5.0, 3 * kFrame);  // game time: the pause does not count
  EXPECT_GT(engine->unscaledTime, pulseAt + 1.9);
}

TEST_F(GameSceneTest, DarkHintsWidenTheMask) {
  store->SetInt("Hint", 3);
  Play(2, 1);
  const Vec3 scale = gsm()->darkMaskObj->transform().localScale;
  gsm()->ShowTipsHint();
  gsm()->ShowTipsHint();
  EXPECT_EQ(store->GetInt("Hint", 0), 1);
  const Vec3 grown = gsm()->darkMaskObj->transform().localScale;
  EXPECT_FLOAT_EQ(grown.x, scale.x + 2);
  EXPECT_FLOAT_EQ(grown.z, scale.z + 2);
  EXPECT_FALSE(gsm()->useHint);
  EXPECT_FALSE(gsm()->_hintLine->gameObject()->activeSelf());
  EXPECT_EQ(gsm()->_gameState, GS::Play);
}

TEST_F(GameSceneTest, HintRequestsOutsidePlayCostNothing) {
  store->SetInt("Hint", 2);
  OpenStage(2);
  engine->RunFrames(20);
  gsm()->ShowTipsHint();  // during the start sequence
  EXPECT_EQ(store->GetInt("Hint", 0), 2);
  store->SetInt("Hint", 0);
  gsm()->UpdateHintNum();
  gsm()->ShowTipsHint();  // none left, not playing: no panel either
  EXPECT_FALSE(Shown(gsm()->layerPanelTip));
  gsm()->HideRewardResultUI();  // not paused: grants nothing
  EXPECT_EQ(store->GetInt("Hint", 0), 0);
}

TEST_F(GameSceneTest, RewardedVideoTurnsNoHintsIntoTwoAndShowsOneAtOnce) {
  store->SetInt("Hint", 0);
  Play(2);
  ASSERT_TRUE(RunUntil([] { return AdMobManager::instance->CheckRewardState(); }, 30));
  Tap("Canvas/LayerMain/Bn_Hint");
  EXPECT_TRUE(Shown(gsm()->layerPanelTip));
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  const float clock = gsm()->mazeGameTime;
  Swipe(1);
  EXPECT_EQ(board()->currentFloor, 0);
  EXPECT_EQ(gsm()->mazeGameTime, clock);

  EarnRewardedHintsFromThePanel();
  EXPECT_EQ(gsm()->mazeGameTime, clock);

  Tap("Canvas/LayerRewardResult/Panel/Bn_Close_RewardResult");
  EXPECT_EQ(store->GetInt("Hint", 0), 2);
  EXPECT_EQ(gsm()->hintNumText->text, "2");
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::Wait);
  EXPECT_TRUE(gsm()->_hintLine->gameObject()->activeSelf());
  // The free display counts as running: a press meanwhile spends nothing.
  Tap("Canvas/LayerMain/Bn_Hint");
  EXPECT_EQ(store->GetInt("Hint", 0), 2);
}

// In the dark the reward's free hint widens the mask at once (scale 1 to 2) and spends
// nothing: both granted hints stay.
TEST_F(GameSceneTest, RewardedVideoInTheDarkWidensTheMaskAndKeepsBothHints) {
  store->SetInt("Hint", 0);
  Play(2, 1);
  ASSERT_TRUE(gsm()->darkMaskObj);
  EXPECT_EQ(gsm()->darkMaskObj->transform().localScale, Vec3(1, 1, 1));
  ASSERT_TRUE(RunUntil([] { return AdMobManager::instance->CheckRewardState(); }, 30));
  Tap("Canvas/LayerMain/Bn_Hint");
  EarnRewardedHintsFromThePanel();
  Tap("Canvas/LayerRewardResult/Panel/Bn_Close_RewardResult");
  EXPECT_EQ(store->GetInt("Hint", 0), 2);
  EXPECT_EQ(gsm()->hintNumText->text, "2");
  EXPECT_EQ(gsm()->darkMaskObj->transform().localScale, Vec3(2, 2, 2));
  EXPECT_FALSE(gsm()->useHint);
  EXPECT_FALSE(gsm()->_hintLine->gameObject()->activeSelf());
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::Wait);
  // The next hint is spent as any other.
  Tap("Canvas/LayerMain/Bn_Hint");
  EXPECT_EQ(store->GetInt("Hint", 0), 1);
  EXPECT_EQ(gsm()->darkMaskObj->transform().localScale, Vec3(3, 3, 3));
}

// A hint count below zero in the store (never written by the game) is no hints: the badge
// says 0, the store is mended, and the no-hints panel answers the button.
TEST_F(GameSceneTest, AHintCountBelowZeroIsNoHints) {
  store->SetInt("Hint", -5);
  Play(2);
  EXPECT_EQ(gsm()->hintNumText->text, "0");
  EXPECT_EQ(store->GetInt("Hint", 9), 0);
  Tap("Canvas/LayerMain/Bn_Hint");
  EXPECT_TRUE(Shown(gsm()->layerPanelTip));
}

// Every tenth level cleared for the first time, over both series, earns a hint with a
// toast on the clear; a replayed level counts nothing. The no-hints panel says how far
// the next one is.
TEST_F(GameSceneTest, EveryTenthFirstClearEarnsAHintAndThePanelSaysHowFar) {
  store->SetInt("Hint", 0);
  store->SetInt("FirstClears", 8);
  const struct {
    int level, mode;
    int firstClears, hints;
    bool toast;
  } clears[] = {
      {2, Progress::kClassic, 9, 0, false},
      {2, Progress::kDark, 10, 1, true},
      {2, Progress::kDark, 10, 1, false},  // cleared before
      {3, Progress::kClassic, 11, 1, false},
  };
  for (const auto& c : clears) {
    SCOPED_TRACE(std::to_string(c.level) + " mode " + std::to_string(c.mode));
    Play(c.level, c.mode);
    ClearWithTimeLeft(70);
    ASSERT_EQ(gsm()->_gameState, GS::Clear);
    EXPECT_EQ(store->GetInt("FirstClears", -1), c.firstClears);
    EXPECT_EQ(store->GetInt("Hint", -1), c.hints);
    EXPECT_EQ(gsm()->hintNumText->text, std::to_string(c.hints));
    EXPECT_EQ(Shown(gsm()->resultToast), c.toast);
  }

  const struct {
    int firstClears;
    const char* says;
  } panels[] = {{11, "Free hint in 9 more new clears"},
                {19, "Free hint at your next new clear"},
                {20, "Free hint in 10 more new clears"}};
  for (const auto& p : panels) {
    store->SetInt("Hint", 0);
    store->SetInt("FirstClears", p.firstClears);
    Play(4);
    gsm()->ShowTipsHint();
    ASSERT_TRUE(Shown(gsm()->layerPanelTip));
    EXPECT_EQ(gsm()->nextHintText->text, p.says);
  }
}

TEST_F(GameSceneTest, NoHintsPanelClosesBackToPlay) {
  store->SetInt("Hint", 0);
  Play(2);
  Tap("Canvas/LayerMain/Bn_Hint");
  ASSERT_TRUE(Shown(gsm()->layerPanelTip));
  Tap("Canvas/LayerPanelTip/Panel/Bn_Close_PanelTip");
  EXPECT_FALSE(Shown(gsm()->layerPanelTip));
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  Swipe(1);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  EXPECT_EQ(board()->currentFloor, kJunctionCell);
}

// The no-hints panel offers a video only when one can be shown; otherwise it says so,
// and CLOSE or the back key takes the player back to the level.
TEST_F(GameSceneTest, TheNoHintsPanelPromisesAVideoOnlyWhenOneCanBeShown) {
  LocalAdsConfig noFill = LocalAdsConfig::Instant();
  noFill.fillRate = 0;
  const struct {
    const char* name;
    std::shared_ptr<LocalAdvertisingSdk> sdk;
    bool video;
  } cases[] = {
      {"a video ready", LocalAdvertisingSdk::Create(LocalAdsConfig::Instant()), true},
      {"adverts off", nullptr, false},
      {"no network", LocalAdvertisingSdk::Create(LocalAdsConfig::Offline()), false},
      {"no fill", LocalAdvertisingSdk::Create(noFill), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ads = c.sdk;
    ads::AdvertisingSdk::SetCurrent(ads.get());
    store->SetInt("Hint", 0);
    // A second visit finds the first visit's video loaded (or its loads answered).
    Play(2);
    engine->RunFrames(60);
    Play(2);
    Tap("Canvas/LayerMain/Bn_Hint");
    ASSERT_TRUE(Shown(gsm()->layerPanelTip));
    EXPECT_EQ(FindShown("Canvas/LayerPanelTip/Panel/Bn_RewardVideo") != nullptr, c.video);
    const std::string said = FindShown("Canvas/LayerPanelTip/Panel/Text")->GetComponent<Text>()->text;
    EXPECT_EQ(said,
              c.video ? "Watch a short video\nto get 2 hints." : "No video can be shown now.\nPlease try again later.");
    EXPECT_NE(FindShown("Canvas/LayerPanelTip/Panel/Bn_Close_PanelTip"), nullptr);
    backend().AddKey(engine->frameCount + 1, Key::Escape);
    engine->RunFrames(3);
    EXPECT_FALSE(Shown(gsm()->layerPanelTip));
    EXPECT_EQ(gsm()->_gameState, GS::Play);
  }
}

TEST_F(GameSceneTest, AMapThatDoesNotLoadSaysSoAndOffersAWayOut) {
  LogCapture log;
  OpenStage(999);
  engine->RunFrames(200);
  EXPECT_TRUE(Shown(gsm()->layerLoadError));
  EXPECT_NE(gsm()->loadErrorText->text.find("MazeData/Maze_999"), std::string::npos) << gsm()->loadErrorText->text;
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  EXPECT_FLOAT_EQ(gsm()->mazeGameTime, 80);
  // The way out leads to the home screen.
  Tap("Canvas/LayerLoadError/Panel/Bn_Home");
  EXPECT_EQ(SceneManager::activeSceneName(), "HomeScene");
  EXPECT_NE(HomeSceneManager::instance, nullptr);
  EXPECT_FALSE(engine->quitRequested());
}

TEST_F(GameSceneTest, HomeGoesToTheHomeSceneWhenThereIsOne) {
  engine->RegisterScene("HomeScene", [](Scene&) { NewObject("Home"); });
  OpenStage(999);
  engine->RunFrames(70);  // the loading overlay covers the first second
  Tap("Canvas/LayerLoadError/Panel/Bn_Home");
  EXPECT_EQ(SceneManager::activeSceneName(), "HomeScene");
  EXPECT_FALSE(engine->quitRequested());
}

TEST_F(GameSceneTest, SoundSwitchIsStoredAndSilencesTheClips) {
  OpenStage(2);
  engine->RunFrames(70);
  EXPECT_EQ(store->GetString("Sfx", ""), "True");
  EXPECT_TRUE(gsm()->toggleSound->isOn());
  EXPECT_EQ(gsm()->soundAudio->volume, 1.0f);
  Tap("Canvas/LayerMain/Tg_Sound");
  EXPECT_FALSE(gsm()->toggleSound->isOn());
  EXPECT_EQ(store->GetString("Sfx", ""), "False");
  EXPECT_EQ(gsm()->soundAudio->volume, 0.0f);
  AudioCapture sounds;
  gsm()->PlaySound(1);
  EXPECT_EQ(sounds.plays().size(), 0u);

  // The next visit starts with the switch off.
  ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
  engine->Step();
  EXPECT_FALSE(gsm()->toggleSound->isOn());
  EXPECT_EQ(gsm()->soundAudio->volume, 0.0f);
}

}  // namespace

namespace {
TEST_F(GameSceneTest, ControllersLeaveNoInstanceBehindWhenTheirSceneGoes) {
  OpenStage(2);
  engine->Step();
  ASSERT_NE(GameSceneManager::instance, nullptr);
  // The builder connected the controller to the board and the piece to the controller.
  EXPECT_EQ(board()->onStageMapReady.listenerCount(), 1);
  EXPECT_EQ(board()->onTimeMapReady.listenerCount(), 0);
  EXPECT_EQ(piece()->stageController.get(), gsm()->gameObject());
  ASSERT_TRUE(engine->LoadSceneNow("Demo"));
  engine->Step();
  EXPECT_EQ(GameSceneManager::instance, nullptr);
  EXPECT_EQ(LoadMaze::instance, nullptr);
  EXPECT_EQ(PlayerSliding::instance, nullptr);

  WriteTimeMap(0, JunctionMap());
  OpenTime(0);
  engine->Step();
  ASSERT_NE(TimeSceneManager::instance, nullptr);
  EXPECT_EQ(board()->onTimeMapReady.listenerCount(), 1);
  EXPECT_EQ(board()->onStageMapReady.listenerCount(), 0);
  EXPECT_EQ(piece()->timeController.get(), tsm()->gameObject());
  ASSERT_TRUE(engine->LoadSceneNow("Demo"));
  engine->Step();
  EXPECT_EQ(TimeSceneManager::instance, nullptr);
  EXPECT_EQ(LoadMaze::instance, nullptr);
}
}  // namespace
