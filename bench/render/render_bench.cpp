// CPU time of one frame: a 30-wide board (30 × 42 floor tiles with walls) under a HUD,
// drawn in software offscreen and in a window, beside a frame that only clears.
// The window cases need a display (run under xvfb-run); without one they are skipped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_window_backend.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_builder.h"

namespace {

// Each case constructs an Engine, fills it with the board and HUD or leaves it empty, steps it
// once, and times only the drawing that follows. The two builders take no engine argument and
// NewObject is given none, so the Engine has to exist before they run. The three drawing paths
// share these builders, so their figures describe the same scene: the draw list alone, the
// offscreen painter, and a window's Present. Taking a clear-only figure from its board figure
// leaves roughly what the scene itself costs.
constexpr int kX = 30, kY = 42;

void BuildBoard() {
  GameObject* cam = NewObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0, 4, 0.55f};
  cam->AddComponent<Camera>()->orthographicSize = 28;
  GameObject* board = NewObject("Board");
  uint64_t seed = 7;
  // The seed is fixed and the arithmetic wraps at 64 bits, so every run gets the same walls and
  // timings stay comparable. Shifting by 33 keeps the top 31 bits, which fit an int without
  // turning negative, so % 2 gives just 0 or 1.
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>(seed >> 33);
  };
  for (int r = 0; r < kY; ++r)
    for (int c = 0; c < kX; ++c) {
      // Halving is exact because both sizes are even, which centres the board on the origin: c = 0
      // gives x = -14.5 and c = 29 gives 14.5, while z runs from -20.5 to 20.5.
      const Vec3 p{c - kX / 2 + 0.5f, 0, r - kY / 2 + 0.5f};
      UI::NewWorldShape(board, "Floor", p, {0.92f, 0.92f},
                        {.shape = ShapeKind::RoundedRect, .color = {0.86f, 0.89f, 0.95f, 1}});
      // About one wall piece per cell, on its upper or right edge.
      if (next() % 2 == 0) {
        const bool up = next() % 2 == 0;
        GameObject* w = UI::NewWorldShape(board, "Wall", up ? p + Vec3{0, 0.5f, 0.5f} : p + Vec3{0.5f, 0.5f, 0}, {1, 1},
                                          {.color = {0.27f, 0.32f, 0.5f, 1}})
                            ->gameObject();
        // The long side is 1.1 on a grid of pitch 1, so neighbouring wall pieces overlap slightly
        // instead of leaving gaps at the corners.
        w->transform().localScale = up ? Vec3{1.1f, 1, 0.14f} : Vec3{0.14f, 1, 1.1f};
      }
    }
  UI::NewWorldShape(nullptr, "Piece", {0.5f, 0.5f, 0.5f}, {0.72f, 0.72f},
                    {.shape = ShapeKind::Circle, .color = {0.95f, 0.33f, 0.28f, 1}});
  auto* trail = NewObject("Trail")->AddComponent<LineRenderer>();
  trail->SetPositionCount(40);
  // A zigzag: x runs from -3 to 3 and starts again every seven points, while the integer i / 2
  // gives two points the same z. Point 8 lies at x = -2, z = -6.
  for (int i = 0; i < 40; ++i)
    trail->SetPosition(i, {static_cast<float>(i % 7) - 3, 0.1f, static_cast<float>(i / 2) - 10});
}

