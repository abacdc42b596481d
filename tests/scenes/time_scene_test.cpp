// The time scene played headless: the clock and its start, goals before it, best
// times, the maze rotation, pause and the way home.
#include "home/home_scene_manager.h"
#include "platform/audio/audio_source.h"
#include "testing/scene_fixture.h"

namespace {
using TS = TimeSceneManager::GameState;
constexpr double kFrame = 1.0 / 60.0;

class TimeSceneTest : public PlayingSceneTest {
 protected:
  TimeSceneTest() {
    for (int maze : {0, 1, 2, 3, 29, 30}) WriteTimeMap(maze, JunctionMap());
  }
  // A stand-in home scene that counts how often it is built.
  const int& StubHome() {
    engine->RegisterScene("HomeScene", [this](Scene&) {
      ++homeBuilds_;
      NewObject("Home");
    });
    return homeBuilds_;
  }
  void Play(int maze) {
    OpenTime(maze);
    ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400)) << "maze " << maze << " never started";
  }

 private:
  int homeBuilds_ = 0;
};

TEST_F(TimeSceneTest, ClockStartsASecondAfterTheBoardAndCountsUp) {
  AudioCapture sounds;
  OpenTime(1);
  EXPECT_EQ(tsm()->timeBestTimeText->text, "0:00");
  const double built = TimeWhen([this] { return board()->IsLoadFinish; });
  ASSERT_GT(built, 0);
  EXPECT_EQ(tsm()->timeMzeId, 1);
  const double playAt = TimeWhen([this] { return TimePlaying(); });
  EXPECT_GE(playAt - built, 1.0 - 1e-6);
  EXPECT_LE(playAt - built, 1.0 + 3 * kFrame);
  EXPECT_TRUE(tsm()->_player->GetChild(0)->activeSelf());
  EXPECT_TRUE(tsm()->_goal->GetChild(0)->activeSelf());
  // The second routine shows the banner once more and takes it away at 2.3 s.
  const double bannerGone = TimeWhen([this] { return !Shown(tsm()->timeLayerReady); }, 200);
  EXPECT_NEAR(bannerGone - built, 2.3, 5 * kFrame);
  EXPECT_EQ(sounds.Count("ready"), 1);

  const float t0 = tsm()->userGameTime;
  engine->RunFrames(60);
  EXPECT_NEAR(tsm()->userGameTime - t0, 1.0f, 1e-3f);
  EXPECT_EQ(tsm()->timePlayTimeText->text, StageRules::FloatToTime(tsm()->userGameTime));
}

TEST_F(TimeSceneTest, AGoalBeforeTheClockStartsDoesNotCount) {
  WriteTimeMap(2, CorridorMap());
  OpenTime(2);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }, 120));  // placed 0.2 s after the board
  EXPECT_EQ(tsm()->_gameState, TS::Ready);
  Swipe(1);  // towards the goal, before the clock runs
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }, 60));
  EXPECT_EQ(tsm()->_gameState, TS::Ready);
  EXPECT_FALSE(Shown(tsm()->timeResultComplte));
  // The piece stopped on the goal and stays playable: away and back once the clock runs.
  EXPECT_FLOAT_EQ(piece()->transform().position().x, 0.5f);
  ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 200));
  Swipe(3);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }, 60));
  EXPECT_EQ(tsm()->_gameState, TS::Play);
  Swipe(1);
  ASSERT_TRUE(RunUntil([this] { return tsm()->_gameState == TS::Clear; }, 60));
  EXPECT_GT(tsm()->userGameTime, 0.0f);
  EXPECT_LT(tsm()->userGameTime, 1.5f);
}

