/*
 * Runs the maze generator through small scenes and checks the walls, floor, log and route finder
 * it leaves behind. A test gets a manager from the fixture, adjusts settings or the random seed,
 * then starts generation by calling Generate or, in one case, by stepping the engine. Results are
 * read as wall indices in creation order or as open sides per cell, ordered +x, +1, -x, -1 in cell
 * ids. Settings and seed must be in place before generation starts.
 */
#include <gtest/gtest.h>

#include <array>
#include <queue>
#include <string>

#include "platform/log.h"
#include "testing/maze_fixture.h"

namespace {

using ToolsGenerator = MazeFixture;

// Each of the y rows has x + 1 side walls and each of the y + 1 lines has x walls, shared walls
// counted once: 3 x 2 gives 2 * 4 + 3 * 3 = 17.
int WallCount(int x, int y) { return y * (x + 1) + (y + 1) * x; }

// Wall indices on the outer border, in creation order.
std::set<int> BorderWalls(int x, int y) {
  std::set<int> b;
  // Side walls take the first y * (x + 1) indices, line walls follow. For 3 x 2 this loop adds 0,
  // 3, 4 and 7, the next one 8 to 10 and 14 to 16.
  for (int i = 0; i < y; ++i) {
    b.insert(i * (x + 1));      // left edge of row i
    b.insert(i * (x + 1) + x);  // right edge of row i
  }
  for (int j = 0; j < x; ++j) {
    b.insert(y * (x + 1) + j);          // bottom line
    b.insert(y * (x + 1) + y * x + j);  // top line
  }
  return b;
}

TEST_F(ToolsGenerator, SingleCellKeepsItsFourWalls) {
  LogCapture log;
  MazeManager* m = NewManager(1, 1);
  m->Generate();
  EXPECT_EQ(m->wallHolder->childCount(), 4);
  EXPECT_EQ(m->visitedCells, 1);
  EXPECT_EQ(m->currentCell, 0);
  const Cell& c = (*m->cells)[0];
  EXPECT_TRUE(c.visited && c.north && c.east && c.west && c.south);
  EXPECT_TRUE(log.Contains("Finished", LogLevel::Info));
}

TEST_F(ToolsGenerator, SingleColumnIsOneCorridorAlongZ) {
  MazeManager* m = NewManager(1, 6);
  // The seed cannot change the outcome: a single column has only one spanning tree, so all five
  // inner walls must go.
  Random::InitState(7);
  m->Generate();
  const auto open = OpenSides(*m);
  for (int k = 0; k < 6; ++k) {
    EXPECT_FALSE(open[k][1]) << k;
    EXPECT_FALSE(open[k][3]) << k;
    EXPECT_EQ(open[k][0], k < 5) << k;
    EXPECT_EQ(open[k][2], k > 0) << k;
  }
}

// Every size: X*Y - 1 walls go, none on the border, and what is left is a perfect maze
// (every cell reachable, with exactly one route between any two).
TEST_F(ToolsGenerator, CarvesASpanningTreeInsideTheBorder) {
  const std::vector<std::pair<int, int>> sizes = {{2, 1}, {1, 2}, {2, 2}, {3, 2}, {7, 9}, {8, 3}, {10, 13}, {30, 41}};
  uint64_t seed = 1;
  for (auto [x, y] : sizes) {
    SCOPED_TRACE(std::to_string(x) + "x" + std::to_string(y));
    // A second run in the same scene is refused, so each size starts from an empty one.
    FreshScene();
    MazeManager* m = NewManager(x, y);
    Random::InitState(seed++);
    m->Generate();

    const std::set<int> standing = StandingWalls(*m);
    // Joining x * y cells without a loop takes x * y - 1 openings; 3 x 2 keeps 17 - 5 = 12 walls.
    EXPECT_EQ(static_cast<int>(standing.size()), WallCount(x, y) - (x * y - 1));
    for (int b : BorderWalls(x, y)) EXPECT_TRUE(standing.count(b)) << "border wall " << b;

    const auto open = OpenSides(*m);
    int passages = 0;
    // Only the +x and +1 sides are added, so a passage shared by two cells counts once, from the
    // cell with the lower id.
    for (const auto& o : open) passages += o[0] + o[1];
    EXPECT_EQ(passages, x * y - 1);
    std::vector<bool> seen(x * y, false);
    std::queue<int> q;
    q.push(0);
    seen[0] = true;
    int reached = 0;
    // Same order as the sides in open. There is no bounds check in the search: closed border sides
    // are what keep c + step[s] inside the grid.
    const int step[4] = {x, 1, -x, -1};
    while (!q.empty()) {
      const int c = q.front();
      q.pop();
      ++reached;
      for (int s = 0; s < 4; ++s)
        if (open[c][s] && !seen[c + step[s]]) {
          seen[c + step[s]] = true;
          q.push(c + step[s]);
        }
    }
    // Together with the passage count this proves the tree: x * y - 1 links that reach every cell
    // leave no spare link for a loop.
    EXPECT_EQ(reached, x * y);
    for (const Cell& c : *m->cells) EXPECT_TRUE(c.visited);
  }
}

TEST_F(ToolsGenerator, WallsAreSharedAndIndexedRowByRowThenLineByLine) {
  MazeManager* m = NewManager(3, 2);
  m->Generate();
  // Expected (east, west, south, north) wall indices per cell of a 3 x 2 maze.
  const std::array<std::array<int, 4>, 6> expected = {
      {{0, 1, 8, 11}, {1, 2, 9, 12}, {2, 3, 10, 13}, {4, 5, 11, 14}, {5, 6, 12, 15}, {6, 7, 13, 16}}};
  for (int k = 0; k < 6; ++k) {
    const Cell& c = (*m->cells)[k];
    // Carving has removed five of these walls, so the pointers serve only as lookup keys and are
    // not dereferenced. East is the side with the lower x: cell 4 has east 5 and west 6.
    const GameObject* got[4] = {static_cast<GameObject*>(c.east.target()), static_cast<GameObject*>(c.west.target()),
                                static_cast<GameObject*>(c.south.target()), static_cast<GameObject*>(c.north.target())};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(wallOrder.at(got[s]), expected[k][s]) << "cell " << k << " side " << s;
  }
  // The pieces stand on their edges: a z-wall at the cell's left edge, an x-wall turned.
  Cell& c0 = (*m->cells)[0];
  // Both pieces checked here are border walls, which carving leaves standing, so they can still be
  // dereferenced.
  EXPECT_EQ(c0.east->transform().position(), Vec3(-1.5f, 0.5f, -0.5f));
  EXPECT_EQ(c0.south->transform().position(), Vec3(-1.0f, 0.5f, -1.0f));
  EXPECT_EQ(c0.south->transform().localAngle, 90.0f);
  EXPECT_EQ(c0.east->transform().localAngle, 0.0f);
}

TEST_F(ToolsGenerator, TilesAreNamedByCellIdRowByRowFromTheLowestZ) {
  for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 2}, {7, 5}}) {
    FreshScene();
    MazeManager* m = NewManager(x, y);
    m->Generate();
    ASSERT_EQ(m->floorHolder->childCount(), x * y);
    EXPECT_EQ(m->floorHolder->name, "FloorHolder");
    EXPECT_EQ(m->wallHolder->name, "MazeManager");
    for (int k = 0; k < x * y; ++k) {
      const GameObject* t = m->floorHolder->GetChild(k);
      EXPECT_EQ(t->name, "Floor_" + std::to_string(k));
      // Centred on the origin: whole numbers across an odd size, halves across an even one.
      const Vec3 want(k % x + 0.5f - x / 2.0f, 0, k / x + 0.5f - y / 2.0f);
      EXPECT_EQ(t->transform().position(), want) << t->name;
    }
  }
}

