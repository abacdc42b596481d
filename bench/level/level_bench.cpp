// Reading and building a 30 x 42 board, and slides across it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "level/board.h"
#include "level/board_templates.h"
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "level/maze_popup.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"

namespace {

constexpr int kX = 30, kY = 42;

struct Maze {
  std::vector<std::array<int, 4>> walls = std::vector<std::array<int, 4>>(kX * kY, {1, 1, 1, 1});
  void Open(int a, int b) {
    const int side = b == a + kX ? 0 : b == a + 1 ? 1 : b == a - kX ? 2 : 3;
    walls[a][side] = 0;
    walls[b][(side + 2) % 4] = 0;
  }
  std::string Text(int start, int goal) const {
    MapText::MazeMap m;
    m.xSize = kX;
    m.ySize = kY;
    auto centre = [](int id) {
      return Vec2{static_cast<float>(id % kX - kX / 2) + 0.5f, static_cast<float>(id / kX - kY / 2) + 0.5f};
    };
    for (int id = 0; id < kX * kY; ++id) m.cells.push_back({id, walls[id], centre(id).x, centre(id).y});
    m.hintOrigin = centre(start);
    m.hint = {{0, 0}, centre(goal) - centre(start)};
    return MapText::Write(m);
  }
};

// One corridor through every cell, row by row: a slide from cell 0 crosses the board.
Maze Serpentine() {
  Maze m;
  int prev = -1;
  for (int r = 0; r < kY; ++r)
    for (int i = 0; i < kX; ++i) {
      const int id = r * kX + (r % 2 == 0 ? i : kX - 1 - i);
      if (prev >= 0) m.Open(prev, id);
      prev = id;
    }
  return m;
}

// A random spanning tree (depth first), as a generated maze is.
Maze RandomTree(unsigned seed) {
  Maze m;
  std::mt19937 rng(seed);
  std::vector<bool> seen(kX * kY, false);
  std::vector<int> stack{0};
  seen[0] = true;
  while (!stack.empty()) {
    const int c = stack.back();
    std::vector<int> next;
    if (c / kX + 1 < kY && !seen[c + kX]) next.push_back(c + kX);
    if (c % kX + 1 < kX && !seen[c + 1]) next.push_back(c + 1);
    if (c / kX > 0 && !seen[c - kX]) next.push_back(c - kX);
    if (c % kX > 0 && !seen[c - 1]) next.push_back(c - 1);
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    const int n = next[rng() % next.size()];
    m.Open(c, n);
    seen[n] = true;
    stack.push_back(n);
  }
  return m;
}

// Stands in for the piece the board tells about every slide.
class Piece : public Behaviour<Piece> {
 public:
  void OnSlideTraced() {}
};

void BuildScene(Scene&) {
  const BoardTemplates t = MakeBoardTemplates();
  Piece* piece = NewObject("Player")->AddComponent<Piece>();
  MakeBoard(t)->onSlideTraced.AddPersistentListener(piece, &Piece::OnSlideTraced);
}

Engine& TheEngine() {
  static Engine* engine = [] {
    Debug::SetStderrLevel(LogLevel::Error);
    auto* e = new Engine(std::make_unique<HeadlessBackend>());
    e->RegisterScene("Board", BuildScene);
    return e;
  }();
  return *engine;
}

void BM_ReadMapText(benchmark::State& state) {
  const std::string text = RandomTree(1).Text(0, kX * kY - 1);
  for (auto _ : state) {
    MapText::MazeMap m;
    benchmark::DoNotOptimize(MapText::Parse(text, m));
    benchmark::DoNotOptimize(m.cells.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadMapText);

// LoadMap's part within one frame: read, camera, hint line, row groups, 1260 cells.
void BM_BuildBoard(benchmark::State& state) {
  Engine& engine = TheEngine();
  const std::string text = RandomTree(2).Text(0, kX * kY - 1);
  for (auto _ : state) {
    state.PauseTiming();
    engine.LoadSceneNow("Board");
    engine.Step();  // the frame end frees the last board, as it does in the game
    LoadMaze* board = LoadMaze::instance;
    state.ResumeTiming();
    if (!board->LoadMapText(text, 0)) state.SkipWithError("the map did not build");
  }
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMicrosecond);

// A slide from cell 0 through the whole serpentine: 1260 cells, 83 corners.
void BM_TraceAcrossTheBoard(benchmark::State& state) {
  Engine& engine = TheEngine();
  engine.LoadSceneNow("Board");
  LoadMaze* board = LoadMaze::instance;
  board->LoadMapText(Serpentine().Text(0, kX * kY - 1), 0);
  engine.RunUntil([board] { return board->IsLoadFinish; }, 120);
  for (auto _ : state) {
    board->currentFloor = 0;
    board->FindPathDir(1);
    benchmark::DoNotOptimize(board->_pathPos.data());
  }
  state.counters["points"] = static_cast<double>(board->_pathPos.size());
  state.counters["stop"] = board->currentFloor;
}
BENCHMARK(BM_TraceAcrossTheBoard)->Unit(benchmark::kMicrosecond);

// Slides in a generated maze: from each of the four directions of a walk of stops.
void BM_TraceInAGeneratedMaze(benchmark::State& state) {
  Engine& engine = TheEngine();
  engine.LoadSceneNow("Board");
  LoadMaze* board = LoadMaze::instance;
  board->LoadMapText(RandomTree(3).Text(0, kX * kY - 1), 0);
  engine.RunUntil([board] { return board->IsLoadFinish; }, 120);
  int dir = 0;
  int64_t slides = 0;
  for (auto _ : state) {
    MazePopup* cell = board->FindCurrentFloorObj();
    for (int k = 0; k < 4 && cell->_wall[dir] != 0; ++k) dir = (dir + 1) % 4;
    board->FindPathDir(dir);
    dir = (dir + 1) % 4;
    ++slides;
  }
  state.SetItemsProcessed(slides);
}
BENCHMARK(BM_TraceInAGeneratedMaze);

// The rules alone, on the largest shipped map: one slide through the serpentine, and
// the fewest swipes of a generated maze of that size.
void BM_RulesTraceAcrossTheBoard(benchmark::State& state) {
  const auto board = Rules::Board::FromText(Serpentine().Text(0, kX * kY - 1));
  Rules::Slide slide;
  for (auto _ : state) {
    Rules::Trace(*board, 0, 1, slide);
    benchmark::DoNotOptimize(slide.rest);
  }
  state.counters["cells"] = static_cast<double>(slide.cells.size());
}
BENCHMARK(BM_RulesTraceAcrossTheBoard)->Unit(benchmark::kMicrosecond);

void BM_RulesSolveAGeneratedMaze(benchmark::State& state) {
  const auto board = Rules::Board::FromText(RandomTree(3).Text(0, kX * kY - 1));
  size_t swipes = 0;
  for (auto _ : state) swipes = Rules::Solve(*board).swipes.size();
  state.counters["swipes"] = static_cast<double>(swipes);
}
BENCHMARK(BM_RulesSolveAGeneratedMaze)->Unit(benchmark::kMicrosecond);

}  // namespace
