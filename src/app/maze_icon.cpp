// maze-icon FILE.png [SIZE] [--maskable]: draws the game's icon with the game's own
// shapes and colours (a corner of a maze, the piece at rest with its trail, the goal) and
// writes it as a square PNG. The build runs it: the desktop icon is installed with the
// game, and the browser page's app icons are drawn with it too. --maskable fills the
// whole square with the backdrop and keeps the board inside the middle circle (80% of
// the side) that a phone's launcher may cut the icon to.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/shapes.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/palette.h"
#include "scenes/play_views.h"

namespace {
namespace P = UI::Palette;

// The unit box of a shape onto the pixel rectangle centred at (x, y), w by h.
Affine2 Box(float x, float y, float w, float h) { return Affine2::Translate(x, y) * Affine2::Scale(w, -h); }

void Paint(DrawList& list, float s, bool maskable) {
  list.Reset({s, s}, maskable ? P::Backdrop : Color{0, 0, 0, 0});
  // Backdrop tile, then the floor of a 4 x 4 board on it. Maskable, the board's corners
  // stay within the circle of 0.4 of the side around the middle.
  if (!maskable) {
    ShapeStyle round;
    round.cornerRadius = 0.18f;
    DrawShape(list, ShapeKind::RoundedRect, Box(s / 2, s / 2, s * 0.96f, s * 0.96f), P::Backdrop, round);
  }
  const float board = maskable ? s * 0.54f : s * 0.8f;
  const float cell = board / 4, x0 = (s - board) / 2, y0 = (s - board) / 2;
  DrawShape(list, ShapeKind::Rect, Box(s / 2, s / 2, cell * 4, cell * 4), P::Floor);
  // Walls: the frame and a few inner pieces, as cell edges (column, row, horizontal).
  auto wall = [&](float c0, float r0, float c1, float r1) {
    const float t = cell * 0.16f;
    const float ax = x0 + c0 * cell, ay = y0 + r0 * cell, bx = x0 + c1 * cell, by = y0 + r1 * cell;
    DrawShape(list, ShapeKind::Rect, Box((ax + bx) / 2, (ay + by) / 2, bx - ax + t, by - ay + t), P::Wall);
  };
  wall(0, 0, 4, 0);
  wall(0, 4, 4, 4);
  wall(0, 0, 0, 4);
  wall(4, 0, 4, 4);
  wall(1, 1, 3, 1);
  wall(1, 1, 1, 3);
  wall(2, 2, 2, 4);
  wall(3, 2, 4, 2);
  wall(3, 1, 3, 2);
  // The trail from the top right down to the piece, the goal in the middle cell.
  const auto centre = [&](float c, float r) { return Vec2{x0 + (c + 0.5f) * cell, y0 + (r + 0.5f) * cell}; };
  Color trail = P::Trail;
  trail.a = 0.8f;
  DrawStroke(
      list,
      {{centre(3, 0), trail, cell * 0.3f}, {centre(0, 0), trail, cell * 0.3f}, {centre(0, 3), trail, cell * 0.3f}},
      true, 1.0f);
  const Vec2 g = centre(1.5f, 1.5f);
  ShapeStyle ring;
  ring.thickness = 0.3f;
  DrawShape(list, ShapeKind::Ring, Box(g.x, g.y, cell * 0.85f, cell * 0.85f), P::Goal, ring);
  DrawShape(list, ShapeKind::Circle, Box(g.x, g.y, cell * 0.3f, cell * 0.3f), P::Goal);
  const Vec2 p = centre(0, 3);
  DrawShape(list, ShapeKind::Circle, Box(p.x, p.y, cell * 0.78f, cell * 0.78f), P::Piece);
}
}  // namespace

int main(int argc, char** argv) {
  bool maskable = false;
  if (argc > 1 && std::string(argv[argc - 1]) == "--maskable") {
    maskable = true;
    --argc;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: maze-icon FILE.png [SIZE] [--maskable]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "maze-icon: SIZE wants 16 to 1024 pixels\n");
    return 2;
  }
  OffscreenRenderer off(size, size);
  if (!off.ok()) {
    std::fprintf(stderr, "maze-icon: %s\n", off.error().c_str());
    return 1;
  }
  DrawList list;
  Paint(list, static_cast<float>(size), maskable);
  off.Paint(list);
  std::string error;
  if (!off.SavePNG(argv[1], error)) {
    std::fprintf(stderr, "maze-icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
