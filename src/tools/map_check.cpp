#include "tools/map_check.h"

#include <algorithm>

#include "level/board.h"

namespace MapCheck {
namespace {

std::string Num(float v) { return MapText::FormatFloat(v); }
std::string Id(int id) { return std::to_string(id); }

// The file around the map line: the game reads a byte-order mark and any line break
// behind section 3 as white space; the tools write neither a mark nor CR LF.
std::string_view CheckFileForm(std::string_view text, std::vector<std::string>& warn) {
  std::string_view line = text;
  if (line.substr(0, MapText::kByteOrderMark.size()) == MapText::kByteOrderMark) {
    warn.push_back("starts with a byte-order mark");
    line.remove_prefix(MapText::kByteOrderMark.size());
  }
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") {
    warn.push_back("ends its line with CR LF");
    line.remove_suffix(2);
  } else if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  } else {
    warn.push_back("does not end with a line break");
  }
  // (Two scans for one character each: find_first_of would test every byte in a call.)
  if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos)
    warn.push_back("holds more than one line");
  return line;
}

// Walls of neighbours, the outer sides and the layout of the cell positions.
struct BoardFindings {
  int disagree = 0, open = 0, misplaced = 0;
};
BoardFindings CheckBoard(const MapText::MazeMap& map, const Rules::Board& board, std::vector<Vec2>& pos,
                         std::vector<std::string>& warn) {
  BoardFindings f;
  const int X = board.xSize, Y = board.ySize, N = board.CellCount();
  pos.assign(static_cast<size_t>(N), Vec2{});
  for (const auto& c : map.cells) pos[static_cast<size_t>(c.id)] = {c.x, c.z};
  for (int id = 0; id < N; ++id) {
    const int col = id % X, row = id / X;
    const auto& w = board[id];
    auto openEdge = [&](const char* edge) {
      if (f.open++ < 3) warn.push_back("cell " + Id(id) + " is open at the " + edge + " edge");
    };
    if (row == Y - 1 && !w[0]) openEdge("top");
    if (col == X - 1 && !w[1]) openEdge("right");
    if (row == 0 && !w[2]) openEdge("bottom");
    if (col == 0 && !w[3]) openEdge("left");
    auto disagree = [&](int other) {
      if (f.disagree++ < 3) warn.push_back("cells " + Id(id) + " and " + Id(other) + " disagree on their wall");
    };
    if (col < X - 1 && w[1] != board[id + 1][3]) disagree(id + 1);
    if (row < Y - 1 && w[0] != board[id + X][2]) disagree(id + X);
    const Vec2 want = LayoutPosition(X, Y, id);
    const Vec2 at = pos[static_cast<size_t>(id)];
    if (!(at == want) && f.misplaced++ < 3)
      warn.push_back("cell " + Id(id) + " stands at (" + Num(at.x) + ", " + Num(at.y) + ") instead of (" + Num(want.x) +
                     ", " + Num(want.y) + ")");
  }
  if (f.open > 3) warn.push_back(Id(f.open - 3) + " more open outer sides");
  if (f.disagree > 3) warn.push_back(Id(f.disagree - 3) + " more pairs of cells disagree on their wall");
  if (f.misplaced > 3) warn.push_back(Id(f.misplaced - 3) + " more cells off the layout");
  return f;
}

// The hint path is the route through the maze: each point the same cell as the one
// before it (the editor lays the start twice when its piece sets off) or a neighbour
// open towards it. Only on a board whose cells are all on the layout, where a point
// names its cell directly.
void CheckHintPath(const MapText::MazeMap& map, const Rules::Board& board, const std::vector<Vec2>& pos,
                   std::vector<std::string>& warn) {
  const int X = board.xSize, Y = board.ySize;
  int prevId = -1;
  for (size_t i = 0; i < map.hint.size(); ++i) {
    const Vec2 p{map.hintOrigin.x + map.hint[i].x, map.hintOrigin.y + map.hint[i].y};
    int id = -1;
    const float col = p.x + static_cast<float>(X / 2) - 0.5f, row = p.y + static_cast<float>(Y / 2) - 0.5f;
    if (col >= 0 && row >= 0 && col < X && row < Y && col == static_cast<float>(static_cast<int>(col)) &&
        row == static_cast<float>(static_cast<int>(row))) {
      const int k = static_cast<int>(row) * X + static_cast<int>(col);
      if (pos[static_cast<size_t>(k)] == p) id = k;
    }
    if (id < 0) {
      warn.push_back("hint point " + Id(static_cast<int>(i) + 1) + " is on no cell");
      return;
    }
    if (prevId >= 0 && id != prevId) {
      int side = -1;
      for (int s = 0; s < 4; ++s)
        if (prevId + Rules::Step(X, s) == id && (s % 2 == 0 || prevId / X == id / X)) side = s;
      if (side < 0 || board[prevId][static_cast<size_t>(side)] != 0) {
        warn.push_back("hint path jumps or goes through a wall from cell " + Id(prevId) + " to " + Id(id));
        return;
      }
    }
    prevId = id;
  }
}

