// The authoring tools at the largest board the game frames (30 x 41): carving a maze on
// engine objects, finding a route across it, validating a map, and making one shipped
// map end to end with the editor's scene run headless.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "level/map_text.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "tools/content.h"
#include "tools/find_maze_route.h"
#include "tools/map_check.h"
#include "tools/maze_manager.h"

namespace {

struct Quiet {
  Quiet() { Debug::SetStderrLevel(LogLevel::Error); }
} quiet;

// One maze per scene load, as the tools make them.
void BM_GenerateOnEngineObjects(benchmark::State& state) {
  const int x = static_cast<int>(state.range(0)), y = static_cast<int>(state.range(1));
  Engine engine(std::make_unique<HeadlessBackend>());
  engine.RegisterScene("bench", [](Scene&) {});
  uint64_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    engine.LoadSceneNow("bench");
    GameObject* templates = NewObject("Templates");
    templates->SetActive(false);
    GameObject* wall = NewObject("Wall", templates);
    GameObject* tile = NewObject("Tile", templates);
    GameObject* cam = NewObject("cam");
    auto* m = cam->AddComponent<MazeManager>();
    cam->AddComponent<FindMazeRoute>();
    m->use = MazeManager::MazeUsers::GenerateInEditor;
    m->floorType = MazeManager::FloorTypes::SaparateFloorForEachCell;
    m->wall = wall;
    m->cellFloor = tile;
    m->xSize = x;
    m->ySize = y;
    Random::InitState(seed++);
    state.ResumeTiming();
    m->Generate();
  }
  state.SetItemsProcessed(state.iterations() * x * y);
}
// 30 x 41 is the largest board the game frames; 60 x 82 and 60 x 164 carve 4 and 8
// times its cells: a carve that is linear in its cells takes 4 and 8 times as long.
BENCHMARK(BM_GenerateOnEngineObjects)
    ->Args({10, 13})
    ->Args({30, 41})
    ->Args({60, 82})
    ->Args({60, 164})
    ->Unit(benchmark::kMillisecond);

// One contact step in the editor's situation: the wall pieces of a 30 x 41 maze stand
// still while one trigger probe moves through them.
void BM_PhysicsStepAmongStillWalls(benchmark::State& state) {
  Engine engine(std::make_unique<HeadlessBackend>());
  GameObject* holder = NewObject("MazeManager");
  for (int z = 0; z <= 41; ++z)
    for (int x = 0; x <= 30; ++x) {
      GameObject* w = NewObject("Wall", holder);
      w->transform().localPosition = {static_cast<float>(x) - 15.0f, 0.5f, static_cast<float>(z) - 20.0f};
      w->AddComponent<BoxCollider>()->size = {0.1f, 1, 1};
    }
  GameObject* probe = NewObject("probe");
  auto* trigger = probe->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {0.2f, 0.2f, 0.2f};
  int step = 0;
  for (auto _ : state) {
    probe->transform().localPosition = {static_cast<float>(step % 30) - 15.0f, 0.5f, 0.0f};
    Physics::Simulate();
    ++step;
  }
  state.counters["colliders"] = Physics::colliderCount();
}
BENCHMARK(BM_PhysicsStepAmongStillWalls)->Unit(benchmark::kMicrosecond);

