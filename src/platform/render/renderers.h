// Things drawn in the world, seen by the main camera: filled shapes (floor tiles,
// walls, border bars, the piece, the goal, arrows), polylines (the trail, the hint
// line) and the dark mask.
//
// Draw order: by sortingOrder, then by height above the board (world y: nearer the
// camera is drawn later), then by creation.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/enabled_list.h"
#include "platform/engine.h"
#include "platform/render/affine.h"
#include "platform/render/draw_list.h"
#include "platform/render/shapes.h"
#include "platform/sequence.h"

// How world units land on the screen this frame.
struct WorldView {
  Vec2 screen;  // pixels
  Vec2 centre;  // camera x, z
  float pixelsPerUnit = 1;
  // What the world is cut to, in draw-list pixels (top-left origin); empty: nothing cut.
  PixelRect clip;
  // A board point in draw-list pixels (top-left origin).
  Vec2 ToPixels(float x, float z) const {
    return {screen.x * 0.5f + (x - centre.x) * pixelsPerUnit, screen.y * 0.5f - (z - centre.y) * pixelsPerUnit};
  }
  // Board plane (x, z) to draw-list pixels.
  Affine2 BoardToPixels() const {
    return Affine2::Translate(screen.x * 0.5f - centre.x * pixelsPerUnit, screen.y * 0.5f + centre.y * pixelsPerUnit) *
           Affine2::Scale(pixelsPerUnit, -pixelsPerUnit);
  }
};

// Base of every world renderer.
class Renderer : public Component {
 public:
  int sortingOrder = 0;
  // What it draws seldom changes (the board). The renderers at the bottom of the draw
  // order that say so make the frame's base (DrawList::MarkBase), which a painter keeps
  // in a texture while it stays the same.
  bool staticDraw = false;

  // Appends what this renderer shows.
  virtual void Draw(DrawList& out, const WorldView& view) const = 0;

  void OnEnable() override;
  void OnDisable() override;

  uint64_t sequence() const { return sequence_.value(); }
  // Every enabled renderer of active objects (unordered).
  static const std::vector<Renderer*>& All() { return EnabledList<Renderer, ListOrder::Any>::Members(); }

 private:
  Sequence<Renderer> sequence_;
  EnabledList<Renderer, ListOrder::Any>::Entry listed_;
};

// A filled shape lying on the board plane at its object's position, turned with it.
// Its size is `size` world units times the object's scale (x across, z up).
class ShapeRenderer : public Behaviour<ShapeRenderer, Renderer> {
 public:
  ShapeKind kind = ShapeKind::Rect;
  Color color = Color::White();
  Vec2 size{1, 1};
  float cornerRadius = 0.25f;  // RoundedRect
  float thickness = 0.2f;      // Ring

  void Draw(DrawList& out, const WorldView& view) const override;
};

// A polyline of `positionCount` points. With useWorldSpace false the points are in the
// object's own space (moved, turned and scaled with it). The colour runs from
// startColor at the first point to endColor at the last, by length along the line;
// so does the width (world units).
class LineRenderer : public Behaviour<LineRenderer, Renderer> {
 public:
  bool useWorldSpace = true;
  Color startColor = Color::White();
  Color endColor = Color::White();
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1.0f;
  bool roundCaps = true;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with points at the origin, or drops points from the end.
  void SetPositionCount(int n);
  void SetPosition(int index, Vec3 p);  // out-of-range indices are ignored
  Vec3 GetPosition(int index) const;    // (0, 0, 0) when out of range
  void SetPositions(const std::vector<Vec3>& pts) { positions_ = pts; }
  const std::vector<Vec3>& positions() const { return positions_; }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }

  void Draw(DrawList& out, const WorldView& view) const override;

 private:
  std::vector<Vec3> positions_;
};

// Darkness over the whole view with a round clear hole at the object's position. The
// hole's radius is `radius` world units times the object's x scale, so growing the
// object's scale widens the view; the edge softens over `feather` world units.
class DarkMask : public Behaviour<DarkMask, Renderer> {
 public:
  DarkMask() { sortingOrder = 100; }
  Color color{0.0f, 0.0f, 0.02f, 0.94f};
  float radius = 1.5f;
  float feather = 0.6f;

  // The hole's radius in world units now.
  float holeRadius() const;
  void Draw(DrawList& out, const WorldView& view) const override;
};

// The view of the main camera, or none when the scene has no camera.
bool CurrentWorldView(Vec2 screen, WorldView& view);
// Appends every enabled renderer in draw order, seen by the main camera. Into an empty
// list, the static renderers at the bottom of the order are marked as its base.
void DrawWorld(DrawList& out, const WorldView& view);
