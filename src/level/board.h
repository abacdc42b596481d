// The rules of the maze as plain values: a board (size, walls, start, goal), where one
// swipe takes the piece (Trace), and the fewest swipes that clear it (Solve). No engine
// object in here: the board component, the tutorial, the bot, the map validator, the
// content generator, the benchmarks and the fuzzers all call this one slide rule.
//
// Side index: 0 up (id + X), 1 right (id + 1), 2 down (id - X), 3 left (id - 1).
//
// The slide rule. From cell c in direction d:
//   1. next = c + step(d). When next is outside the ids 0 .. X*Y - 1, or next has a wall
//      on the side facing c, the slide rests on c.
//   2. Move into next. A junction (at most one wall) ends the slide there.
//   3. A corner (two walls, one of up/down and one of right/left) turns the slide out
//      through its other open side; a straight corridor or a dead end lets it run on.
//   4. Repeat from 1.
// There is no test of the column: the closed outer sides of the border cells are what
// stop a slide at the left and right edges. A corridor ring with no junction would run
// for ever; the slide then stops on the first cell it enters a second time (the ring
// guard), which a sound map never meets.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "level/map_text.h"
#include "platform/math.h"

namespace Rules {

// Id offset of one step towards `side` on a board `xSize` wide (0 for no side).
int Step(int xSize, int side);
inline int Opposite(int side) { return (side + 2) % 4; }

// The four wall flags of one cell in side order: 1 wall, 0 open.
using CellWalls = std::array<int, 4>;
int WallSum(const CellWalls& w);
// At most one wall: a slide stops here.
inline bool IsJunction(const CellWalls& w) { return WallSum(w) <= 1; }
// Exactly two walls, one of up/down and one of right/left: a slide turns here.
bool IsCorner(const CellWalls& w);
// A slide moving towards `side` may enter the cell: no wall on the side facing back
// (false for a `side` outside 0..3).
bool CanEnter(const CellWalls& w, int side);
// The last open side other than `from` (on a corner entered through one open side: the
// other); 99 when no other side is open.
int WhereCorner(const CellWalls& w, int from);

struct Board {
  int xSize = 0, ySize = 0;
  std::vector<CellWalls> walls;  // by id
  // The cells under the two ends of the hint path (origin + point, exactly equal to a
  // cell's position; the last such cell in id order); -1 when no cell lies there.
  int start = -1, goal = -1;

  int CellCount() const { return static_cast<int>(walls.size()); }
  bool Inside(int id) const { return id >= 0 && id < CellCount(); }
  const CellWalls& operator[](int id) const { return walls[static_cast<size_t>(id)]; }

  // The board of a read map: cells by id (a cell a map lacks is closed on all sides),
  // start and goal from the hint path's ends.
  static Board FromMap(const MapText::MazeMap& map);
  // Reads a whole map text (MapText::Parse); nothing, with the fault, when it is not a
  // map the game can build.
  static std::optional<Board> FromText(std::string_view text, MapText::MapFault* fault = nullptr);
};

// The cell of `map` whose stored position equals (x, z) exactly, the last in id order
// when several do; -1 when none. `count` (if given) receives how many do.
int CellAt(const MapText::MazeMap& map, Vec2 position, int* count = nullptr);

// Where one swipe takes the piece.
struct Slide {
  int from = -1, side = -1;
  std::vector<int> cells;    // every cell entered, in order (empty: the first step is blocked)
  std::vector<int> corners;  // the corners it turned on, in order
  int rest = -1;             // where it comes to rest (`from` when blocked at once)
  bool passesGoal = false;   // the board's goal is among the cells entered
  bool ring = false;         // the ring guard stopped it (a corridor ring without a junction)
  bool traced = false;       // `side` was a side index and `from` a cell of the board

  // The path the piece travels: from, every corner, rest (from twice when blocked).
  std::vector<int> Points() const;

 private:
  friend void Trace(const Board& board, int from, int side, Slide& out);
  // Per-cell marks of the ring guard, kept between traces into the same Slide so that a
  // search tracing thousands of slides allocates nothing after the first.
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};

// Traces one swipe. A `side` outside 0..3 or a `from` off the board traces nothing
// (`traced` false, `rest` = `from`).
Slide Trace(const Board& board, int from, int side);
// The same into a Slide kept for reuse.
void Trace(const Board& board, int from, int side, Slide& out);

// The fewest swipes that clear the board, under the game's rule: the level is cleared
// when the piece reaches the goal, wherever in a slide that happens (the piece stops
// there). The goal counts only when a slide enters it, so a board whose start is its
// goal needs the piece to come back to it. Swipes towards a wall of the cell the piece
// rests on are not made (the piece refuses them).
struct Solution {
  bool solved = false;
  std::vector<int> swipes;  // side index of every swipe of one shortest solution
  std::vector<int> rests;   // the cell after every swipe; the goal last
  // Some slide of the search ended on the goal or turned on it. False on a board that is
  // only cleared by running over the goal in a corridor (the piece's stop there is its
  // arrival test, not the slide rule).
  bool goalStopsOrTurns = false;
  bool ring = false;  // some slide of the search was stopped by the ring guard
};
Solution Solve(const Board& board);
// The number of swipes of Solve's solution; 0 when the board cannot be cleared.
int FewestSwipes(const Board& board);

// The fewest swipes from `start` to every cell the piece can come to rest on, ignoring
// the goal (-1 where it never rests).
std::vector<int> RestDistances(const Board& board, int start);

}  // namespace Rules