void BM_FindWayCorner2Corner(benchmark::State& state) {
  Engine engine(std::make_unique<HeadlessBackend>());
  GameObject* templates = NewObject("Templates");
  templates->SetActive(false);
  auto* m = NewObject("cam")->AddComponent<MazeManager>();
  auto* finder = m->gameObject()->AddComponent<FindMazeRoute>();
  m->use = MazeManager::MazeUsers::GenerateInEditor;
  m->wall = NewObject("Wall", templates);
  m->xSize = 30;
  m->ySize = 41;
  Random::InitState(7);
  m->Generate();
  size_t cells = 0;
  for (auto _ : state) {
    auto r = finder->FindWay(0, 30 * 41 - 1);
    cells = r ? r->size() : 0;
    benchmark::DoNotOptimize(cells);
  }
  state.counters["route_cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_FindWayCorner2Corner)->Unit(benchmark::kMicrosecond);

void BM_ValidateShippedMap(benchmark::State& state) {
  const auto text = Files::ReadAll(Files::Combine(Resources::root(), "MazeData/Maze_1000.txt"));
  if (!text) {
    state.SkipWithError("data/MazeData/Maze_1000.txt is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(MapCheck::Check(*text, "Maze_1000.txt"));
}
BENCHMARK(BM_ValidateShippedMap)->Unit(benchmark::kMicrosecond);

// Every shipped map, read into memory once.
const std::vector<std::string>& ShippedTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (int n = 1; n <= 1000; ++n)
      if (auto t = Files::ReadAll(Files::Combine(Resources::root(), "MazeData/Maze_" + std::to_string(n) + ".txt")))
        out.push_back(std::move(*t));
    for (int n = 0; n <= 30; ++n)
      if (auto t = Files::ReadAll(
              Files::Combine(Resources::root(), "MazeData/MazeTimeMode_" + std::to_string(n) + ".txt")))
        out.push_back(std::move(*t));
    return out;
  }();
  return texts;
}

// The validator over the whole shipped set, as `maze-tools validate` runs it.
void BM_ValidateAllShippedMaps(benchmark::State& state) {
  const auto& texts = ShippedTexts();
  if (texts.empty()) {
    state.SkipWithError("no shipped maps");
    return;
  }
  for (auto _ : state)
    for (const std::string& t : texts) benchmark::DoNotOptimize(MapCheck::Check(t, "map"));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ValidateAllShippedMaps)->Unit(benchmark::kMillisecond);

// The floor the validator is measured against: parse each map, then a plain
// breadth-first search for the fewest swipes, written out here with its own slide
// loop (no form checks, no reports, no solution kept).
int PlainFewestSwipes(const MapText::MazeMap& map) {
  const int X = map.xSize, n = map.xSize * map.ySize;
  std::vector<std::array<int, 4>> walls(static_cast<size_t>(n));
  for (const auto& c : map.cells) walls[static_cast<size_t>(c.id)] = c.wall;
  auto cellAt = [&](Vec2 p) {
    int found = -1;
    for (const auto& c : map.cells)
      if (c.x == map.hintOrigin.x + p.x && c.z == map.hintOrigin.y + p.y) found = c.id;
    return found;
  };
  const int start = cellAt(map.hint.front()), goal = cellAt(map.hint.back());
  if (start < 0 || goal < 0) return -1;
  if (start == goal) return 0;
  const int step[4] = {X, 1, -X, -1};
  std::vector<int> dist(static_cast<size_t>(n), -1);
  std::vector<int> queue{start};
  dist[static_cast<size_t>(start)] = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int from = queue[head];
    for (int side = 0; side < 4; ++side) {
      if (walls[static_cast<size_t>(from)][static_cast<size_t>(side)] != 0) continue;
      int c = from, d = side, guard = 0;
      for (; guard <= n; ++guard) {
        const int next = c + step[d];
        if (next < 0 || next >= n || walls[static_cast<size_t>(next)][static_cast<size_t>((d + 2) % 4)] != 0) break;
        c = next;
        if (c == goal) return dist[static_cast<size_t>(from)] + 1;
        const auto& w = walls[static_cast<size_t>(c)];
        const int sum = w[0] + w[1] + w[2] + w[3];
        if (sum <= 1) break;
        if (sum == 2 && w[0] != w[2]) {
          const int back = (d + 2) % 4;
          for (int s = 0; s < 4; ++s)
            if (s != back && w[static_cast<size_t>(s)] == 0) d = s;
        }
      }
      if (guard > n || dist[static_cast<size_t>(c)] >= 0) continue;
      dist[static_cast<size_t>(c)] = dist[static_cast<size_t>(from)] + 1;
      queue.push_back(c);
    }
  }
  return -1;
}

void BM_PlainBfsAllShippedMaps(benchmark::State& state) {
  const auto& texts = ShippedTexts();
  if (texts.empty()) {
    state.SkipWithError("no shipped maps");
    return;
  }
  int64_t unsolved = 0;
  for (auto _ : state)
    for (const std::string& t : texts) {
      MapText::MazeMap map;
      if (MapText::Parse(t, map) || PlainFewestSwipes(map) < 0) ++unsolved;
    }
  state.counters["unsolved"] = static_cast<double>(unsolved);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_PlainBfsAllShippedMaps)->Unit(benchmark::kMillisecond);

void BM_MakeShippedMap(benchmark::State& state) {
  const auto plan = Content::StagePlan()[static_cast<size_t>(state.range(0)) - 1];
  const std::string staging = (std::filesystem::temp_directory_path() / "tools-bench-staging").string();
  for (auto _ : state) {
    std::string error;
    auto made = Content::MakeMap(plan, staging, &error);
    if (!made) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(made);
  }
  std::error_code ec;
  std::filesystem::remove_all(staging, ec);
}
BENCHMARK(BM_MakeShippedMap)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