TEST_F(TimeSceneTest, ClearShowsTheResultAnInterstitialAndKeepsTheBestTime) {
  const struct {
    float best;  // stored before
    float time;  // the clear time
    float bestAfter;
    bool label;
  } cases[] = {
      {0.0f, 42.5f, 42.5f, true},     // a first clear sets the best
      {30.0f, 30.0f, 30.0f, false},   // equal is not better
      {30.0f, 29.99f, 29.99f, true},  // faster is
      {30.0f, 31.0f, 30.0f, false},
  };
  for (const auto& c : cases) {
    store->SetFloat("TimeModeBest", c.best);
    Play(0);
    ASSERT_TRUE(RunUntil(
        [] { return AdMobManager::instance->interstitial && AdMobManager::instance->interstitial->IsLoaded(); }, 30));
    EXPECT_EQ(tsm()->timeBestTimeText->text, StageRules::FloatToTime(c.best));
    tsm()->userGameTime = c.time;
    tsm()->CompleteTimeGame();
    EXPECT_EQ(tsm()->_gameState, TS::Clear);
    EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::GameOver);
    EXPECT_EQ(tsm()->timeComleteTimeText->text, "Clear Time    " + StageRules::FloatToTime(c.time));
    EXPECT_TRUE(Shown(tsm()->timeResultComplte));
    EXPECT_TRUE(tsm()->timeResultComplte->GetChild(1)->activeSelf());
    EXPECT_FLOAT_EQ(store->GetFloat("TimeModeBest", -1), c.bestAfter) << c.time;
    EXPECT_EQ(Shown(tsm()->timeBestClearText), c.label) << c.time;
    EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::Interstitial);
    // Once over, it stays over: the clock is still and a second goal is ignored.
    const float t = tsm()->userGameTime;
    engine->RunFrames(200);  // past the second start routine's end
    EXPECT_EQ(tsm()->_gameState, TS::Clear);
    EXPECT_EQ(tsm()->userGameTime, t);
    tsm()->CompleteTimeGame();
    EXPECT_FLOAT_EQ(store->GetFloat("TimeModeBest", -1), c.bestAfter);
    ASSERT_TRUE(CloseAdvert());
  }
}

// Each maze keeps its own best beside the overall one: the HUD names the maze and shows
// both bests from the start, the result both after the clear, and the label says which
// best is new (the overall one first).
TEST_F(TimeSceneTest, EachMazeKeepsItsBestBesideTheOverallOne) {
  const struct {
    int maze;
    float time;
    const char* title;
    float mazeBefore, overallBefore;  // as the HUD shows them at the start
    float mazeAfter, overallAfter;
    bool overallLabel, mazeLabel;
  } plays[] = {
      {0, 40.0f, "MAZE 1 / 31", 0, 0, 40.0f, 40.0f, true, false},           // first of all
      {1, 50.0f, "MAZE 2 / 31", 0, 40.0f, 50.0f, 40.0f, false, true},       // first of this maze only
      {1, 55.0f, "MAZE 2 / 31", 50.0f, 40.0f, 50.0f, 40.0f, false, false},  // slower
      {1, 45.0f, "MAZE 2 / 31", 50.0f, 40.0f, 45.0f, 40.0f, false, true},
      {30, 30.0f, "MAZE 31 / 31", 0, 40.0f, 30.0f, 30.0f, true, false},
      {0, 41.0f, "MAZE 1 / 31", 40.0f, 30.0f, 40.0f, 30.0f, false, false},
  };
  for (const auto& p : plays) {
    SCOPED_TRACE(std::to_string(p.maze) + " in " + std::to_string(p.time));
    Play(p.maze);
    EXPECT_EQ(tsm()->timeMazeNumText->text, p.title);
    EXPECT_TRUE(Shown(tsm()->timeMazeNumText->gameObject()));
    EXPECT_EQ(tsm()->timeMazeBestText->text, StageRules::FloatToTime(p.mazeBefore));
    EXPECT_EQ(tsm()->timeBestTimeText->text, StageRules::FloatToTime(p.overallBefore));
    tsm()->userGameTime = p.time;
    tsm()->CompleteTimeGame();
    EXPECT_FLOAT_EQ(store->GetFloat("TimeModeBest_" + std::to_string(p.maze), -1), p.mazeAfter);
    EXPECT_FLOAT_EQ(store->GetFloat("TimeModeBest", -1), p.overallAfter);
    EXPECT_EQ(tsm()->timeResultBestText->text, "MAZE BEST " + StageRules::FloatToTime(p.mazeAfter) + " - OVERALL " +
                                                   StageRules::FloatToTime(p.overallAfter));
    EXPECT_TRUE(Shown(tsm()->timeResultBestText->gameObject()));
    EXPECT_EQ(Shown(tsm()->timeBestClearText), p.overallLabel);
    EXPECT_EQ(Shown(tsm()->timeMazeBestClearText), p.mazeLabel);
    ASSERT_TRUE(CloseAdvert());
  }
  for (int maze : {2, 3, 29}) EXPECT_FALSE(store->HasKey("TimeModeBest_" + std::to_string(maze))) << maze;
}

