#include "tools/map_check.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "testing/board_fixture.h"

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

// Maps the game reads and clears: each passes, with the warning the case names on the
// map's line, and fails under --strict. The board builds every one of them.
TEST(ToolsMapCheck, MapsTheGameReadsPassWithWarnings) {
  const std::vector<int> route = {0, 1, 2, 3, 10, 17, 16, 15, 14};
  const std::string line = Sample().Text(route);
  struct Case {
    const char* name;
    std::string text;
    const char* warning;
  };
  MapText::MazeMap shuffled = Sample().Map(route);
  std::swap(shuffled.cells.front(), shuffled.cells.back());
  std::string respelled = line;
  respelled.replace(respelled.find("_-2.5_"), 6, "_-2.50_");
  Grid disagree = Sample();
  disagree.SetWall(5, 1, 1);  // 5 closed towards 6, 6 open towards 5
  Grid openBorder = Sample();
  openBorder.SetWall(20, 1, 0);
  MapText::MazeMap offLayout = Sample().Map(route);
  offLayout.cells[4].x += 1;
  MapText::MazeMap jump = Sample().Map(route);
  jump.hint[2] = jump.hint[4];
  MapText::MazeMap goalTwice = Sample().Map(route);
  goalTwice.cells[7].x = goalTwice.cells[14].x;  // cell 7 moved onto the goal 14
  goalTwice.cells[7].z = goalTwice.cells[14].z;
  // A ring with no junction: four corner cells closed off from the rest.
  Grid ring(8, 4);
  ring.Route({0, 1, 2, 3, 4, 5, 6, 7});
  ring.Route({9, 10, 18, 17, 9});
  // The goal 2 sits in the middle of a straight corridor: every slide runs over it.
  Grid overGoal(7, 3);
  overGoal.Route({0, 1, 2, 3, 4, 5, 6, 13, 12, 11, 10, 9, 8, 7, 14, 15, 16, 17, 18, 19, 20});
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + File(line), "starts with a byte-order mark"},
      {"CR LF", line + "\r\n", "ends its line with CR LF"},
      {"no line break", line, "does not end with a line break"},
      {"two lines", File(line) + "\n", "holds more than one line"},
      {"shuffled records", File(MapText::Write(shuffled)), "its cell records are not in id order"},
      {"not the writer's form", File(respelled), "is not in the writer's form"},
      {"fifth section", File(line + "\xEF\xBC\x84" + "x"), "has more than four sections"},
      {"goal in passing", File(overGoal.Text({0, 1, 2})), "the goal is reached only in passing"},
      {"start is goal", File(Sample().Text({3})), "start and goal are the same cell"},
      {"neighbours disagree", File(disagree.Text(route)), "cells 5 and 6 disagree on their wall"},
      {"open border", File(openBorder.Text(route)), "cell 20 is open at the right edge"},
      {"off the layout", File(MapText::Write(offLayout)), "cell 4 stands at (2.5, -0.5) instead of (1.5, -0.5)"},
      {"goal on two cells", File(MapText::Write(goalTwice)), "goal (-2.5, 1.5) is on 2 cells; the game takes cell 14"},
      {"hint jumps", File(MapText::Write(jump)), "hint path jumps or goes through a wall from cell 1 to 10"},
      {"ring", File(ring.Text({0, 1, 2})), "cells 9 and on form a ring of 4 cells without a junction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapCheck::Report r = MapCheck::Check(c.text, c.name);
    EXPECT_TRUE(r.ok()) << MapCheck::Line(r);
    EXPECT_GT(r.fewestSwipes, 0);
    bool found = false;
    for (const auto& w : r.warnings) found = found || w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(found) << MapCheck::Line(r);
    const std::string shown = MapCheck::Line(r);
    EXPECT_EQ(shown.rfind(std::string(c.name) + ": warn ", 0), 0u) << shown;
    EXPECT_NE(shown.find(std::string("warning: ") + c.warning), std::string::npos) << shown;
    EXPECT_FALSE(r.ok(true));
    EXPECT_EQ(MapCheck::Line(r, true).rfind(std::string(c.name) + ": FAIL: ", 0), 0u);

    BoardWorld world;
    EXPECT_TRUE(world.board->LoadMapText(c.text, 0)) << world.board->loadError;
  }
}

// Maps the game refuses, or cannot clear: each fails with the fault the case names.
TEST(ToolsMapCheck, MapsTheGameRefusesOrCannotClearFail) {
  const std::vector<int> route = {0, 1, 2, 3, 10, 17, 16, 15, 14};
  const std::string line = Sample().Text(route);
  struct Case {
    const char* name;
    std::string text;
    const char* fault;
    bool loads;  // the board builds it (and then cannot clear it)
  };
  std::string badNumber = line;
  badNumber.replace(badNumber.find("_-2.5_"), 6, "_-2,5_");
  MapText::MazeMap twice = Sample().Map(route);
  twice.cells[5].id = 4;
  MapText::MazeMap missing = Sample().Map(route);
  missing.cells.pop_back();
  MapText::MazeMap noHint = Sample().Map(route);
  noHint.hint.clear();
  MapText::MazeMap offHint = Sample().Map(route);
  offHint.hint.back().x += 0.25f;
  Grid apart(7, 3);  // the bottom row and the top row, never joined
  apart.Route({0, 1, 2, 3, 4, 5, 6}).Route({14, 15, 16, 17, 18, 19, 20});
  const Case cases[] = {
      {"width without a camera row", File(Grid(9, 3).Text({0, 1})), "the game does not load it: section 0", false},
      {"too few rows", File(Grid(7, 2).Text({0, 1})), "the game does not load it: section 0, field Y", false},
      {"three sections", File(line.substr(0, line.rfind("\xEF\xBC\x84"))), "the game does not load it", false},
      {"a number that does not parse", File(badNumber), "is not a number", false},
      {"a cell twice", File(MapText::Write(twice)), "cell 4 is given twice", false},
      {"a cell missing", File(MapText::Write(missing)), "cell 20 has no record", false},
      {"no hint path", File(MapText::Write(noHint)), "no hint points", false},
      {"goal on no cell", File(MapText::Write(offHint)), "goal (-2.25, 1.5) is on no cell", true},
      {"goal out of reach", File(apart.Text({0, 1, 2, 3, 4, 5, 6, 13, 20})), "the goal cannot be reached", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapCheck::Report r = MapCheck::Check(c.text, c.name);
    EXPECT_FALSE(r.ok());
    bool found = false;
    for (const auto& f : r.faults) found = found || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << MapCheck::Line(r);
    EXPECT_EQ(MapCheck::Line(r).rfind(std::string(c.name) + ": FAIL: ", 0), 0u);
    EXPECT_EQ(r.fewestSwipes, -1);

    LogCapture quiet;
    BoardWorld world;
    EXPECT_EQ(world.board->LoadMapText(c.text, 0), c.loads) << world.board->loadError;
  }
}

}  // namespace
