#include <gtest/gtest.h>

#include "level/board_fixture.h"
#include "tools/map_check.h"
#include "tools/maze_fixture.h"

namespace {

// A 7 x 3 perfect maze (ids: bottom row 0-6, middle 7-13, top 14-20): the bottom row
// from the dead end 0, up the right column to 20 and left to the dead end 18; from the
// junction 3 up to the junction 10 (branches to 7 and to 12) and the corner 17, then
// left along the top row to the dead end 14.
Grid Sample() {
  Grid g(7, 3);
  g.Route({0, 1, 2, 3, 4, 5, 6, 13, 20, 19, 18});
  g.Route({3, 10, 17, 16, 15, 14});
  g.Route({10, 9, 8, 7});
  g.Route({10, 11, 12});
  return g;
}
std::string File(const std::string& line) { return line + "\n"; }

TEST(ToolsMapCheck, AGoodMapPassesWithItsFewestSwipes) {
  const std::vector<int> route = {0, 1, 2, 3, 10, 17, 16, 15, 14};
  const MapCheck::Report r = MapCheck::Check(File(Sample().Text(route)), "Maze_5.txt");
  EXPECT_TRUE(r.ok()) << MapCheck::Line(r);
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.goal, 14);
  EXPECT_EQ(r.routeCells, 9);
  // Right to the junction 3, up to the junction 10, up again: round the corner 17 and
  // along the top row into the dead end.
  EXPECT_EQ(r.swipes, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(r.fewestSwipes, 3);
  EXPECT_EQ(MapCheck::Line(r), "Maze_5.txt: ok 7x3, start 0 goal 14, route 9 cells, fewest swipes 3 (R U U)");
}

// One fault per case, each a way a map can be broken.
TEST(ToolsMapCheck, FindsEveryKindOfFault) {
  const std::vector<int> route = {0, 1, 2, 3, 10, 17, 16, 15, 14};
  struct Case {
    const char* name;
    std::string text;
    const char* fault;
  };
  Grid disagree = Sample();
  disagree.SetWall(5, 1, 1);  // 5 closed towards 6, 6 open towards 5
  Grid openBorder = Sample();
  openBorder.SetWall(20, 1, 0);
  MapText::MazeMap offLayout = Sample().Map(route);
  offLayout.cells[4].x += 1;
  MapText::MazeMap offHint = Sample().Map(route);
  offHint.hint.back().x += 0.25f;
  MapText::MazeMap jump = Sample().Map(route);
  jump.hint[2] = jump.hint[4];
  // A ring with no junction: four corner cells closed off from the rest.
  Grid ring(8, 4);
  ring.Route({0, 1, 2, 3, 4, 5, 6, 7});
  ring.Route({9, 10, 18, 17, 9});
  // The goal 2 sits in the middle of a straight corridor: every slide runs over it.
  Grid overGoal(7, 3);
  overGoal.Route({0, 1, 2, 3, 4, 5, 6, 13, 12, 11, 10, 9, 8, 7, 14, 15, 16, 17, 18, 19, 20});
  const Case cases[] = {
      {"neighbours disagree", File(disagree.Text(route)), "cells 5 and 6 disagree on their wall"},
      {"open border", File(openBorder.Text(route)), "cell 20 is open at the right edge"},
      {"off the layout", File(MapText::Write(offLayout)), "cell 4 stands at (2.5, -0.5) instead of (1.5, -0.5)"},
      {"goal on no cell", File(MapText::Write(offHint)), "goal (-2.25, 1.5) is on no cell"},
      {"start is goal", File(Sample().Text({3})), "start and goal are the same cell"},
      {"hint jumps", File(MapText::Write(jump)), "hint path jumps or goes through a wall from cell 1 to 10"},
      {"ring", File(ring.Text({0, 1, 2})), "cells 9 and on form a ring of 4 cells without a junction"},
      {"goal slid over", File(overGoal.Text({0, 1, 2})), "the goal is only ever slid over, never stopped or turned on"},
      {"no line break", Sample().Text(route), "does not end with a line break"},
      {"byte-order mark", "\xEF\xBB\xBF" + File(Sample().Text(route)), "starts with a byte-order mark"},
      {"two lines", File(Sample().Text(route)) + "\n", "holds more than one line"},
      {"fifth section", File(Sample().Text(route) + "\xEF\xBC\x84" + "x"), "has more than four sections"},
      {"not the writer's form", File(Sample().Text(route) + "0"), "is not in the writer's form"},
      {"width without a camera row", File(Grid(9, 3).Text({0, 1})), "does not load: section 0"},
  };
  for (const Case& c : cases) {
    const MapCheck::Report r = MapCheck::Check(c.text, c.name);
    EXPECT_FALSE(r.ok()) << c.name;
    bool found = false;
    for (const auto& f : r.faults) found = found || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": " << MapCheck::Line(r);
    EXPECT_EQ(MapCheck::Line(r).rfind(std::string(c.name) + ": FAIL: ", 0), 0u);
  }
}

// The validator's slide rule against the game's board: from every cell, every open
// side, the same points in the same order, on generated mazes of odd and even widths.
TEST(ToolsMapCheck, SlidesMatchTheGameBoardEverywhere) {
  for (auto [x, y, seed] : {std::tuple{8, 6, 1}, std::tuple{7, 9, 2}, std::tuple{21, 12, 3}}) {
    Grid g(x, y);
    g.walls = GeneratedWalls(x, y, seed);
    BoardWorld world;
    world.Build(g.Text({0, 1}));
    for (int id = 0; id < x * y; ++id)
      for (int d = 0; d < 4; ++d) {
        if (g.walls[id][d]) continue;
        world.board->currentFloor = id;
        world.board->FindPathDir(d);
        const MapCheck::Slide s = MapCheck::Trace(g.walls, x, id, d);
        ASSERT_EQ(world.board->_pathPos.size(), s.points.size()) << id << " " << d;
        for (size_t k = 0; k < s.points.size(); ++k) {
          const Vec2 c = g.Centre(s.points[k]);
          EXPECT_EQ(world.board->_pathPos[k].x, c.x);
          EXPECT_EQ(world.board->_pathPos[k].z, c.y);
        }
        EXPECT_EQ(world.board->currentFloor, s.end());
      }
  }
}

TEST(ToolsMapCheck, BlockedSlidesAndRestDistances) {
  const Grid g = Sample();
  // A wall ahead: the start twice.
  EXPECT_EQ(MapCheck::Trace(g.walls, 7, 0, 3).points, (std::vector<int>{0, 0}));
  EXPECT_EQ(MapCheck::Trace(g.walls, 7, 0, 9).points, (std::vector<int>{0}));
  // Round the corners 6 and 20 into the dead end 18: one point per corner.
  EXPECT_EQ(MapCheck::Trace(g.walls, 7, 3, 1).points, (std::vector<int>{3, 6, 20, 18}));
  const auto d = MapCheck::RestDistances(g.walls, 7, 0);
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[3], 1);
  EXPECT_EQ(d[14], 3);
  EXPECT_EQ(d[1], -1);  // a corridor cell: no slide stops there
}

}  // namespace
