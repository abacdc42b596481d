// The tutorial's expected swipes, worked out from a map: the hint path is walked cell by
// cell and the slides the piece would make along it are traced on the map's walls.
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "level/map_text.h"
#include "play/tutorial_manager.h"

namespace {

const char* const kSideNames[4] = {"up", "right", "down", "left"};

struct Board {
  int x = 0, y = 0;
  std::vector<std::array<int, 4>> wall;  // by id
  std::map<std::pair<float, float>, int> byPosition;

  int CellCount() const { return x * y; }
  int Step(int side) const {
    return side == 0 ? x : side == 1 ? 1 : side == 2 ? -x : -1;
  }
  bool Inside(int id) const { return id >= 0 && id < CellCount(); }
  int WallSum(int id) const {
    const auto& w = wall[static_cast<size_t>(id)];
    return w[0] + w[1] + w[2] + w[3];
  }
  bool CanEnter(int id, int from) const { return wall[static_cast<size_t>(id)][static_cast<size_t>((from + 2) % 4)] == 0; }
  bool CanCorner(int id) const {
    const auto& w = wall[static_cast<size_t>(id)];
    return WallSum(id) == 2 && w[0] != w[2];
  }
  int WhereCorner(int id, int from) const {
    int out = 99;
    for (int s = 0; s < 4; ++s)
      if (s != from && wall[static_cast<size_t>(id)][static_cast<size_t>(s)] == 0) out = s;
    return out;
  }
};

bool Fault(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
  return false;
}

// The cells of the hint path in order, every cell of the route once per visit.
bool RouteCells(const MapText::MazeMap& map, const Board& board, std::vector<int>& route, std::string* why) {
  route.clear();
  int prev = -1;
  for (size_t i = 0; i < map.hint.size(); ++i) {
    const float px = map.hintOrigin.x + map.hint[i].x;
    const float pz = map.hintOrigin.y + map.hint[i].y;
    const auto it = board.byPosition.find({px, pz});
    if (it == board.byPosition.end())
      return Fault(why, "hint point " + std::to_string(i) + " lies on no cell");
    const int cell = it->second;
    if (prev < 0) {
      route.push_back(cell);
    } else if (cell != prev) {
      const float dx = map.hint[i].x - map.hint[i - 1].x;
      const float dz = map.hint[i].y - map.hint[i - 1].y;
      if (dx != 0 && dz != 0)
        return Fault(why, "hint points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                              " are not in one row or column");
      const int side = dz > 0 ? 0 : dx > 0 ? 1 : dz < 0 ? 2 : 3;
      int c = prev;
      for (int n = 0; c != cell; ++n) {
        if (n >= board.CellCount() || board.wall[static_cast<size_t>(c)][static_cast<size_t>(side)] != 0)
          return Fault(why, "the hint path from point " + std::to_string(i - 1) + " crosses a wall or the board's edge");
        c += board.Step(side);
        if (!board.Inside(c))
          return Fault(why, "the hint path from point " + std::to_string(i - 1) + " leaves the board");
        route.push_back(c);
      }
    }
    prev = cell;
  }
  if (route.empty()) return Fault(why, "the map has no hint path");
  return true;
}

// The cells a slide from `from` towards `side` enters, in order, as the game traces it.
std::vector<int> TraceSlide(const Board& board, int from, int side) {
  std::vector<int> entered;
  std::vector<char> seen(static_cast<size_t>(board.CellCount()), 0);
  int c = from, d = side;
  seen[static_cast<size_t>(c)] = 1;
  for (;;) {
    const int next = c + board.Step(d);
    if (!board.Inside(next) || !board.CanEnter(next, d)) break;
    c = next;
    entered.push_back(c);
    if (board.WallSum(c) <= 1 || seen[static_cast<size_t>(c)]) break;  // a junction, or a ring
    seen[static_cast<size_t>(c)] = 1;
    if (board.CanCorner(c)) {
      const int turn = board.WhereCorner(c, (d + 2) % 4);
      if (turn > 3) break;
      d = turn;
    }
  }
  return entered;
}

int SideBetween(const Board& board, int a, int b) {
  for (int s = 0; s < 4; ++s)
    if (a + board.Step(s) == b) return s;
  return -1;
}

}  // namespace

std::vector<int> TutorialStepsFromMap(const MapText::MazeMap& map, std::string* why) {
  if (why != nullptr) why->clear();
  Board board;
  board.x = map.xSize;
  board.y = map.ySize;
  if (board.x <= 0 || board.y <= 0) return Fault(why, "the map has no cells"), std::vector<int>{};
  board.wall.assign(static_cast<size_t>(board.CellCount()), {1, 1, 1, 1});
  for (const MapText::CellRecord& cell : map.cells) {
    if (!board.Inside(cell.id)) continue;
    board.wall[static_cast<size_t>(cell.id)] = cell.wall;
    board.byPosition[{cell.x, cell.z}] = cell.id;  // the last of equal positions wins, as on the board
  }

  std::vector<int> route;
  if (!RouteCells(map, board, route, why)) return {};
  const int goal = route.back();

  std::vector<int> steps;
  size_t at = 0;  // index of the piece's cell in `route`
  while (route[at] != goal) {
    const int cell = route[at];
    const int side = SideBetween(board, cell, route[at + 1]);
    if (side < 0) return Fault(why, "the hint path jumps at cell " + std::to_string(cell)), std::vector<int>{};
    const std::vector<int> entered = TraceSlide(board, cell, side);
    if (entered.empty())
      return Fault(why, "the slide " + std::string(kSideNames[side]) + " from cell " + std::to_string(cell) +
                            " is blocked"),
             std::vector<int>{};
    steps.push_back(side);
    for (size_t k = 0; k < entered.size(); ++k) {
      if (entered[k] == goal) return steps;  // the piece meets the goal on the way
      if (at + 1 + k >= route.size() || route[at + 1 + k] != entered[k])
        return Fault(why, "the slide " + std::string(kSideNames[side]) + " from cell " + std::to_string(cell) +
                              " leaves the hint path at cell " + std::to_string(entered[k])),
               std::vector<int>{};
    }
    at += entered.size();
  }
  return steps;
}

std::vector<int> TutorialStepsFromMapText(std::string_view text, std::string* why) {
  MapText::MazeMap map;
  if (const auto fault = MapText::Parse(text, map)) {
    if (why != nullptr) *why = fault->ToString();
    return {};
  }
  return TutorialStepsFromMap(map, why);
}
