// The rules core: the slide rule, the fewest swipes and the board read from a map, on
// small boards of 7 x 5 cells (ids row * 7 + column) unless a case says otherwise:
//
//   28 29 30 31 32 33 34
//   21 22 23 24 25 26 27
//   14 15 16 17 18 19 20
//    7  8  9 10 11 12 13
//    0  1  2  3  4  5  6
#include "level/board.h"

#include <gtest/gtest.h>

#include "testing/maze_grid.h"

namespace {

constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;

Rules::Board BoardOf(const Grid& g, int start = -1, int goal = -1) {
  Rules::Board b;
  b.xSize = g.X;
  b.ySize = g.Y;
  b.walls = g.walls;
  b.start = start;
  b.goal = goal;
  return b;
}

// The questions the slide rule asks of one cell, for every kind of cell. CanEnter is
// listed for the slide directions 0..3; WhereCorner for the entry sides 0..3.
TEST(SlideRule, CellQuestionsBySideIndex) {
  struct Case {
    const char* kind;
    Rules::CellWalls walls;  // u, r, d, l
    std::array<bool, 4> canEnter;
    bool junction, corner;
    std::array<int, 4> whereCorner;
  };
  const Case cases[] = {
      {"closed", {1, 1, 1, 1}, {false, false, false, false}, false, false, {99, 99, 99, 99}},
      {"open", {0, 0, 0, 0}, {true, true, true, true}, true, false, {3, 3, 3, 2}},
      {"junction walled left", {0, 0, 0, 1}, {true, false, true, true}, true, false, {2, 2, 1, 2}},
      {"corridor across", {1, 0, 1, 0}, {false, true, false, true}, false, false, {3, 3, 3, 1}},
      {"corridor along", {0, 1, 0, 1}, {true, false, true, false}, false, false, {2, 2, 0, 2}},
      {"corner up-left walls", {1, 0, 0, 1}, {true, false, false, true}, false, true, {2, 2, 1, 2}},
      {"corner down-right walls", {0, 1, 1, 0}, {false, true, true, false}, false, true, {3, 3, 3, 0}},
      {"corner up-right walls", {1, 1, 0, 0}, {true, true, false, false}, false, true, {3, 3, 3, 2}},
      {"corner down-left walls", {0, 0, 1, 1}, {false, false, true, true}, false, true, {1, 0, 1, 1}},
      {"dead end open down", {1, 1, 0, 1}, {true, false, false, false}, false, false, {2, 2, 99, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(Rules::CanEnter(c.walls, d), c.canEnter[d]) << "direction " << d;
    EXPECT_FALSE(Rules::CanEnter(c.walls, 4));
    EXPECT_FALSE(Rules::CanEnter(c.walls, -1));
    EXPECT_EQ(Rules::IsJunction(c.walls), c.junction);
    EXPECT_EQ(Rules::IsCorner(c.walls), c.corner);
    for (int from = 0; from < 4; ++from) EXPECT_EQ(Rules::WhereCorner(c.walls, from), c.whereCorner[from]) << from;
  }
}

// Every way a slide runs and ends, with the cells it passes, its corners and where it
// rests. `goal` is the board's goal for the case (-1: none).
TEST(SlideRule, RunsCorridorsTurnsCornersAndRestsOnTheFirstStop) {
  struct Case {
    const char* what;
    Grid grid;
    int from, side;
    std::vector<int> points;  // from, corners, rest
    std::vector<int> cells;   // every cell entered
    int goal = -1;
    bool passesGoal = false;
    bool ring = false;
  };
  Grid sample(7, 3);  // a 7 x 3 maze whose bottom row turns up the right column
  sample.Route({0, 1, 2, 3, 4, 5, 6, 13, 20, 19, 18}).Route({3, 10, 17, 16, 15, 14});
  const std::vector<Case> cases = {
      {"straight up to a junction", Grid(7, 5).Route({0, 7, 14, 21}).Open(14, 15), 0, kUp, {0, 14}, {7, 14}},
      {"round an L corner into a dead end", Grid(7, 5).Route({0, 7, 8, 9, 10}), 0, kUp, {0, 7, 10}, {7, 8, 9, 10}},
      {"winding corridor, a point per corner",
       Grid(7, 5).Route({0, 7, 8, 15, 16, 23, 24, 25}).Open(24, 31),
       0,
       kUp,
       {0, 7, 8, 15, 16, 23, 24},
       {7, 8, 15, 16, 23, 24}},
      {"winding corridor into a dead end",
       Grid(7, 5).Route({3, 10, 9, 16, 15, 14, 21, 28, 29}),
       3,
       kUp,
       {3, 10, 9, 16, 14, 28, 29},
       {10, 9, 16, 15, 14, 21, 28, 29}},
      {"two corners on into a dead end", sample, 3, kRight, {3, 6, 20, 18}, {4, 5, 6, 13, 20, 19, 18}},
      {"leaves a junction it starts on",
       Grid(7, 5).Route({0, 7, 14, 21}).Route({14, 15, 16}),
       14,
       kRight,
       {14, 16},
       {15, 16}},
      {"row end does not wrap to the next row",
       Grid(7, 5).Route({14, 15, 16, 17, 18, 19, 20}).Route({21, 22}),
       14,
       kRight,
       {14, 20},
       {15, 16, 17, 18, 19, 20}},
      {"top row ends at the last column",
       Grid(7, 5).Route({28, 29, 30, 31, 32, 33, 34}),
       28,
       kRight,
       {28, 34},
       {29, 30, 31, 32, 33, 34}},
      {"left along the bottom row", Grid(7, 5).Route({0, 1, 2, 3}).Route({3, 10}), 2, kLeft, {2, 0}, {1, 0}},
      {"down a column to the bottom row", Grid(7, 5).Route({33, 26, 19, 12, 5}), 33, kDown, {33, 5}, {26, 19, 12, 5}},
      {"ring with a junction stops at the junction",
       Grid(7, 5).Route({7, 0, 1, 8, 7}).Open(7, 14),
       7,
       kDown,
       {7, 0, 1, 8, 7},
       {0, 1, 8, 7}},
      // Blocked at once: the start twice, nothing entered.
      {"a wall ahead", sample, 0, kLeft, {0, 0}, {}},
      {"the neighbour's own wall", Grid(7, 5).Route({0, 7}).SetWall(0, kRight, 0), 0, kRight, {0, 0}, {}},
      {"below the first row", Grid(7, 5).Route({3, 4}).SetWall(3, kDown, 0), 3, kDown, {3, 3}, {}},
      {"above the last row", Grid(7, 5).Route({33, 34}).SetWall(34, kUp, 0), 34, kUp, {34, 34}, {}},
      {"a closed cell ahead", Grid(7, 5).Route({0, 1}).SetWall(1, kRight, 0), 1, kRight, {1, 1}, {}},
      // The goal: entered anywhere along the slide, the slide itself runs on.
      {"passes the goal in a straight run",
       Grid(7, 5).Route({0, 1, 2, 3, 4, 5, 6}),
       0,
       kRight,
       {0, 6},
       {1, 2, 3, 4, 5, 6},
       3,
       true},
      {"turns on the goal", Grid(7, 5).Route({0, 7, 8, 9, 10}), 0, kUp, {0, 7, 10}, {7, 8, 9, 10}, 7, true},
      {"rests on the goal", Grid(7, 5).Route({0, 7, 8, 9, 10}), 0, kUp, {0, 7, 10}, {7, 8, 9, 10}, 10, true},
      {"the start is no goal passed", Grid(7, 5).Route({0, 1, 2}), 0, kRight, {0, 2}, {1, 2}, 0, false},
      // The ring guard: a corridor ring with no junction stops on the first cell entered
      // a second time.
      {"ring back to the start",
       Grid(7, 5).Route({0, 1, 8, 7, 0}),
       0,
       kRight,
       {0, 1, 8, 7, 0},
       {1, 8, 7, 0},
       -1,
       false,
       true},
      {"ring round the board's edge from a corridor cell",
       Grid(7, 5).Route({0, 1, 2, 3, 4, 5, 6, 13, 20, 27, 34, 33, 32, 31, 30, 29, 28, 21, 14, 7, 0}),
       3,
       kRight,
       {3, 6, 34, 28, 0, 3},
       {4, 5, 6, 13, 20, 27, 34, 33, 32, 31, 30, 29, 28, 21, 14, 7, 0, 1, 2, 3},
       1,
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rules::Slide s = Rules::Trace(BoardOf(c.grid, -1, c.goal), c.from, c.side);
    EXPECT_TRUE(s.traced);
    EXPECT_EQ(s.Points(), c.points);
    EXPECT_EQ(s.cells, c.cells);
    EXPECT_EQ(s.rest, c.points.back());
    EXPECT_EQ(s.passesGoal, c.passesGoal);
    EXPECT_EQ(s.ring, c.ring);
  }
}

TEST(SlideRule, OnlySideIndicesFromCellsOfTheBoardTrace) {
  const Rules::Board b = BoardOf(Grid(7, 5).Route({0, 1, 2}));
  for (auto [from, side] :
       {std::pair{0, -1}, std::pair{0, 4}, std::pair{0, 99}, std::pair{-1, kRight}, std::pair{35, kLeft}}) {
    const Rules::Slide s = Rules::Trace(b, from, side);
    EXPECT_FALSE(s.traced) << from << " " << side;
    EXPECT_EQ(s.rest, from);
    EXPECT_TRUE(s.cells.empty());
  }
  EXPECT_EQ(Rules::Trace(b, 0, 9).Points(), (std::vector<int>{0}));
}

// One Slide traced again and again keeps its ring guard right (its marks of the last
// slide do not stop the next one).
TEST(SlideRule, AReusedSlideTracesLikeAFreshOne) {
  const Rules::Board b = BoardOf(Grid(7, 5).Route({0, 1, 2, 3, 4, 5, 6}));
  Rules::Slide s;
  for (int k = 0; k < 5; ++k) {
    Rules::Trace(b, 0, kRight, s);
    EXPECT_EQ(s.Points(), (std::vector<int>{0, 6}));
    Rules::Trace(b, 6, kLeft, s);
    EXPECT_EQ(s.Points(), (std::vector<int>{6, 0}));
    EXPECT_FALSE(s.ring);
  }
}

// The fewest swipes by the game's rule: the goal counts wherever a slide enters it.
TEST(Solve, FewestSwipesWithTheGoalAnywhereOnASlide) {
  struct Case {
    const char* what;
    Grid grid;
    int start, goal;
    bool solved;
    std::vector<int> swipes, rests;
    bool stopsOrTurns;
  };
  // Right to the junction 3, up to the junction 10, up round the corner 17 and along
  // the top row into the dead end 14.
  Grid sample(7, 3);
  sample.Route({0, 1, 2, 3, 4, 5, 6, 13, 20, 19, 18}).Route({3, 10, 17, 16, 15, 14});
  sample.Route({10, 9, 8, 7}).Route({10, 11, 12});
  // One corridor of the bottom row, up at its end: the goal 2 lies in the corridor.
  Grid corridor(7, 5);
  corridor.Route({0, 1, 2, 3, 4, 5, 6, 13});
  Grid apart(7, 5);
  apart.Route({0, 1, 2}).Route({4, 5, 6});
  const std::vector<Case> cases = {
      {"stops at junctions and a dead end", sample, 0, 14, true, {1, 0, 0}, {3, 10, 14}, true},
      {"goal on a corner", sample, 0, 17, true, {1, 0, 0}, {3, 10, 17}, true},
      {"goal passed mid-slide", corridor, 0, 2, true, {1}, {2}, false},
      {"goal passed on the way back", corridor, 13, 5, true, {2}, {5}, false},
      {"unreachable", apart, 0, 5, false, {}, {}, false},
      {"start is goal: back to it", sample, 14, 14, true, {1, 0}, {10, 14}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rules::Solution s = Rules::Solve(BoardOf(c.grid, c.start, c.goal));
    EXPECT_EQ(s.solved, c.solved);
    EXPECT_EQ(s.swipes, c.swipes);
    EXPECT_EQ(s.rests, c.rests);
    EXPECT_EQ(s.goalStopsOrTurns, c.stopsOrTurns);
    EXPECT_FALSE(s.ring);
  }
  // No start or goal on the board: nothing to solve.
  EXPECT_FALSE(Rules::Solve(BoardOf(sample, -1, 14)).solved);
  EXPECT_FALSE(Rules::Solve(BoardOf(sample, 0, 21)).solved);
  // A slide stopped by the ring guard is reported (a ring has no junction to enter it
  // by, so the start is on it).
  Grid ring(7, 5);
  ring.Route({0, 1, 8, 7, 0});
  const Rules::Solution r = Rules::Solve(BoardOf(ring, 0, 8));
  EXPECT_TRUE(r.ring);
  EXPECT_TRUE(r.solved);
}

TEST(Solve, RestDistancesIgnoreTheGoal) {
  Grid sample(7, 3);
  sample.Route({0, 1, 2, 3, 4, 5, 6, 13, 20, 19, 18}).Route({3, 10, 17, 16, 15, 14});
  sample.Route({10, 9, 8, 7}).Route({10, 11, 12});
  const std::vector<int> d = Rules::RestDistances(BoardOf(sample, 0, 1), 0);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[3], 1);
  EXPECT_EQ(d[14], 3);
  EXPECT_EQ(d[1], -1);  // a corridor cell: no slide stops there, goal or not
  EXPECT_EQ(Rules::RestDistances(BoardOf(sample), 99), std::vector<int>(21, -1));
}

// Start and goal as the board finds them: origin + end point exactly on a cell's
// stored position, the last cell in id order when several are.
TEST(BoardFromMap, StartAndGoalFromTheHintEndsByExactPosition) {
  Grid g(7, 3);
  g.Route({0, 1, 2, 3, 4, 5, 6});
  struct Case {
    const char* what;
    std::vector<int> hint;
    Vec2 nudge;  // added to the last hint point
    int start, goal;
  };
  const Case cases[] = {
      {"both ends on cells", {0, 1, 2, 6}, {}, 0, 6},
      {"one point: start is goal", {5}, {}, 5, 5},
      {"goal a hair off every cell", {0, 6}, {0.001f, 0}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapText::MazeMap m = g.Map(c.hint);
    m.hint.back() = m.hint.back() + c.nudge;
    const Rules::Board b = Rules::Board::FromMap(m);
    EXPECT_EQ(b.start, c.start);
    EXPECT_EQ(b.goal, c.goal);
  }
  MapText::MazeMap twice = g.Map({0, 6});
  twice.cells[9].x = twice.cells[6].x;  // cell 9 moved onto cell 6's position
  twice.cells[9].z = twice.cells[6].z;
  int count = 0;
  EXPECT_EQ(Rules::CellAt(twice, {twice.cells[6].x, twice.cells[6].z}, &count), 9);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Rules::Board::FromMap(twice).goal, 9);
}

TEST(BoardFromMap, WallsByIdFromRecordsInAnyOrder) {
  Grid g(7, 3);
  g.Route({0, 1, 2}).Route({8, 15});
  MapText::MazeMap m = g.Map({0, 2});
  std::swap(m.cells.front(), m.cells.back());
  const auto b = Rules::Board::FromText(MapText::Write(m));
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->xSize, 7);
  EXPECT_EQ(b->ySize, 3);
  EXPECT_EQ(b->walls, g.walls);
  EXPECT_EQ(b->start, 0);
  EXPECT_EQ(b->goal, 2);

  MapText::MapFault fault;
  EXPECT_FALSE(Rules::Board::FromText(Grid(9, 3).Text({0}), &fault).has_value());  // no camera row for 9
  EXPECT_EQ(fault.section, 0);
}

}  // namespace
