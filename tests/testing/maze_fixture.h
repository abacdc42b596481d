// A headless engine with the generator's templates: a wall piece, a floor tile and a
// plane, kept under an inactive parent so the templates themselves take no part.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/random.h"
#include "tools/find_maze_route.h"
#include "tools/maze_manager.h"

// Numbers every wall piece in the order it was made (pointer identity survives the
// carving until the end of the frame).
class WallOrder : public Behaviour<WallOrder> {
 public:
  static inline std::map<const GameObject*, int>* order = nullptr;
  void Awake() override {
    if (order) order->emplace(gameObject(), static_cast<int>(order->size()));
  }
};

struct MazeFixture : ::testing::Test {
  MazeFixture() : engine(std::make_unique<HeadlessBackend>()) {
    WallOrder::order = &wallOrder;
    engine.RegisterScene("maze", [](Scene&) {});
    MakeTemplates();
  }
  // Replaces the scene with an empty one and makes the templates again (the
  // generator makes one maze per scene load).
  void FreshScene() {
    engine.LoadSceneNow("maze");
    wallOrder.clear();
    MakeTemplates();
  }
  void MakeTemplates() {
    templates = NewObject("Templates");
    templates->SetActive(false);
    wall = NewObject("Wall", templates);
    wall->AddComponent<WallOrder>();
    tile = NewObject("Tile", templates);
    plane = NewObject("Plane", templates);
  }
  ~MazeFixture() override { WallOrder::order = nullptr; }

  // A manager on its own object, configured but not yet run.
  MazeManager* NewManager(int x, int y, bool withFinder = true) {
    GameObject* cam = NewObject("Main Camera");
    auto* m = cam->AddComponent<MazeManager>();
    m->use = MazeManager::MazeUsers::GenerateInEditor;
    m->wall = wall;
    m->cellFloor = tile;
    m->planeFloor = plane;
    m->floorType = MazeManager::FloorTypes::SaparateFloorForEachCell;
    m->xSize = x;
    m->ySize = y;
    if (withFinder) cam->AddComponent<FindMazeRoute>();
    return m;
  }

  // Wall pieces made by the run, by creation index, that are still standing.
  std::set<int> StandingWalls(const MazeManager& m) const {
    std::set<int> out;
    for (int i = 0; i < m.wallHolder->childCount(); ++i) out.insert(wallOrder.at(m.wallHolder->GetChild(i)));
    return out;
  }

  Engine engine;
  std::map<const GameObject*, int> wallOrder;
  GameObject* templates;
  GameObject* wall;
  GameObject* tile;
  GameObject* plane;
};

// Passages of a generated maze as open sides by cell: 0 up, 1 right, 2 down, 3 left.
inline std::vector<std::array<bool, 4>> OpenSides(const MazeManager& m) {
  std::vector<std::array<bool, 4>> open(m.cells->size());
  for (size_t k = 0; k < m.cells->size(); ++k) {
    const Cell& c = (*m.cells)[k];
    open[k] = {!c.north, !c.west, !c.south, !c.east};
  }
  return open;
}

// The walls of a maze from the generator (in an engine of its own, gone on return).
inline std::vector<std::array<int, 4>> GeneratedWalls(int x, int y, uint64_t seed) {
  Engine engine(std::make_unique<HeadlessBackend>());
  GameObject* holder = NewObject("Templates");
  holder->SetActive(false);
  GameObject* wall = NewObject("Wall", holder);
  auto* m = NewObject("gen")->AddComponent<MazeManager>();
  m->use = MazeManager::MazeUsers::GenerateInEditor;
  m->wall = wall;
  m->xSize = x;
  m->ySize = y;
  Random::InitState(seed);
  m->Generate();
  std::vector<std::array<int, 4>> walls;
  for (const auto& open : OpenSides(*m)) walls.push_back({!open[0], !open[1], !open[2], !open[3]});
  return walls;
}
