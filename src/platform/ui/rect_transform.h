// Layout rectangles of the UI.
//
// Every UI object carries a RectTransform. Its rectangle is placed inside the parent's
// rectangle (the nearest ancestor with a RectTransform, or the canvas):
//   anchorMin, anchorMax  two points in the parent's rectangle, 0..1 on each axis
//   pivot                 the point of this rectangle (0..1) that anchoredPosition places
//   anchoredPosition      offset of the pivot from the anchors' reference point
//   sizeDelta             size minus the span between the anchors
// so that  size = parentSize × (anchorMax − anchorMin) + sizeDelta, and the pivot sits
// at  parentRect.min + parentSize × lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// in the parent's own space (whose origin is the parent's pivot).
//
// The object's Transform adds a turn (localAngle, counter-clockwise) and a scale
// (localScale.x, localScale.y) about the pivot; its localPosition is not used by the UI.
// UI units are the canvas's reference units; "world" for the UI is screen pixels with
// the origin at the bottom-left, like touches.
#pragma once
#include "platform/engine.h"
#include "platform/render/affine.h"

class Canvas;

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Behaviour<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // The rectangle in this object's own space (origin at the pivot).
  UIRect rect() const;
  Vec2 size() const;

  // Lower-left corner relative to the lower-left anchor, and upper-right corner
  // relative to the upper-right anchor. Setting one keeps the other corner in place.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Corners in the order lower-left, upper-left, upper-right, lower-right: in this
  // object's own space, and in screen pixels (origin bottom-left).
  void GetLocalCorners(Vec2 out[4]) const;
  void GetWorldCorners(Vec2 out[4]) const;

  // The pivot's place in the parent's space (what anchoredPosition offsets), and
  // setting it: anchoredPosition = v − the anchors' reference point.
  Vec2 localPosition() const;
  void SetLocalPosition(Vec2 v);
  // The pivot in screen pixels.
  Vec2 position() const;

  // Size along one axis (0 x, 1 y) whatever the anchors: adjusts sizeDelta.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors spanning the whole parent with the given insets (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Maps between this rectangle's space, the parent's, and screen pixels.
  Affine2 localToParent() const;
  Affine2 localToWorld() const;
  Affine2 worldToLocal() const { return localToWorld().Inverse(); }
  Vec2 ScreenToLocal(Vec2 screen) const { return worldToLocal().Apply(screen); }
  bool ContainsScreenPoint(Vec2 screen) const { return rect().Contains(ScreenToLocal(screen)); }

  // The nearest ancestor's RectTransform (null at a canvas or outside any).
  RectTransform* parentRect() const;
  // The canvas this rectangle belongs to, if any.
  Canvas* canvas() const;
  // The size of the rectangle this one is laid out in.
  Vec2 parentSize() const;

 private:
  // The canvas on this very object (a canvas's own rectangle is the screen).
  Canvas* ownCanvas() const;
};