void BuildHud() {
  GameObject* canvas = UI::NewCanvas("Canvas");
  GameObject* bar = UI::NewShape(canvas, "TopBar", UI::Centre({0, -60}, {0, 120}), {.color = {0.16f, 0.18f, 0.24f, 1}})
                        ->gameObject();
  UI::SetAnchors(bar, {0, 1}, {1, 1}, {0.5f, 0.5f});
  UI::NewText(bar, "Level", UI::Centre({-220, 0}, {260, 60}), "Stage 128", {.size = 40, .color = {1, 1, 1, 1}});
  UI::NewText(bar, "Time", UI::Centre({0, 0}, {160, 60}), "1:07", {.size = 40, .color = {1, 1, 1, 1}});
  GameObject* gauge = UI::NewShape(bar, "Gauge", UI::Centre({220, 0}, {200, 28}),
                                   {.shape = ShapeKind::RoundedRect, .color = {0.4f, 0.85f, 0.45f, 1}})
                          ->gameObject();
  // The gauge is filled only in part, so the frame includes a cut shape beside the whole ones.
  gauge->GetComponent<Image>()->fillMethod = FillMethod::Horizontal;
  gauge->GetComponent<Image>()->fillAmount = 0.7f;
  for (int i = 0; i < 3; ++i)
    UI::NewShape(bar, "Star", UI::Centre({140.0f + 50 * i, -40}, {40, 40}),
                 {.shape = ShapeKind::Star, .color = {0.98f, 0.78f, 0.2f, 1}});
  UI::NewButton(canvas, "Bn_Pause", UI::Centre({-250, -560}, {120, 100}), "II");
  UI::NewButton(canvas, "Bn_Hint", UI::Centre({250, -560}, {160, 100}), "Hint");
}

void SoftwareFrame(benchmark::State& state, bool board) {
  Engine engine(std::make_unique<HeadlessBackend>(Vec2{540, 960}));
  if (board) {
    BuildBoard();
    BuildHud();
  }
  // One step before the loop keeps the scene's first update out of the timing. Nothing steps the
  // engine afterwards, so each iteration draws the same state.
  engine.Step();
  OffscreenRenderer off(540, 960);
  if (!off.ok()) {
    state.SkipWithError(off.error().c_str());
    // SkipWithError only marks the run; the return is what keeps the code below from using a
    // renderer that failed to start.
    return;
  }
  for (auto _ : state) {
    off.RenderFrame();
    // Makes the compiler treat the frame's memory writes as observed, so it can't drop them as
    // unused.
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = static_cast<double>(off.lastList().triangleCount());
  state.counters["calls"] = off.painter().geometryCalls() + off.painter().textDraws();
  // MAZE_BENCH_PNG=file.png keeps the board frame for a look.
  if (const char* png = std::getenv("MAZE_BENCH_PNG"); board && png != nullptr && *png != '\0') {
    // Saving comes after the timed loop and so adds nothing to the figure.
    std::string error;
    if (!off.SavePNG(png, error)) state.SkipWithError(error.c_str());
  }
}

void BM_SoftwareClearOnly(benchmark::State& state) { SoftwareFrame(state, false); }
void BM_SoftwareBoardWithHud(benchmark::State& state) { SoftwareFrame(state, true); }

// The draw list alone (what the game's side of a frame costs, whatever paints it).
void BM_DrawListBoardWithHud(benchmark::State& state) {
  Engine engine(std::make_unique<HeadlessBackend>(Vec2{540, 960}));
  BuildBoard();
  BuildHud();
  engine.Step();
  // Declared outside the loop, so any storage the list keeps can serve the next frame and
  // first-time growth weighs less.
  DrawList list;
  for (auto _ : state) {
    BuildFrame(list, {540, 960});
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["triangles"] = static_cast<double>(list.triangleCount());
}

void WindowFrame(benchmark::State& state, bool board) {
  WindowOptions o;
  // With vsync on, Present could wait for the display, and the frame rate would be measured
  // instead of the work.
  o.vsync = false;
  o.sound = false;
  std::string error;
  auto backend = SdlWindowBackend::Create(o, error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The engine takes over the backend here; the local pointer is empty from now on, which is why
  // the loop goes through engine.backend().
  Engine engine(std::move(backend));
  if (board) {
    BuildBoard();
    BuildHud();
  }
  engine.Step();
  for (auto _ : state) engine.backend().Present(engine);  // draw list, paint, present
}

void BM_WindowClearOnly(benchmark::State& state) { WindowFrame(state, false); }
void BM_WindowBoardWithHud(benchmark::State& state) { WindowFrame(state, true); }

}  // namespace

BENCHMARK(BM_SoftwareClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareBoardWithHud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawListBoardWithHud)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowClearOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowBoardWithHud)->Unit(benchmark::kMillisecond);
