// The real scenes, headless: a game run (testing/headless_game.h) with a scratch resource
// folder holding small maps written by the test, house adverts that fill at once, a rate
// prompt that counts its showings, and helpers that open scenes, swipe, tap buttons and
// wait for moments.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_scene_manager.h"
#include "game/time_scene_manager.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_script.h"
#include "play/player_sliding.h"
#include "scenes/registry.h"
#include "sdk/local/local_ads.h"
#include "sdk/rate_prompt.h"
#include "services/ad_mob_manager.h"
#include "testing/headless_game.h"
#include "testing/maze_grid.h"

// 7 x 5: from the start (cell 0) right along the bottom row to the junction at cell 3,
// which opens up (to the goal, cell 31, at the top of column 3) and right (a dead end at
// cell 6). Two swipes clear it: right, then up.
inline std::string JunctionMap() {
  Grid g(7, 5);
  g.Route({0, 1, 2, 3, 10, 17, 24, 31}).Route({3, 4, 5, 6});
  return g.Text({0, 1, 2, 3, 10, 17, 24, 31});
}
inline constexpr int kJunctionCell = 3;
inline constexpr int kJunctionGoal = 31;

// 7 x 5: one corridor along the bottom row, cells 0 to 6, with the goal at cell 3 in its
// middle: a swipe right from the start passes over the goal.
inline std::string CorridorMap() {
  Grid g(7, 5);
  g.Route({0, 1, 2, 3, 4, 5, 6});
  return g.Text({0, 1, 2, 3});
}

// The rate prompt of a test: counts how often the game asked for it.
class CountingRatePrompt : public RatePrompt {
 public:
  int shows = 0;
  void ShowRatePrompt() override { ++shows; }
  bool isShowing() const override { return false; }
  bool CloseOnBack() override { return false; }
};

class PlayingSceneTest : public ::testing::Test, public HeadlessGame {
 protected:
  PlayingSceneTest() : oldRoot_(Resources::root()), ads(LocalAdvertisingSdk::Create(LocalAdsConfig::Instant())) {
    std::filesystem::create_directories(dir / "res/MazeData");
    Resources::SetRoot(dir / "res");
    ads::AdvertisingSdk::SetCurrent(ads.get());
    RatePrompt::SetCurrent(&prompt);
    RegisterGameScenes(*engine);
  }
  ~PlayingSceneTest() override {
    EndRun();
    RatePrompt::SetCurrent(nullptr);
    ads::AdvertisingSdk::SetCurrent(nullptr);
    Resources::SetRoot(oldRoot_);
  }

  GameSceneManager* gsm() const { return GameSceneManager::instance; }
  TimeSceneManager* tsm() const { return TimeSceneManager::instance; }
  PlayerSliding* piece() const { return PlayerSliding::instance; }
  LoadMaze* board() const { return LoadMaze::instance; }
  double now() const { return engine->time; }

  void WriteStageMap(int level, const std::string& text) {
    WriteBytes(dir / ("res/MazeData/Maze_" + std::to_string(level) + ".txt"), text + "\n");
  }
  void WriteTimeMap(int maze, const std::string& text) {
    WriteBytes(dir / ("res/MazeData/MazeTimeMode_" + std::to_string(maze) + ".txt"), text + "\n");
  }

  // Opens GameScene on `level` of `mode` (0 classic, 1 dark), as the home scene would.
  void OpenStage(int level, int mode = 0) {
    store->SetInt("SelectMaze", level);
    store->SetInt("ModeType", mode);
    ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
  }
  void OpenTime(int maze) {
    store->SetInt("TimeModeMaze", maze);
    ASSERT_TRUE(engine->LoadSceneNow("TimeScene"));
  }
  // Opens HomeScene and runs past its start-up fade.
  void OpenHome() {
    ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
    engine->RunFrames(40);
  }

  // Plays `lines` as an input script (the game program's --input) whose frame numbers
  // count from now, and runs the `frames` it spans.
  void Script(const std::string& lines, int frames) {
    std::string error;
    auto events = InputScript::Parse(lines, error);
    ASSERT_TRUE(events) << error;
    for (InputEvent& e : *events) e.frame += engine->frameCount;
    InputScriptPlayer player(*engine, std::move(*events));
    engine->RunFrames(frames);
    EXPECT_TRUE(player.finished());
  }

  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600) { return engine->RunUntil(pred, maxFrames); }
  // Game time of the first frame after which `pred` holds; -1 if it never did.
  double TimeWhen(const std::function<bool()>& pred, int maxFrames = 600) {
    return RunUntil(pred, maxFrames) ? now() : -1;
  }
  bool StagePlaying() const { return gsm() != nullptr && gsm()->_gameState == GameSceneManager::GameState::Play; }
  bool TimePlaying() const { return tsm() != nullptr && tsm()->_gameState == TimeSceneManager::GameState::Play; }
  bool PieceResting() const {
    return piece() != nullptr && piece()->_gameState == PlayerSliding::GameState::Wait && !piece()->_onMove;
  }

  // A drag of `pixels` towards `side` low on the screen, clear of every button: down in
  // the next frame, moved in the one after, up in the third.
  void Swipe(int side, float pixels = 60) {
    const Vec2 from{150, 220};
    const Vec2 dir[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const long long f = engine->frameCount;
    backend().AddTouch(f + 1, 0, TouchPhase::Began, from);
    backend().AddTouch(f + 2, 0, TouchPhase::Moved, from + dir[side] * pixels);
    backend().AddTouch(f + 3, 0, TouchPhase::Ended, from + dir[side] * pixels);
    engine->RunFrames(3);
  }

  // Plays `level` of `mode` on JunctionMap, right then up, to its clear card.
  void ClearByPlay(int level, int mode) {
    WriteStageMap(level, JunctionMap());
    OpenStage(level, mode);
    ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
    Swipe(1);
    ASSERT_TRUE(RunUntil([this] { return PieceResting(); }, 400));
    Swipe(0);
    ASSERT_TRUE(RunUntil([this] { return Shown(gsm()->layerResultClear); }, 400));
  }

  // A tap on the middle of a shown button, as a finger would make it.
  void Tap(const std::string& path) {
    GameObject* b = FindShown(path);
    ASSERT_NE(b, nullptr) << path << " is not shown";
    const Vec2 at = b->GetComponent<RectTransform>()->position();
    backend().Tap(engine->frameCount + 1, at, 7);
    engine->RunFrames(2);
  }
  // A shown object by its path from a root of the active scene ("Canvas/LayerPause/...").
  GameObject* FindShown(const std::string& path) const {
    Scene* s = engine->activeScene();
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (int i = 0; s != nullptr && i < s->rootCount(); ++i) {
      GameObject* r = s->GetRoot(i);
      if (r->name != root) continue;
      GameObject* o = slash == std::string::npos ? r : r->FindChild(path.substr(slash + 1));
      return o != nullptr && o->activeInHierarchy() ? o : nullptr;
    }
    return nullptr;
  }
  bool Shown(const Ref<GameObject>& o) const { return o && o->activeInHierarchy(); }
  // Closes the full-screen advert once its close control shows, and lets a frame pass
  // for the screen to clear, as a player's next tap would.
  bool CloseAdvert() {
    if (!RunUntil([this] { return ads->CloseFullScreen(); }, 180)) return false;
    engine->Step();
    return true;
  }

  std::string oldRoot_;
  std::shared_ptr<LocalAdvertisingSdk> ads;
  CountingRatePrompt prompt;
};