// Rings of corridor and corner cells without a junction. Run only on a board whose
// neighbours agree, so that each cell with two open sides lies on one chain of such
// cells: the chain is walked from one of its cells both ways, once, and is a ring when
// the walk comes back to where it began.
void CheckRings(const Rules::Board& board, std::vector<std::string>& warn) {
  const int N = board.CellCount();
  std::vector<char> two(static_cast<size_t>(N));
  for (int id = 0; id < N; ++id) two[static_cast<size_t>(id)] = Rules::WallSum(board[id]) == 2;
  auto twoOpen = [&](int id) { return id >= 0 && id < N && two[static_cast<size_t>(id)]; };
  // The open side of `c` other than `except` (the side it was entered through).
  auto otherSide = [&](int c, int except) {
    for (int s = 0; s < 4; ++s)
      if (s != except && board[c][static_cast<size_t>(s)] == 0) return s;
    return -1;
  };
  std::vector<char> seen(static_cast<size_t>(N), 0);
  for (int id = 0; id < N; ++id) {
    if (seen[static_cast<size_t>(id)] || !twoOpen(id)) continue;
    seen[static_cast<size_t>(id)] = 1;
    int cells = 1, lowest = id;
    bool ring = false;
    const int first = otherSide(id, -1);
    for (int side : {first, otherSide(id, first)}) {
      int c = id + Rules::Step(board.xSize, side);
      for (int guard = 0; guard < N && twoOpen(c) && !seen[static_cast<size_t>(c)]; ++guard) {
        seen[static_cast<size_t>(c)] = 1;
        ++cells;
        lowest = std::min(lowest, c);
        side = otherSide(c, Rules::Opposite(side));
        c += Rules::Step(board.xSize, side);
      }
      if (c == id) {
        ring = true;
        break;
      }
    }
    if (ring)
      warn.push_back("cells " + Id(lowest) + " and on form a ring of " + Id(cells) + " cells without a junction");
  }
}

}  // namespace

Report Check(std::string_view text, std::string name) {
  Report rep;
  rep.name = std::move(name);
  std::vector<std::string>& warn = rep.warnings;

  const std::string_view line = CheckFileForm(text, warn);
  // The whole text, as the board reads it.
  MapText::MazeMap map;
  if (auto f = MapText::Parse(text, map)) {
    rep.faults.push_back("the game does not load it: " + f->ToString());
    return rep;
  }
  rep.xSize = map.xSize;
  rep.ySize = map.ySize;
  rep.routeCells = static_cast<int>(map.hint.size());
  if (!MapText::IsWritersForm(line, map)) {
    // More sections than four, or another spelling of the numbers, flags or fields.
    size_t sections = 1;
    for (size_t at = line.find(MapText::kSectionSep); at != std::string_view::npos;
         at = line.find(MapText::kSectionSep, at + 1))
      ++sections;
    warn.push_back(sections > 4 ? "has more than four sections"
                                : "is not in the writer's form (numbers, flags or fields)");
  }

  for (size_t i = 0; i < map.cells.size(); ++i)
    if (map.cells[i].id != static_cast<int>(i)) {
      warn.push_back("its cell records are not in id order (record " + Id(static_cast<int>(i) + 1) + " is cell " +
                     Id(map.cells[i].id) + ")");
      break;
    }

  const Rules::Board board = Rules::Board::FromMap(map);
  std::vector<Vec2> pos;
  const BoardFindings found = CheckBoard(map, board, pos, warn);

  // Start and goal, exactly as the board finds them.
  auto end = [&](Vec2 local, const char* what) {
    const Vec2 p{map.hintOrigin.x + local.x, map.hintOrigin.y + local.y};
    int count = 0;
    const int id = Rules::CellAt(map, p, &count);
    const std::string at = std::string(what) + " (" + Num(p.x) + ", " + Num(p.y) + ")";
    if (count == 0) rep.faults.push_back(at + " is on no cell");
    if (count > 1) warn.push_back(at + " is on " + Id(count) + " cells; the game takes cell " + Id(id));
    return id;
  };
  rep.start = end(map.hint.front(), "start");
  rep.goal = end(map.hint.back(), "goal");
  if (rep.start >= 0 && rep.start == rep.goal) warn.push_back("start and goal are the same cell");

  if (found.disagree == 0 && found.misplaced == 0) CheckHintPath(map, board, pos, warn);
  const size_t before = warn.size();
  if (found.disagree == 0 && found.open == 0) CheckRings(board, warn);
  const bool ringFound = warn.size() > before;

  if (rep.start >= 0 && rep.goal >= 0) {
    const Rules::Solution s = Rules::Solve(board);
    if (!s.solved) {
      rep.faults.push_back("the goal cannot be reached by swipes");
    } else {
      rep.fewestSwipes = static_cast<int>(s.swipes.size());
      rep.swipes = s.swipes;
      if (!s.goalStopsOrTurns) warn.push_back("the goal is reached only in passing: no slide stops or turns on it");
    }
    if (s.ring && !ringFound)
      warn.push_back("a slide runs round a corridor ring; the game stops it where it meets itself");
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

std::string Line(const Report& r, bool strict) {
  auto list = [](std::string& out, const std::vector<std::string>& items, const char* prefix, bool first) {
    for (const std::string& item : items) {
      out += first ? "" : "; ";
      out += prefix + item;
      first = false;
    }
  };
  if (!r.ok(strict)) {
    std::string out = r.name + ": FAIL: ";
    list(out, r.faults, "", true);
    list(out, r.warnings, strict ? "" : "warning: ", r.faults.empty());
    return out;
  }
  std::string out = r.name + (r.warnings.empty() ? ": ok " : ": warn ") + std::to_string(r.xSize) + "x" +
                    std::to_string(r.ySize) + ", start " + std::to_string(r.start) + " goal " + std::to_string(r.goal) +
                    ", route " + std::to_string(r.routeCells) + " cells, fewest swipes " +
                    std::to_string(r.fewestSwipes) + " (" + SwipeNames(r.swipes) + ")";
  list(out, r.warnings, "warning: ", false);
  return out;
}

}  // namespace MapCheck
