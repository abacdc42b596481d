// Filled shapes, strokes and the dark-mask overlay, cut into coloured triangles of a
// DrawList. Every icon of the game (stars, lock, arrows, hand, fish, ...) is drawn
// here from a few polygons; no image files are involved.
//
// A shape is defined in a unit box [-0.5, 0.5]² with y up; `toPixels` takes that box
// to the draw list's pixels (so it carries position, size, turn and the y flip).
#pragma once
#include <vector>

#include "platform/render/affine.h"
#include "platform/render/draw_list.h"

enum class ShapeKind {
  Rect,         // filled rectangle
  RoundedRect,  // rectangle with round corners (ShapeStyle::cornerRadius)
  Circle,       // ellipse filling the box
  Ring,         // ellipse outline (ShapeStyle::thickness)
  Triangle,     // pointing up
  Diamond,
  ArrowUp,  // arrow with shaft; the four sides in side-index order
  ArrowRight,
  ArrowDown,
  ArrowLeft,
  Star,   // five points
  Lock,   // padlock
  Hand,   // pointing hand, finger up
  Fish,   // fish facing left
  Check,  // tick mark
  Cross,  // an X
};

// Partial drawing of a shape (gauges, loading circles).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct ShapeStyle {
  float cornerRadius = 0.25f;  // RoundedRect: radius as a fraction of the shorter side
  float thickness = 0.2f;      // Ring: line width as a fraction of the box's shorter side
  float feather = 1.0f;        // soft edge in pixels (0: hard edges)
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.0f;   // 0..1
  bool fillFromEnd = false;  // Horizontal: from the right; Vertical: from the top;
                             // Radial360: counter-clockwise (else clockwise from the top)
};

// Appends one shape as one mesh command.
void DrawShape(DrawList& out, ShapeKind kind, const Affine2& toPixels, Color color, const ShapeStyle& style = {},
               const void* source = nullptr);

// A polyline in pixels with a colour and a width per point. Corners are mitred; with
// `roundCaps` the ends get half discs. Appends one mesh command.
struct StrokePoint {
  Vec2 p;
  Color color;
  float width;
};
void DrawStroke(DrawList& out, const std::vector<StrokePoint>& points, bool roundCaps, float feather,
                const void* source = nullptr);

// Darkness over `cover` with a round clear hole: clear inside `radius` pixels of
// `centre`, fading to `color` over the next `feather` pixels. Appends one mesh command.
void DrawHoleOverlay(DrawList& out, const PixelRect& cover, Vec2 centre, float radius, float feather, Color color,
                     const void* source = nullptr);
