// The map validator: checks that a maze map file is one the game loads and can clear,
// and measures how many swipes it takes, by the game's own reader and slide rule
// (level/map_text.h, level/board.h).
//
// A map fails when the game refuses it (the reader stops at a fault), or when it cannot
// be cleared: an end of the hint path on no cell (the game has no start or goal), or a
// goal that no series of swipes reaches. Everything else it finds is a warning, about a
// map the game loads and clears all the same:
//   - the file's form: a byte-order mark, a CR LF or missing line break, more than one
//     line, a fifth section, numbers, flags or fields not in the writer's exact form,
//     cell records out of id order;
//   - the board: neighbours whose walls disagree, an open outer side, cells off the
//     layout the board frames, an end of the hint path on several cells, a hint path that
//     jumps or crosses a wall, a corridor ring without a junction (the slide rule's ring
//     guard stops a slide on it);
//   - the play: start and goal on one cell, a goal reached only in passing (no slide
//     stops or turns on it; the piece stops there by its arrival test).
// With `strict`, a warning fails the map too (the content check runs so).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "level/map_text.h"

namespace MapCheck {

// Everything the validator found out about one map.
struct Report {
  std::string name;
  std::vector<std::string> faults;    // the game refuses it or it cannot be cleared
  std::vector<std::string> warnings;  // it loads and clears, but not as written by the tools
  int xSize = 0, ySize = 0;
  int start = -1, goal = -1;  // cell ids from the hint path's ends
  int routeCells = 0;         // points of the hint path
  int fewestSwipes = -1;      // -1 when not solved
  std::vector<int> swipes;    // one shortest solution, side indices
  bool ok(bool strict = false) const { return faults.empty() && (!strict || warnings.empty()); }
};

// Checks one map file's whole text, as the game reads it.
Report Check(std::string_view fileText, std::string name);

// The layout the board frames (level/map_text.h).
using MapText::LayoutPosition;

// One line per map:
//   "Maze_7.txt: ok 10x13, start 3 goal 120, route 41 cells, fewest swipes 9 (R U L ...)"
//   "Maze_7.txt: warn 10x13, ... (R U L ...); warning: <w>; warning: <w>"
//   "Maze_7.txt: FAIL: <fault>; <fault>; warning: <w>"
// With `strict` a warned map is a failure and its warnings are listed as faults.
std::string Line(const Report& r, bool strict = false);
// "U", "R", "D", "L" for side indices 0 to 3.
std::string SwipeNames(const std::vector<int>& swipes);

}  // namespace MapCheck
