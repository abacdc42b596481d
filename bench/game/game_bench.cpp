// The playing scenes' costs: one headless frame of GameScene on the largest shipped map
// while the piece slides, and how many levels the hint-path bot clears per second of
// CPU, on the slide rule alone and through the whole scene.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/game_scene_manager.h"
#include "game/hint_path_bot.h"
#include "level/board_templates.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/maze_popup.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/draw_list.h"
#include "platform/ui/frame.h"
#include "play/player_sliding.h"
#include "scenes/registry.h"
#include "services/progress.h"
#include "testing/headless_game.h"

namespace {

// The largest shipped boards are 30 x 41; level 999 is one of them.
constexpr int kLargestLevel = 999;

struct GameRun : HeadlessGame {
  GameRun() {
    Debug::SetStderrLevel(LogLevel::Error);
    RegisterGameScenes(*engine);
  }
  bool Open(int level) {
    Progress::Set(Progress::SelectMaze, level, store.get());
    Progress::Set(Progress::ModeType, Progress::kClassic, store.get());
    if (!engine->LoadSceneNow("GameScene")) return false;
    return engine->RunUntil(
        [] {
          return GameSceneManager::instance &&
                 GameSceneManager::instance->_gameState == GameSceneManager::GameState::Play;
        },
        600);
  }
};

void GameSceneFrame(benchmark::State& state, bool draw) {
  GameRun run;
  if (!run.Open(kLargestLevel)) {
    state.SkipWithError("level 999 does not start (no shipped maps?)");
    return;
  }
  // The bot keeps the piece sliding along the solution, swiping again in the frame the
  // piece comes to rest.
  NewObject("Bot")->AddComponent<HintPathPlayer>();
  DrawList frame;
  const Vec2 screen = run.engine->backend().ScreenSize();
  long long moving = 0;
  for (auto _ : state) {
    GameSceneManager* gsm = GameSceneManager::instance;
    if (gsm->_gameState != GameSceneManager::GameState::Play) {
      state.PauseTiming();
      run.Open(kLargestLevel);  // cleared: start over
      NewObject("Bot")->AddComponent<HintPathPlayer>();
      state.ResumeTiming();
      gsm = GameSceneManager::instance;
    }
    gsm->mazeGameTime = 80;  // the clock never runs out here
    run.engine->Step();
    if (draw) BuildFrame(frame, screen);
    moving += PlayerSliding::instance->_onMove ? 1 : 0;
    benchmark::DoNotOptimize(frame.vertices.data());
  }
  state.counters["moving_share"] = static_cast<double>(moving) / static_cast<double>(state.iterations());
  if (draw) state.counters["triangles"] = static_cast<double>(frame.triangleCount());
}

void BM_GameSceneFrameWhileSliding(benchmark::State& state) { GameSceneFrame(state, false); }
BENCHMARK(BM_GameSceneFrameWhileSliding);
// The same frame with its picture built (world and UI into one draw list), as a window
// or a screenshot would.
void BM_GameSceneFrameWhileSlidingWithDrawList(benchmark::State& state) { GameSceneFrame(state, true); }
BENCHMARK(BM_GameSceneFrameWhileSlidingWithDrawList);

void BuildBoardOnly(Scene&) { MakeBoard(MakeBoardTemplates(false, false)); }

// Levels cleared per second of CPU on the slide rule: building each board and tracing
// its swipes, over every 7th stage map and every time-mode map.
void BM_BotLevelsOnTheSlideRule(benchmark::State& state) {
  Debug::SetStderrLevel(LogLevel::Error);
  Engine engine(std::make_unique<HeadlessBackend>(Vec2{540, 960}, 0.3));
  engine.RegisterScene("Board", BuildBoardOnly);
  long long cleared = 0;
  for (auto _ : state) {
    auto play = [&](int number, int mode) {
      engine.LoadSceneNow("Board");
      LoadMaze* board = LoadMaze::instance;
      board->mazeMapNum = number;
      board->LoadMap(mode);
      engine.RunUntil([board] { return board->IsLoadFinish; }, 20);
      cleared += PlayOnBoard(*board).cleared ? 1 : 0;
    };
    for (int level = 1; level <= 1000; level += 7) play(level, 0);
    for (int maze = 0; maze <= 30; ++maze) play(maze, 1);
  }
  if (cleared == 0) state.SkipWithError("nothing cleared (no shipped maps?)");
  state.SetItemsProcessed(cleared);
}
BENCHMARK(BM_BotLevelsOnTheSlideRule)->Unit(benchmark::kMillisecond);

// Levels cleared per second of CPU through GameScene at 60 frames per second of game
// time: the start sequence, every slide frame by frame, the clear. Ten levels spread
// over the set.
void BM_BotLevelsThroughTheScene(benchmark::State& state) {
  GameRun run;
  long long cleared = 0;
  for (auto _ : state) {
    for (int level = 100; level <= 1000; level += 100) {
      if (!run.Open(level)) continue;
      HintPathPlayer* bot = NewObject("Bot")->AddComponent<HintPathPlayer>();
      run.engine->RunUntil(
          [bot] { return bot->stuck || GameSceneManager::instance->_gameState != GameSceneManager::GameState::Play; },
          20000);
      cleared += GameSceneManager::instance->_gameState == GameSceneManager::GameState::Clear ? 1 : 0;
    }
  }
  if (cleared == 0) state.SkipWithError("nothing cleared (no shipped maps?)");
  state.SetItemsProcessed(cleared);
}
BENCHMARK(BM_BotLevelsThroughTheScene)->Unit(benchmark::kMillisecond);

}  // namespace
