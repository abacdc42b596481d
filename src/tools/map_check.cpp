#include "tools/map_check.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace MapCheck {
namespace {

int Step(int xSize, int dir) {
  switch (dir) {
    case 0: return xSize;
    case 1: return 1;
    case 2: return -xSize;
    case 3: return -1;
    default: return 0;
  }
}
int Opposite(int dir) { return (dir + 2) % 4; }
int WallSum(const std::array<int, 4>& w) { return w[0] + w[1] + w[2] + w[3]; }
bool IsCorner(const std::array<int, 4>& w) { return WallSum(w) == 2 && w[0] != w[2]; }
// The last open side other than `from`, in ascending order; 99 when none.
int WhereCorner(const std::array<int, 4>& w, int from) {
  int out = 99;
  for (int s = 0; s < 4; ++s)
    if (s != from && w[s] == 0) out = s;
  return out;
}

std::string Num(float v) { return MapText::FormatFloat(v); }

}  // namespace

Slide Trace(const Walls& walls, int xSize, int from, int dir) {
  Slide out;
  const int n = static_cast<int>(walls.size());
  out.points.push_back(from);
  if (dir < 0 || dir > 3 || from < 0 || from >= n) return out;
  int c = from;
  // Every cell is entered at most once per direction on a trace that ends.
  for (long guard = 0; guard <= 4L * n; ++guard) {
    const int next = c + Step(xSize, dir);
    if (next < 0 || next >= n || walls[next][Opposite(dir)] != 0) {
      out.points.push_back(c);
      return out;
    }
    c = next;
    out.passed.push_back(c);
    const auto& w = walls[c];
    if (WallSum(w) <= 1) {
      out.points.push_back(c);
      return out;
    }
    if (IsCorner(w)) {
      out.points.push_back(c);
      dir = WhereCorner(w, Opposite(dir));
      if (dir == 99) {  // cannot happen on a corner; stop rather than guess
        return out;
      }
    }
  }
  out.endless = true;
  return out;
}

Solution Solve(const Walls& walls, int xSize, int start, int goal, bool passing) {
  Solution sol;
  const int n = static_cast<int>(walls.size());
  if (start < 0 || start >= n || goal < 0 || goal >= n) return sol;
  if (start == goal) {
    sol.solved = true;
    return sol;
  }
  // prev[c] = (cell, swipe) that first reached rest cell c.
  std::vector<std::pair<int, int>> prev(n, {-2, -1});
  prev[start] = {-1, -1};
  std::deque<int> queue{start};
  while (!queue.empty()) {
    const int c = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4; ++d) {
      if (walls[c][d] != 0) continue;
      const Slide s = Trace(walls, xSize, c, d);
      if (s.endless) {
        sol.endless = true;
        continue;
      }
      const auto& cells = passing ? s.passed : s.points;
      const bool hits = std::find(cells.begin() + (passing ? 0 : 1), cells.end(), goal) != cells.end();
      const int rest = hits ? goal : s.end();
      if (prev[rest].first != -2) continue;
      prev[rest] = {c, d};
      if (hits) {
        for (int at = goal; at != start; at = prev[at].first) {
          sol.swipes.insert(sol.swipes.begin(), prev[at].second);
          sol.rests.insert(sol.rests.begin(), at);
        }
        sol.solved = true;
        return sol;
      }
      queue.push_back(rest);
    }
  }
  return sol;
}

std::vector<int> RestDistances(const Walls& walls, int xSize, int start) {
  const int n = static_cast<int>(walls.size());
  std::vector<int> dist(n, -1);
  if (start < 0 || start >= n) return dist;
  dist[start] = 0;
  std::deque<int> queue{start};
  while (!queue.empty()) {
    const int c = queue.front();
    queue.pop_front();
    for (int d = 0; d < 4; ++d) {
      if (walls[c][d] != 0) continue;
      const Slide s = Trace(walls, xSize, c, d);
      if (s.endless || dist[s.end()] >= 0) continue;
      dist[s.end()] = dist[c] + 1;
      queue.push_back(s.end());
    }
  }
  return dist;
}

