// The home scene's costs: opening a level list (200 rows built, the view sent to level
// 1000, the rows recycled there), one frame of a fling through the list, and the
// first-run setup's writes with their commit. Counters: the list's live row cells.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "home/grade_kongzhi.h"
#include "home/home_scene_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "scenes/registry.h"
#include "services/progress.h"
#include "testing/headless_game.h"

namespace {

// The home scene on a phone screen for a player who has cleared levels 1 to 999, so that
// the current level is 1000.
struct HomeRun : HeadlessGame {
  HomeRun() : HeadlessGame({.screen = {720, 1280}}) {
    Debug::SetStderrLevel(LogLevel::Error);
    RegisterGameScenes(*engine);
    for (int n = 1; n < Progress::kLastLevel; ++n) Progress::SetLevel(Progress::kClassic, n, 1 + n % 3);
    Progress::SetLevel(Progress::kClassic, Progress::kLastLevel, Progress::kOpen);
    Progress::Set(Progress::Install, 1);
    engine->LoadSceneNow("HomeScene");
    engine->RunFrames(40);
  }
  HomeSceneManager* home() const { return HomeSceneManager::instance; }
  size_t Cells() const { return home()->classicController->cells.size(); }
};

// The player opens the classic list: its 200 rows are built, the view jumps to level
// 1000 and the rows are recycled there, and the frame that shows it runs.
void BM_OpenClassicListAtLevel1000(benchmark::State& state) {
  HomeRun run;
  run.home()->ShowClassicLevelPopup();
  run.engine->Step();
  for (auto _ : state) {
    run.home()->LoadClassicLevelList();
    run.engine->Step();
  }
  if (run.home()->LastClassicId != 1000) state.SkipWithError("the current level is not 1000");
  state.counters["cells"] = static_cast<double>(run.Cells());
}
BENCHMARK(BM_OpenClassicListAtLevel1000)->Unit(benchmark::kMicrosecond);

// One frame of a fast fling: the content travels 120 units a frame (7200 a second),
// from the head to the tail of the list and back; the frame's recycling and the rest of
// the scene's frame. The counter is the most row cells alive at any frame.
void BM_FlingFrame(benchmark::State& state) {
  HomeRun run;
  run.home()->ShowClassicLevelPopup();
  ScrollRect* view = run.home()->classicModeScroll.get();
  view->inertia = false;
  view->movementType = ScrollRect::MovementType::Unrestricted;
  RectTransform* content = view->content.get();
  content->anchoredPosition = {0, 0};
  run.engine->Step();
  const float end = content->rect().height - view->viewRect()->rect().height;
  float step = 120;
  size_t most = 0;
  for (auto _ : state) {
    Vec2 p = content->anchoredPosition;
    p.y += step;
    if (p.y > end || p.y < 0) {
      step = -step;
      p.y += 2 * step;
    }
    content->anchoredPosition = p;
    run.engine->Step();
    most = std::max(most, run.Cells());
  }
  state.counters["cells"] = static_cast<double>(most);
}
BENCHMARK(BM_FlingFrame)->Unit(benchmark::kMicrosecond);

// The baseline of the fling: a frame of the same scene with the list open and still.
void BM_StillListFrame(benchmark::State& state) {
  HomeRun run;
  run.home()->ShowClassicLevelPopup();
  run.engine->RunFrames(60);
  for (auto _ : state) run.engine->Step();
  state.counters["cells"] = static_cast<double>(run.Cells());
}
BENCHMARK(BM_StillListFrame)->Unit(benchmark::kMicrosecond);

// The first-run setup as a new player meets it: the home scene built and started on an
// empty store, the setup's 2004 writes, and the frame's end that commits them.
void BM_FirstStartWithSetup(benchmark::State& state) {
  std::unique_ptr<HeadlessGame> run;
  for (auto _ : state) {
    state.PauseTiming();
    run.reset();  // before the next run's store becomes the current one
    run = std::make_unique<HeadlessGame>();
    RegisterGameScenes(*run->engine);
    state.ResumeTiming();
    run->engine->LoadSceneNow("HomeScene");
    run->engine->Step();
  }
  run.reset();
}
BENCHMARK(BM_FirstStartWithSetup)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