TEST_F(ToolsGenerator, ASeedRepeatsTheMazeExactly) {
  auto carve = [&](uint64_t seed) {
    FreshScene();
    MazeManager* m = NewManager(12, 9);
    Random::InitState(seed);
    m->Generate();
    return StandingWalls(*m);
  };
  // Indices, unlike pointers, can be compared across scenes. Different seeds need not give
  // different mazes in general; 99 and 100 do at this size.
  const auto a = carve(99), b = carve(99), c = carve(100);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ToolsGenerator, SettingsChecksWarnAndLeaveTheSceneAlone) {
  struct Case {
    const char* warning;
    void (*configure)(MazeManager&);
  };
  // Each entry spoils one setting of an otherwise usable 4 x 4 manager, so the warning can be tied
  // to that setting.
  const Case cases[] = {
      {"Please assign wall variable", [](MazeManager& m) { m.wall = nullptr; }},
      {"X and Y values can't be smaller than 1", [](MazeManager& m) { m.xSize = 0; }},
      {"X and Y values can't be smaller than 1", [](MazeManager& m) { m.ySize = -3; }},
      {"Please assign PlaneFloor variable",
       [](MazeManager& m) {
         m.floorType = MazeManager::FloorTypes::PlaneFloor;
         m.planeFloor = nullptr;
       }},
      {"Please assign CellFloor variable", [](MazeManager& m) { m.cellFloor = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    MazeManager* m = NewManager(4, 4);
    c.configure(*m);
    LogCapture log;
    m->Generate();
    EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
    EXPECT_FALSE(log.Contains("Finished"));
    // This is the name the wall holder gets, so finding nothing means that no walls were started.
    EXPECT_EQ(FindObjectByName("MazeManager"), nullptr);
    EXPECT_EQ(FindObjectByName("FloorHolder"), nullptr);
    Destroy(m->gameObject());
    engine.Step();
  }
}

TEST_F(ToolsGenerator, ASecondRunInTheSameSceneIsRefused) {
  MazeManager* m = NewManager(5, 5);
  m->Generate();
  GameObject* firstWalls = m->wallHolder.get();
  // Created after the first run, so the count covers the refused run alone.
  LogCapture log;
  m->Generate();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(m->wallHolder.get(), firstWalls);
  EXPECT_EQ(m->floorHolder->childCount(), 25);
}

TEST_F(ToolsGenerator, GeneratesOnStartWhenSetToAndLaysOnePlaneFloor) {
  MazeManager* m = NewManager(6, 4);
  m->use = MazeManager::MazeUsers::GenerateAtInstall;
  m->floorType = MazeManager::FloorTypes::PlaneFloor;
  // Choosing the mode builds nothing by itself; the engine step below triggers generation without
  // a call to Generate.
  EXPECT_FALSE(m->wallHolder);
  engine.Step();
  ASSERT_TRUE(m->wallHolder);
  EXPECT_FALSE(m->floorHolder);
  GameObject* p = FindObjectByName("Plane");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->transform().localScale, Vec3(6, 1, 4));
  EXPECT_EQ(p->transform().position(), Vec3(0, 0, 0));
}

TEST_F(ToolsGenerator, HandsItsCellsToTheRouteFinderOnTheSameObject) {
  LogCapture log;
  MazeManager* m = NewManager(4, 3);
  m->Generate();
  auto* finder = m->gameObject()->GetComponent<FindMazeRoute>();
  EXPECT_TRUE(finder->canFind);
  // Compares the pointers, not the contents: the finder must work on the generator's own cell
  // list.
  EXPECT_EQ(finder->myMaze, m->cells);
  EXPECT_EQ(finder->xSize, 4);
  EXPECT_EQ(finder->ySize, 3);
  EXPECT_TRUE(log.Contains("MazeManager Path Finder is Ready to use"));
}

}  // namespace
