// Small mazes for tests: a grid of X by Y cells, every wall closed until passages are
// carved, written out as a map text. Cell centres follow the board layout:
// x = c - floor(X/2) + 0.5, z = r - floor(Y/2) + 0.5.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "level/map_text.h"
#include "platform/math.h"

class Grid {
 public:
  Grid(int x, int y) : X(x), Y(y), walls(static_cast<size_t>(x * y), {1, 1, 1, 1}) {}

  int Id(int col, int row) const { return row * X + col; }
  Vec2 Centre(int id) const {
    return {static_cast<float>(id % X - X / 2) + 0.5f, static_cast<float>(id / X - Y / 2) + 0.5f};
  }
  Vec3 World(int id) const { return {Centre(id).x, 0.0f, Centre(id).y}; }
  // Opens the passage between two neighbouring cells, on both sides.
  Grid& Open(int a, int b) {
    const int side = b == a + X ? 0 : b == a + 1 ? 1 : b == a - X ? 2 : 3;
    walls[static_cast<size_t>(a)][static_cast<size_t>(side)] = 0;
    walls[static_cast<size_t>(b)][static_cast<size_t>((side + 2) % 4)] = 0;
    return *this;
  }
  // Opens every passage along a route of neighbouring cells.
  Grid& Route(const std::vector<int>& cells) {
    for (size_t i = 1; i < cells.size(); ++i) Open(cells[i - 1], cells[i]);
    return *this;
  }
  // One side of one cell only (neighbours that disagree: a broken map).
  Grid& SetWall(int id, int side, int flag) {
    walls[static_cast<size_t>(id)][static_cast<size_t>(side)] = flag;
    return *this;
  }
  // The map with the hint path over `hintCells`, its origin on the first of them.
  MapText::MazeMap Map(const std::vector<int>& hintCells) const {
    MapText::MazeMap m;
    m.xSize = X;
    m.ySize = Y;
    for (int id = 0; id < X * Y; ++id)
      m.cells.push_back({id, walls[static_cast<size_t>(id)], Centre(id).x, Centre(id).y});
    m.hintOrigin = Centre(hintCells.front());
    for (int id : hintCells) m.hint.push_back(Centre(id) - m.hintOrigin);
    return m;
  }
  std::string Text(const std::vector<int>& hintCells) const { return MapText::Write(Map(hintCells)); }

  int X, Y;
  std::vector<std::array<int, 4>> walls;
};
