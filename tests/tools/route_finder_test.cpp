#include <gtest/gtest.h>

#include <queue>

#include "platform/log.h"
#include "testing/maze_fixture.h"

namespace {

using ToolsRouteFinder = MazeFixture;

// The route by breadth-first search over the open sides, for comparison.
std::vector<int> BfsRoute(const MazeManager& m, int from, int to) {
  const auto open = OpenSides(m);
  const int x = m.xSize;
  const int step[4] = {x, 1, -x, -1};
  std::vector<int> prev(open.size(), -2);
  std::queue<int> q;
  q.push(from);
  prev[from] = -1;
  while (!q.empty()) {
    const int c = q.front();
    q.pop();
    for (int s = 0; s < 4; ++s)
      if (open[c][s] && prev[c + step[s]] == -2) {
        prev[c + step[s]] = c;
        q.push(c + step[s]);
      }
  }
  std::vector<int> r;
  for (int c = to; c != -1; c = prev[c]) r.insert(r.begin(), c);
  return r;
}

TEST_F(ToolsRouteFinder, IsNotReadyBeforeTheGeneratorRan) {
  auto* finder = NewObject("f")->AddComponent<FindMazeRoute>();
  LogCapture log;
  EXPECT_FALSE(finder->FindWay(0, 0).has_value());
  EXPECT_TRUE(log.Contains("Path finder is not ready", LogLevel::Warning));
}

TEST_F(ToolsRouteFinder, CellsOutsideTheMazeWarnAndLeaveTheFlagsAlone) {
  MazeManager* m = NewManager(4, 3);
  m->Generate();
  auto* finder = m->gameObject()->GetComponent<FindMazeRoute>();
  for (Cell& c : *m->cells) c.visited = true;
  struct Case {
    int start, end;
    const char* warning;
  };
  for (const Case& c :
       {Case{-1, 3, "Passed Start cell does not exist"}, Case{12, 3, "Passed Start cell does not exist"},
        Case{3, -1, "Passed End cell does not exist"}, Case{3, 12, "Passed End cell does not exist"}}) {
    LogCapture log;
    EXPECT_FALSE(finder->FindWay(c.start, c.end).has_value());
    EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning)) << c.start << "->" << c.end;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  }
  for (const Cell& c : *m->cells) EXPECT_TRUE(c.visited);
}

TEST_F(ToolsRouteFinder, FromACellToItselfIsThatCell) {
  MazeManager* m = NewManager(4, 3);
  m->Generate();
  LogCapture log;
  const auto r = m->gameObject()->GetComponent<FindMazeRoute>()->FindWay(5, 5);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, std::vector<int>{5});
  EXPECT_TRUE(log.Contains("Path Found"));
}

TEST_F(ToolsRouteFinder, SingleColumnRunsStraightUp) {
  MazeManager* m = NewManager(1, 7);
  m->Generate();
  const auto r = m->gameObject()->GetComponent<FindMazeRoute>()->FindWay(0, 6);
  EXPECT_EQ(*r, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// In a perfect maze the route is unique: whatever the search tries, it returns the
// route a breadth-first search finds, and it never keeps a branch it backed out of.
TEST_F(ToolsRouteFinder, ReturnsTheOneRouteWhateverTheRandomChoices) {
  MazeManager* m = NewManager(14, 11);
  Random::InitState(3);
  m->Generate();
  auto* finder = m->gameObject()->GetComponent<FindMazeRoute>();
  const std::vector<std::pair<int, int>> pairs = {{0, 153}, {153, 0}, {77, 12}, {40, 41}, {100, 3}};
  for (auto [a, b] : pairs) {
    const auto want = BfsRoute(*m, a, b);
    for (uint64_t seed : {1u, 2u, 3u}) {
      Random::InitState(seed);
      const auto r = finder->FindWay(a, b);
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(*r, want) << a << "->" << b << " seed " << seed;
    }
  }
}

TEST_F(ToolsRouteFinder, EarlierResultsAreNotTouchedByALaterSearch) {
  MazeManager* m = NewManager(6, 5);
  m->Generate();
  auto* finder = m->gameObject()->GetComponent<FindMazeRoute>();
  const auto first = *finder->FindWay(0, 29);
  const auto keep = first;
  finder->FindWay(29, 3);
  EXPECT_EQ(first, keep);
  EXPECT_EQ(finder->path, BfsRoute(*m, 29, 3));
}

// A maze that is not in one piece (never made by the generator): the search backs out
// of its start. It answers none instead of reading past the end of its list.
TEST_F(ToolsRouteFinder, AnUnreachableEndGivesNone) {
  auto* finder = NewObject("f")->AddComponent<FindMazeRoute>();
  auto cells = std::make_shared<std::vector<Cell>>(4);
  GameObject* solid = NewObject("wall");
  for (Cell& c : *cells) c.north = c.east = c.west = c.south = solid;
  (*cells)[0].west = nullptr;  // 0 and 1 joined; 2 and 3 walled off
  (*cells)[1].east = nullptr;
  finder->EnableWayFinder(2, 2, cells);
  LogCapture log;
  EXPECT_FALSE(finder->FindWay(0, 3).has_value());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(*finder->FindWay(0, 1), (std::vector<int>{0, 1}));
}

}  // namespace
