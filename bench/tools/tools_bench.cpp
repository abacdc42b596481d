// The authoring tools at the largest board the game frames (30 x 41): carving a maze on
// engine objects, finding a route across it, validating a map, and making one shipped
// map end to end with the editor's scene run headless.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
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
BENCHMARK(BM_GenerateOnEngineObjects)->Args({10, 13})->Args({30, 41})->Unit(benchmark::kMillisecond);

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
