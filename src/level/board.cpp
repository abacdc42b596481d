/*
 * Turns a map into a Board of wall flags, follows single swipes over it and searches for the
 * shortest way to clear it. FromMap fills the walls by cell id and finds start and goal; Trace
 * runs one slide on that board; SearchRests goes breadth-first from resting cell to resting cell
 * by calling Trace. Solve and RestDistances are that same search with different visitors.
 * Distances count swipes, not cells, and one Slide is reused throughout a search, so a visitor
 * must copy what it wants to keep.
 */
#include "level/board.h"

#include <algorithm>

namespace Rules {

// Trace holds the same four offsets in a table of its own; the two must agree.
int Step(int xSize, int side) {
  switch (side) {
    case 0: return xSize;
    case 1: return 1;
    case 2: return -xSize;
    case 3: return -1;
    default: return 0;
  }
}

int WallSum(const CellWalls& w) { return w[0] + w[1] + w[2] + w[3]; }

// With two walls in all, unequal up and down flags mean one wall in each pair: {1,1,0,0} is a
// corner, {1,0,1,0} a straight corridor.
bool IsCorner(const CellWalls& w) { return WallSum(w) == 2 && w[0] != w[2]; }

bool CanEnter(const CellWalls& w, int side) {
  // Looks only at the cell being entered: moving up (0) tests its lower wall, w[2]. A wall on the
  // side of the cell being left is not seen here.
  return side >= 0 && side <= 3 && w[static_cast<size_t>(Opposite(side))] == 0;
}

int WhereCorner(const CellWalls& w, int from) {
  int exit = 99;
  for (int s = 0; s < 4; ++s)
    if (s != from && w[static_cast<size_t>(s)] == 0) exit = s;
  return exit;
}

int CellAt(const MapText::MazeMap& map, Vec2 position, int* count) {
  int found = -1, n = 0;
  for (const MapText::CellRecord& c : map.cells)
    if (c.x == position.x && c.z == position.y) {
      // The highest id wins whatever order the records come in.
      found = std::max(found, c.id);
      ++n;
    }
  if (count != nullptr) *count = n;
  return found;
}

Board Board::FromMap(const MapText::MazeMap& map) {
  Board b;
  b.xSize = map.xSize;
  b.ySize = map.ySize;
  // A size of zero or less gives a board without cells, on which Inside is false for every id.
  const int n = map.xSize > 0 && map.ySize > 0 ? map.xSize * map.ySize : 0;
  b.walls.assign(static_cast<size_t>(n), {1, 1, 1, 1});
  for (const MapText::CellRecord& c : map.cells)
    if (b.Inside(c.id)) b.walls[static_cast<size_t>(c.id)] = c.wall;
  if (!map.hint.empty()) {
    const Vec2 o = map.hintOrigin;
    b.start = CellAt(map, {o.x + map.hint.front().x, o.y + map.hint.front().y});
    b.goal = CellAt(map, {o.x + map.hint.back().x, o.y + map.hint.back().y});
  }
  return b;
}

std::optional<Board> Board::FromText(std::string_view text, MapText::MapFault* fault) {
  MapText::MazeMap map;
  if (auto f = MapText::Parse(text, map)) {
    if (fault != nullptr) *fault = std::move(*f);
    return std::nullopt;
  }
  return FromMap(map);
}

std::vector<int> Slide::Points() const {
  std::vector<int> points;
  if (!traced) {
    if (from >= 0) points.push_back(from);
    return points;
  }
  points.reserve(corners.size() + 2);
  points.push_back(from);
  points.insert(points.end(), corners.begin(), corners.end());
  points.push_back(rest);
  return points;
}

void Trace(const Board& board, int from, int side, Slide& out) {
  out.from = from;
  out.side = side;
  out.cells.clear();
  out.corners.clear();
  out.rest = from;
  out.passesGoal = false;
  out.ring = false;
  out.traced = side >= 0 && side <= 3 && board.Inside(from);
  if (!out.traced) return;

  // The ring guard marks the cells of this slide with its own stamp.
  const size_t n = static_cast<size_t>(board.CellCount());
  // A board of another size needs fresh marks. Zero means never marked, and the stamp rises to at
  // least 1 before use.
  if (out.seen_.size() != n) {
    out.seen_.assign(n, 0);
    out.stamp_ = 0;
  }
  // Raising the stamp voids the marks of earlier slides without clearing the array. When the
  // counter wraps to 0, old marks could match again, so they are wiped and counting restarts at 1.
  if (++out.stamp_ == 0) {
    std::fill(out.seen_.begin(), out.seen_.end(), 0);
    out.stamp_ = 1;
  }
  const int step[4] = {board.xSize, 1, -board.xSize, -1};
  int c = from, d = side;
  // The starting cell is marked too, so a slide coming back round to it is caught as a ring.
  out.seen_[static_cast<size_t>(c)] = out.stamp_;
  for (;;) {
    const int next = c + step[d];
    // Up and right can only leave the ids at the top, down and left at the bottom.
    const bool inside = d == 0 || d == 1 ? next < board.CellCount() : next >= 0;
    // The range test must come first, since board[next] does no check of its own.
    if (!inside || !CanEnter(board[next], d)) break;  // rests on c
    c = next;
    const CellWalls& w = board[c];
    out.cells.push_back(c);
    // Noted before any of the stops below, so a goal on a junction counts too. The slide itself
    // runs on past a goal in a corridor.
    if (c == board.goal) out.passesGoal = true;
    if (IsJunction(w)) break;
    // By now the cell has been added again, so on a ring it stands in `cells` a second time,
    // unless it is the start.
    if (out.seen_[static_cast<size_t>(c)] == out.stamp_) {
      out.ring = true;
      break;
    }
    out.seen_[static_cast<size_t>(c)] = out.stamp_;
    if (IsCorner(w)) {
      // The piece came in through the side opposite to its motion. Moving up into {1,1,0,0}, it
      // entered by side 2 and leaves by side 3, left.
      const int turn = WhereCorner(w, Opposite(d));
      if (turn > 3) break;  // cannot happen on a corner entered through an open side
      out.corners.push_back(c);
      d = turn;
    }
    // a straight corridor or a dead end: on in the same direction
  }
  out.rest = c;
}

Slide Trace(const Board& board, int from, int side) {
  Slide s;
  Trace(board, from, side, s);
  return s;
}

namespace {

// Breadth-first over the cells the piece rests on. `visit(slide, fromDistance)` sees
// every slide traced and returns true to stop the search.
template <class Visit>
void SearchRests(const Board& board, int start, std::vector<int>& dist, std::vector<int>* prevCell,
                 std::vector<int>* prevSide, Visit&& visit) {
  const size_t n = static_cast<size_t>(board.CellCount());
  dist.assign(n, -1);
  if (prevCell != nullptr) prevCell->assign(n, -1);
  if (prevSide != nullptr) prevSide->assign(n, -1);
  if (!board.Inside(start)) return;
  dist[static_cast<size_t>(start)] = 0;
  std::vector<int> queue;
  queue.push_back(start);
  Slide s;
  // The queue grows while it is read, hence the index. Cells come out in order of distance, so the
  // first slide to reach a cell gives its fewest swipes.
  for (size_t head = 0; head < queue.size(); ++head) {
    const int c = queue[head];
    for (int side = 0; side < 4; ++side) {
      // Trace does not test the wall of its starting cell, so swipes against one are left out
      // here.
      if (board[c][static_cast<size_t>(side)] != 0) continue;
      Trace(board, c, side, s);
      // The visitor runs before the known-cell test below: a slide may pass the goal and still
      // rest on a cell already reached.
      if (visit(s, dist[static_cast<size_t>(c)])) return;
      if (dist[static_cast<size_t>(s.rest)] >= 0) continue;
      dist[static_cast<size_t>(s.rest)] = dist[static_cast<size_t>(c)] + 1;
      if (prevCell != nullptr) (*prevCell)[static_cast<size_t>(s.rest)] = c;
      if (prevSide != nullptr) (*prevSide)[static_cast<size_t>(s.rest)] = side;
      queue.push_back(s.rest);
    }
  }
}

}  // namespace

Solution Solve(const Board& board) {
  Solution sol;
  if (!board.Inside(board.start) || !board.Inside(board.goal)) return sol;
  std::vector<int> dist, prevCell, prevSide;
  int lastFrom = -1, lastSide = -1;
  SearchRests(board, board.start, dist, &prevCell, &prevSide, [&](const Slide& s, int) {
    if (s.ring) sol.ring = true;
    if (!s.passesGoal) return false;
    if (s.rest == board.goal || std::find(s.corners.begin(), s.corners.end(), board.goal) != s.corners.end())
      sol.goalStopsOrTurns = true;
    // Only the first slide over the goal is kept, as breadth-first order makes it a shortest one.
    // The search goes on after it just to learn whether some slide stops or turns on the goal.
    if (!sol.solved) {
      sol.solved = true;
      lastFrom = s.from;
      lastSide = s.side;
    }
    return sol.goalStopsOrTurns;
  });
  if (!sol.solved) return sol;
  // The last swipe is added by hand, because its slide may rest beyond the goal and so leave no
  // trail to it. The rest is walked back from lastFrom: start 0, rest 4, goal 9 collects 9, 4, and
  // the reversal below makes it 4, 9.
  sol.swipes.push_back(lastSide);
  sol.rests.push_back(board.goal);
  for (int at = lastFrom; at != board.start; at = prevCell[static_cast<size_t>(at)]) {
    sol.swipes.push_back(prevSide[static_cast<size_t>(at)]);
    sol.rests.push_back(at);
  }
  std::reverse(sol.swipes.begin(), sol.swipes.end());
  std::reverse(sol.rests.begin(), sol.rests.end());
  return sol;
}

std::vector<int> RestDistances(const Board& board, int start) {
  std::vector<int> dist;
  // A visitor that never stops the search lets it reach every resting cell.
  SearchRests(board, start, dist, nullptr, nullptr, [](const Slide&, int) { return false; });
  return dist;
}

int FewestSwipes(const Board& board) {
  const Solution s = Solve(board);
  // 0 cannot be mistaken for a solution, since a solved board takes at least one swipe, even when
  // start and goal are the same cell.
  return s.solved ? static_cast<int>(s.swipes.size()) : 0;
}

}  // namespace Rules
