// The tutorial's expected swipes, worked out from a map: the hint path is walked cell by
// cell and the slides the piece would make along it are traced on the map's walls.
#include <string>
#include <vector>

#include "level/board.h"
#include "level/map_text.h"
#include "play/tutorial_manager.h"

namespace {

// Indexed by side number (0 up, 1 right, 2 down, 3 left) and used only in messages; the order must
// match the sides traced below.
const char* const kSideNames[4] = {"up", "right", "down", "left"};

// Returns false in every case, so a bool function can report and leave in one statement; the
// functions that return a vector drop the false with a comma and return an empty one. With a null
// `why` only the text is lost.
bool Fault(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
  return false;
}

// The cells of the hint path in order, every cell of the route once per visit.
bool RouteCells(const MapText::MazeMap& map, const Rules::Board& board, std::vector<int>& route, std::string* why) {
  route.clear();
  int prev = -1;
  for (size_t i = 0; i < map.hint.size(); ++i) {
    const int cell = Rules::CellAt(map, {map.hintOrigin.x + map.hint[i].x, map.hintOrigin.y + map.hint[i].y});
    if (cell < 0) return Fault(why, "hint point " + std::to_string(i) + " lies on no cell");
    if (prev < 0) {
      route.push_back(cell);
    } else if (cell != prev) {
      const float dx = map.hint[i].x - map.hint[i - 1].x;
      const float dz = map.hint[i].y - map.hint[i - 1].y;
      if (dx != 0 && dz != 0)
        return Fault(why, "hint points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                              " are not in one row or column");
      // One of dx and dz is zero here, since slanted runs were refused above, so the sign of the
      // other picks the side: from (0, 0) to (0, 2) dz is 2 and the side is 0.
      const int side = dz > 0 ? 0 : dx > 0 ? 1 : dz < 0 ? 2 : 3;
      int c = prev;
      for (int n = 0; c != cell; ++n) {
        // The wall is tested before the step and the board's edge after it. The count bounds the
        // walk even if it never meets `cell`.
        if (n >= board.CellCount() || board[c][static_cast<size_t>(side)] != 0)
          return Fault(why,
                       "the hint path from point " + std::to_string(i - 1) + " crosses a wall or the board's edge");
        c += Rules::Step(board.xSize, side);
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

// Compares indices only, which is enough because RouteCells has already checked the wall between
// each pair of neighbours. Gives -1 when no side leads from a to b.
int SideBetween(const Rules::Board& board, int a, int b) {
  for (int s = 0; s < 4; ++s)
    if (a + Rules::Step(board.xSize, s) == b) return s;
  return -1;
}

}  // namespace

std::vector<int> TutorialStepsFromMap(const MapText::MazeMap& map, std::string* why) {
  if (why != nullptr) why->clear();
  if (map.xSize <= 0 || map.ySize <= 0) return Fault(why, "the map has no cells"), std::vector<int>{};
  const Rules::Board board = Rules::Board::FromMap(map);

  std::vector<int> route;
  if (!RouteCells(map, board, route, why)) return {};
  const int goal = route.back();

  std::vector<int> steps;
  Rules::Slide slide;
  size_t at = 0;  // index of the piece's cell in `route`
  // The route's last cell is the goal, so while the piece stands elsewhere `at + 1` is in range. A
  // route that begins on the goal gives no steps and no reason.
  while (route[at] != goal) {
    const int cell = route[at];
    const int side = SideBetween(board, cell, route[at + 1]);
    if (side < 0) return Fault(why, "the hint path jumps at cell " + std::to_string(cell)), std::vector<int>{};
    Rules::Trace(board, cell, side, slide);
    const std::vector<int>& entered = slide.cells;
    if (entered.empty())
      return Fault(why,
                   "the slide " + std::string(kSideNames[side]) + " from cell " + std::to_string(cell) + " is blocked"),
             std::vector<int>{};
    steps.push_back(side);
    // One swipe may cover several route cells, turns included, and each cell entered must be the
    // next on the route. With `at` 0 and two cells entered, route[1] and route[2] are compared and
    // `at` becomes 2, where the next swipe is read.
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