Vec2 LayoutPosition(int xSize, int ySize, int id) {
  const int c = id % xSize, r = id / xSize;
  return {static_cast<float>(c - xSize / 2) + 0.5f, static_cast<float>(r - ySize / 2) + 0.5f};
}

Report Check(std::string_view text, std::string name) {
  Report rep;
  rep.name = std::move(name);
  auto fault = [&](std::string f) { rep.faults.push_back(std::move(f)); };

  // The file as the editor writes it: UTF-8 without a byte-order mark, one line, one
  // line break behind it.
  if (text.substr(0, MapText::kByteOrderMark.size()) == MapText::kByteOrderMark) fault("starts with a byte-order mark");
  if (text.empty() || text.back() != '\n') fault("does not end with a line break");
  const std::string_view line = text.empty() || text.back() != '\n' ? text : text.substr(0, text.size() - 1);
  if (line.find_first_of("\r\n") != std::string_view::npos) fault("holds more than one line");

  MapText::MazeMap map;
  if (auto f = MapText::Parse(line, map)) {
    fault("does not load: " + f->ToString());
    return rep;
  }
  rep.xSize = map.xSize;
  rep.ySize = map.ySize;
  const int X = map.xSize, Y = map.ySize, N = X * Y;
  if (MapText::Split(line, MapText::kSectionSep).size() != 4) fault("has more than four sections");
  if (MapText::Write(map) != MapText::StripByteOrderMark(line)) fault("is not in the writer's form (numbers, flags or fields)");

  // Cells by id (Parse has made sure every id is there once).
  Walls walls(N);
  std::vector<Vec2> pos(N);
  for (const auto& c : map.cells) {
    walls[c.id] = c.wall;
    pos[c.id] = {c.x, c.z};
  }
  int disagree = 0, open = 0, misplaced = 0;
  for (int id = 0; id < N; ++id) {
    const int col = id % X, row = id / X;
    const auto& w = walls[id];
    if (row == Y - 1 && !w[0]) open++, fault("cell " + std::to_string(id) + " is open at the top edge");
    if (col == X - 1 && !w[1]) open++, fault("cell " + std::to_string(id) + " is open at the right edge");
    if (row == 0 && !w[2]) open++, fault("cell " + std::to_string(id) + " is open at the bottom edge");
    if (col == 0 && !w[3]) open++, fault("cell " + std::to_string(id) + " is open at the left edge");
    if (col < X - 1 && w[1] != walls[id + 1][3])
      disagree++, fault("cells " + std::to_string(id) + " and " + std::to_string(id + 1) + " disagree on their wall");
    if (row < Y - 1 && w[0] != walls[id + X][2])
      disagree++, fault("cells " + std::to_string(id) + " and " + std::to_string(id + X) + " disagree on their wall");
    const Vec2 want = LayoutPosition(X, Y, id);
    if (!(pos[id] == want) && misplaced++ < 3)
      fault("cell " + std::to_string(id) + " stands at (" + Num(pos[id].x) + ", " + Num(pos[id].y) +
            ") instead of (" + Num(want.x) + ", " + Num(want.y) + ")");
  }
  if (misplaced > 3) fault(std::to_string(misplaced - 3) + " more cells off the layout");

  // Start and goal, exactly as the board finds them: origin + end point equal to a
  // cell's stored position, float for float.
  rep.routeCells = static_cast<int>(map.hint.size());
  auto cellAt = [&](Vec2 local, const char* what) {
    const float x = map.hintOrigin.x + local.x, z = map.hintOrigin.y + local.y;
    int found = -1, count = 0;
    for (int id = 0; id < N; ++id)
      if (pos[id].x == x && pos[id].y == z) found = id, ++count;
    if (count == 0) fault(std::string(what) + " (" + Num(x) + ", " + Num(z) + ") is on no cell");
    if (count > 1) fault(std::string(what) + " (" + Num(x) + ", " + Num(z) + ") is on " + std::to_string(count) + " cells");
    return found;
  };
  rep.start = cellAt(map.hint.front(), "start");
  rep.goal = cellAt(map.hint.back(), "goal");
  if (rep.start >= 0 && rep.start == rep.goal) fault("start and goal are the same cell");

  // The hint path is the route through the maze: each point the same cell as the one
  // before it (the editor lays the start twice when its piece sets off) or a
  // neighbour open towards it.
  if (disagree == 0 && misplaced == 0) {
    int prevId = -1;
    for (size_t i = 0; i < map.hint.size(); ++i) {
      const Vec2 p{map.hintOrigin.x + map.hint[i].x, map.hintOrigin.y + map.hint[i].y};
      // Every cell is on the layout here, so the point names its cell directly.
      int id = -1;
      const float col = p.x + static_cast<float>(X / 2) - 0.5f, row = p.y + static_cast<float>(Y / 2) - 0.5f;
      if (col >= 0 && row >= 0 && col < X && row < Y && col == std::floor(col) && row == std::floor(row)) {
        const int k = static_cast<int>(row) * X + static_cast<int>(col);
        if (pos[k] == p) id = k;
      }
      if (id < 0) {
        fault("hint point " + std::to_string(i + 1) + " is on no cell");
        break;
      }
      if (prevId >= 0 && id != prevId) {
        int side = -1;
        for (int s = 0; s < 4; ++s)
          if (prevId + Step(X, s) == id && (s % 2 == 0 || prevId / X == id / X)) side = s;
        if (side < 0 || walls[prevId][side]) {
          fault("hint path jumps or goes through a wall from cell " + std::to_string(prevId) + " to " +
                std::to_string(id));
          break;
        }
      }
      prevId = id;
    }
  }

  // A ring of corridor and corner cells without a junction: the slide would never end.
  if (disagree == 0 && open == 0) {
    std::vector<int> comp(N, -1);
    auto openSides = [&](int id) { return 4 - WallSum(walls[id]); };
    for (int id = 0; id < N; ++id) {
      if (comp[id] >= 0 || openSides(id) != 2) continue;
      std::vector<int> stack{id}, members;
      comp[id] = id;
      bool closed = true;
      while (!stack.empty()) {
        const int c = stack.back();
        stack.pop_back();
        members.push_back(c);
        for (int s = 0; s < 4; ++s) {
          if (walls[c][s]) continue;
          const int nb = c + Step(X, s);
          if (openSides(nb) != 2) {
            closed = false;
            continue;
          }
          if (comp[nb] < 0) {
            comp[nb] = id;
            stack.push_back(nb);
          }
        }
      }
      if (closed) fault("cells " + std::to_string(*std::min_element(members.begin(), members.end())) +
                        " and on form a ring of " + std::to_string(members.size()) + " cells without a junction");
    }
  }

  if (rep.ok() && rep.start >= 0 && rep.goal >= 0) {
    const Solution s = Solve(walls, X, rep.start, rep.goal);
    if (s.endless) fault("a slide never ends");
    if (!s.solved)
      fault(Solve(walls, X, rep.start, rep.goal, true).solved
                ? "the goal is only ever slid over, never stopped or turned on"
                : "the goal cannot be reached by swipes");
    else {
      rep.fewestSwipes = static_cast<int>(s.swipes.size());
      rep.swipes = s.swipes;
    }
  }
  return rep;
}

std::string SwipeNames(const std::vector<int>& swipes) {
  static const char* names[4] = {"U", "R", "D", "L"};
  std::string out;
  for (int s : swipes) {
    if (!out.empty()) out += ' ';
    out += (s >= 0 && s < 4) ? names[s] : "?";
  }
  return out;
}

std::string Line(const Report& r) {
  if (!r.ok()) {
    std::string out = r.name + ": FAIL: ";
    for (size_t i = 0; i < r.faults.size(); ++i) out += (i ? "; " : "") + r.faults[i];
    return out;
  }
  return r.name + ": ok " + std::to_string(r.xSize) + "x" + std::to_string(r.ySize) + ", start " +
         std::to_string(r.start) + " goal " + std::to_string(r.goal) + ", route " + std::to_string(r.routeCells) +
         " cells, fewest swipes " + std::to_string(r.fewestSwipes) + " (" + SwipeNames(r.swipes) + ")";
}

}  // namespace MapCheck
