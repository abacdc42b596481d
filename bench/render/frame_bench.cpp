// One frame of the real stage scene on level 1000 (a 30 x 41 board) in software: drawn
// with the board from its texture, drawn with the board too (where there are no render
// targets, and what every frame cost before the texture), and still (equal to the frame
// on the screen: built, compared, not painted). Beside them the cheapest way SDL has of
// drawing the same board: its tile and wall rectangles, each once, through
// SDL_RenderFillRects, in the same run on the same kind of surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/game_scene_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/frame.h"
#include "scenes/play_views.h"
#include "scenes/registry.h"
#include "services/progress.h"
#include "testing/headless_game.h"

namespace {

constexpr int kLevel = 1000;
constexpr int kWidth = 540, kHeight = 960;

struct Level1000 : HeadlessGame {
  explicit Level1000(int level = kLevel) : HeadlessGame({.screen = {kWidth, kHeight}, .commitEachFrame = false}) {
    Debug::SetStderrLevel(LogLevel::Error);
    RegisterGameScenes(*engine);
    Progress::Set(Progress::SelectMaze, level, store.get());
    Progress::Set(Progress::ModeType, Progress::kClassic, store.get());
    engine->LoadSceneNow("GameScene");
    ok = engine->RunUntil(
        [] {
          return GameSceneManager::instance &&
                 GameSceneManager::instance->_gameState == GameSceneManager::GameState::Play;
        },
        600);
  }
  bool ok = false;
};

// The board's rectangles as the board renderer lays them out this frame, each distinct
// one once, grouped by colour in drawing order.
struct BoardRects {
  std::vector<std::pair<RGBA8, std::vector<SDL_FRect>>> groups;
  size_t count = 0;
};

BoardRects CollectBoardRects(const DrawList& list) {
  BoardRects out;
  const GameObject* boardObject = FindObjectByName("LoadMaze");
  const void* view = boardObject ? boardObject->GetComponent<SceneKit::BoardView>() : nullptr;
  std::set<std::tuple<float, float, float, float>> seen;
  for (const DrawCmd& c : list.cmds) {
    if (c.kind != DrawCmd::Kind::Mesh || c.source != view) continue;
    // Two triangles a box: (0, 1, 2) and (0, 2, 3) with corners 0 and 2 opposite.
    for (int i = c.firstIndex; i + 5 < c.firstIndex + c.indexCount; i += 6) {
      const DrawVertex& a = list.vertices[list.indices[i]];
      const DrawVertex& d = list.vertices[list.indices[i + 2]];
      const float x0 = std::min(a.x, d.x), y0 = std::min(a.y, d.y);
      const SDL_FRect r{x0, y0, std::max(a.x, d.x) - x0, std::max(a.y, d.y) - y0};
      if (!seen.insert({r.x, r.y, r.w, r.h}).second) continue;
      if (out.groups.empty() || !(out.groups.back().first == a.color)) out.groups.push_back({a.color, {}});
      out.groups.back().second.push_back(r);
      ++out.count;
    }
  }
  return out;
}

enum class Frame {
  Drawn,  // built and painted; the board comes from its texture
  Full,   // built and painted with the board drawn too (no render targets)
  Still,  // built, found equal to the frame on the screen, not painted
};

void Level1000Frame(benchmark::State& state, Frame kind, int level = kLevel) {
  Level1000 run(level);
  OffscreenRenderer off(kWidth, kHeight);
  if (!run.ok || !off.ok()) {
    state.SkipWithError("level 1000 does not start (no shipped maps?)");
    return;
  }
  off.painter().SetBaseCache(kind != Frame::Full);
  DrawList list;
  for (auto _ : state) {
    BuildFrame(list, {kWidth, kHeight});
    if (kind == Frame::Still)
      off.painter().PaintIfChanged(list);
    else
      off.Paint(list);
    benchmark::ClobberMemory();
  }
  state.counters["painted"] = static_cast<double>(off.painter().framesPainted());
  state.counters["triangles"] = static_cast<double>(list.triangleCount());
  state.counters["board_rects"] = static_cast<double>(CollectBoardRects(list).count);
  if (const char* png = std::getenv("MAZE_BENCH_PNG"); png != nullptr && *png != '\0') {
    std::string error;
    if (!off.SavePNG(png, error)) state.SkipWithError(error.c_str());
  }
}
void BM_Level1000DrawnFrame(benchmark::State& state) { Level1000Frame(state, Frame::Drawn); }
void BM_Level1000DrawnFrameBoardDrawnToo(benchmark::State& state) { Level1000Frame(state, Frame::Full); }
void BM_Level1000StillFrame(benchmark::State& state) { Level1000Frame(state, Frame::Still); }
BENCHMARK(BM_Level1000DrawnFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1000DrawnFrameBoardDrawnToo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1000StillFrame)->Unit(benchmark::kMillisecond);
// How the drawn frame grows with the board: levels 1 (7 x 5), 250 (16 x 23), 500
// (22 x 31) and 1000 (30 x 41); the same levels' rectangles follow below.
void BM_DrawnFrameAtLevel(benchmark::State& state) {
  Level1000Frame(state, Frame::Drawn, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_DrawnFrameAtLevel)->Arg(1)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// The baseline: clear, then the board's distinct rectangles with SDL_RenderFillRects
// (one call per colour run), onto the same kind of software surface.
void FillRectsBaseline(benchmark::State& state, int level) {
  Level1000 run(level);
  if (!run.ok) {
    state.SkipWithError("level 1000 does not start (no shipped maps?)");
    return;
  }
  DrawList list;
  BuildFrame(list, {kWidth, kHeight});
  const BoardRects rects = CollectBoardRects(list);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  const RGBA8 bg = ToRGBA8(list.clearColor);
  for (auto _ : state) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);
    for (const auto& [color, boxes] : rects.groups) {
      SDL_SetRenderDrawColor(r, color.r, color.g, color.b, color.a);
      SDL_RenderFillRectsF(r, boxes.data(), static_cast<int>(boxes.size()));
    }
    SDL_RenderFlush(r);
    benchmark::ClobberMemory();
  }
  state.counters["board_rects"] = static_cast<double>(rects.count);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
void BM_Level1000FillRectsBaseline(benchmark::State& state) { FillRectsBaseline(state, kLevel); }
BENCHMARK(BM_Level1000FillRectsBaseline)->Unit(benchmark::kMillisecond);
void BM_FillRectsAtLevel(benchmark::State& state) { FillRectsBaseline(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_FillRectsAtLevel)->Arg(1)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
