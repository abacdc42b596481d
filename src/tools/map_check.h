// The map validator: checks that a maze map text is one the game can load, frame and
// play, and measures how many swipes it takes.
//
// A map passes when it parses, when every rule the board and the slide rule rely on
// holds (walls of neighbours agree, the border is closed, the cells sit on the layout
// the board frames, start and goal come out exactly from the hint path, no ring of
// corridor without a junction), when it is in the writer's exact form, and when the
// goal can be reached by swipes under the slide rule.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "level/map_text.h"

namespace MapCheck {

// Walls of every cell by id, in side-index order (0 up, 1 right, 2 down, 3 left).
using Walls = std::vector<std::array<int, 4>>;

// Where one swipe takes the piece: the cells where it starts, turns and stops.
struct Slide {
  std::vector<int> points;  // start, each corner, stop (the start twice when blocked at once)
  std::vector<int> passed;  // every cell entered, in order
  bool endless = false;     // the trace came back on itself (a ring without a junction)
  int end() const { return points.back(); }
};
// The slide rule of the board: straight through corridors and dead ends, round every
// corner, stopping on a junction (at most one wall) or on the last cell before a wall.
// Ids only: a step right from the last column would reach the next row, and the
// border walls are what stops it.
Slide Trace(const Walls& walls, int xSize, int from, int dir);

// The fewest swipes from `start` to `goal`: a breadth-first search over the cells the
// piece can rest on. The goal counts as reached when a slide stops or turns on it
// (where the piece lands exactly whatever its speed). Swipes towards a wall are not
// made (the piece refuses them).
struct Solution {
  bool solved = false;
  std::vector<int> swipes;  // side index of every swipe of one shortest solution
  std::vector<int> rests;   // the cell after every swipe
  bool endless = false;     // some slide never ended
};
// With `passing`, a slide that runs over the goal reaches it too (it does in the game
// only when the piece's step happens to land on the goal's centre).
Solution Solve(const Walls& walls, int xSize, int start, int goal, bool passing = false);
// The fewest swipes from `start` to every cell the piece can rest on (-1 for cells it
// never rests on), by the same search.
std::vector<int> RestDistances(const Walls& walls, int xSize, int start);

// Everything the validator found out about one map.
struct Report {
  std::string name;
  std::vector<std::string> faults;  // empty: the map passes
  int xSize = 0, ySize = 0;
  int start = -1, goal = -1;        // cell ids from the hint path's ends
  int routeCells = 0;               // points of the hint path
  int fewestSwipes = -1;            // -1 when not solved
  std::vector<int> swipes;          // one shortest solution, side indices
  bool ok() const { return faults.empty(); }
};

// Checks one map file's whole text (as written: one line, one line break).
Report Check(std::string_view fileText, std::string name);

// The x and z of the cell centre in column c and row r of a board X by Y on the layout
// the board frames: x = c - floor(X / 2) + 0.5, z = r - floor(Y / 2) + 0.5.
Vec2 LayoutPosition(int xSize, int ySize, int id);

// One line per map: "Maze_7.txt: ok 10x13, start 3 goal 120, route 41 cells, fewest
// swipes 9 (R U L ...)" or "Maze_7.txt: FAIL: <fault>; <fault>".
std::string Line(const Report& r);
// "U", "R", "D", "L" for side indices 0 to 3.
std::string SwipeNames(const std::vector<int>& swipes);

}  // namespace MapCheck