TEST_F(TimeSceneTest, RestartPlaysTheNextMazeAndWrapsAfterTheLast) {
  const struct { int from, to; } cases[] = {{29, 30}, {30, 0}, {0, 1}};
  for (const auto& c : cases) {
    Play(c.from);
    Tap("Canvas/TimeLayerMain/Bn_ShowExit");
    Tap("Canvas/TimeLayerPause/Panel/Bn_Restart");
    EXPECT_EQ(store->GetInt("TimeModeMaze", -1), c.to);
    ASSERT_TRUE(RunUntil([&] { return tsm() != nullptr && tsm()->timeMzeId == c.to && board()->IsLoadFinish; }, 120))
        << c.from;
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
}

// A maze number that names no time-mode maze plays the nearest one and is written back.
TEST_F(TimeSceneTest, AStoredMazeNumberOutOfRangePlaysTheNearestMaze) {
  for (const auto& [stored, plays] : {std::pair{57, 30}, std::pair{-4, 0}}) {
    store->SetInt("TimeModeMaze", stored);
    ASSERT_TRUE(engine->LoadSceneNow("TimeScene"));
    ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400)) << stored;
    EXPECT_EQ(tsm()->timeMzeId, plays) << stored;
    EXPECT_EQ(store->GetInt("TimeModeMaze", -1), plays) << stored;
  }
}

TEST_F(TimeSceneTest, PauseHoldsTheClockAndSwipes) {
  Play(1);
  Tap("Canvas/TimeLayerMain/Bn_ShowExit");
  EXPECT_EQ(tsm()->_gameState, TS::Pause);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(piece()->_gameState, PlayerSliding::GameState::Ready);
  const float t = tsm()->userGameTime;
  engine->RunFrames(60);
  Swipe(1);
  EXPECT_EQ(tsm()->userGameTime, t);
  EXPECT_EQ(board()->currentFloor, 0);
  Tap("Canvas/TimeLayerPause/Panel/Bn_Continue");
  EXPECT_EQ(tsm()->_gameState, TS::Play);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Swipe(1);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  Swipe(0);
  ASSERT_TRUE(RunUntil([this] { return tsm()->_gameState == TS::Clear; }));
}

TEST_F(TimeSceneTest, HomeUsesTheHomeSceneLoadedInTheBackground) {
  const int& built = StubHome();
  Play(1);
  EXPECT_EQ(built, 1);  // built while the maze was being played, held back
  EXPECT_EQ(SceneManager::activeSceneName(), "TimeScene");
  Tap("Canvas/TimeLayerMain/Bn_ShowExit");
  Tap("Canvas/TimeLayerPause/Panel/Bn_Home");
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 5));
  EXPECT_EQ(built, 1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeSceneTest, EachVisitHoldsOneHomeSceneAndGoesHomeWithIt) {
  const int& built = StubHome();
  Play(0);
  for (int i = 0; i < 3; ++i) {
    tsm()->RestartTimeGame();
    engine->Step();  // the switch happens at the end of this frame
    ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400));
  }
  EXPECT_EQ(tsm()->timeMzeId, 3);
  EXPECT_EQ(built, 4);  // one per visit; a restart drops the held copy of the last visit
  tsm()->GoBackHome();
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 5));
  EXPECT_EQ(built, 4);  // home is the copy this visit built
}

// Home asked for before the background load is ready: the switch waits for the load and
// happens as soon as it reports 0.9, with the one copy it built.
TEST_F(TimeSceneTest, HomeBeforeTheBackgroundLoadIsReadyGoesAsSoonAsItIs) {
  const int& built = StubHome();
  OpenTime(1);
  engine->Step();  // the controller starts and asks for the home scene; built next frame
  ASSERT_EQ(built, 0);
  tsm()->GoBackHome();
  EXPECT_TRUE(tsm()->OnClickReturnHome);
  EXPECT_EQ(SceneManager::activeSceneName(), "TimeScene");
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 5));
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(engine->quitRequested());
}

TEST_F(TimeSceneTest, HomeLandsOnTheHomeScreen) {
  Play(1);
  tsm()->GoBackHome();
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 5));
  EXPECT_NE(HomeSceneManager::instance, nullptr);
  EXPECT_FALSE(engine->quitRequested());
}

}  // namespace
