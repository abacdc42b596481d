/*
 * Works out UI rectangles on demand from the anchors, pivot, offset and size fields. Nothing is
 * cached: sizes and matrices recurse through the parent rectangles until a canvas, or a rectangle
 * with no parent, ends the climb, so a change to an ancestor shows in the next query. The setters
 * run the same formulas backwards and write only to this object's own fields.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/canvas.h"

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

Canvas* RectTransform::ownCanvas() const { return gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr; }

// Ancestors without a RectTransform are passed over, so a turn or scale on their Transform has no
// effect here. A canvas has no parent rectangle even when nested in one.
RectTransform* RectTransform::parentRect() const {
  if (gameObject() == nullptr || ownCanvas() != nullptr) return nullptr;
  for (GameObject* p = gameObject()->parent(); p != nullptr; p = p->parent())
    if (auto* rt = p->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

Canvas* RectTransform::canvas() const {
  for (GameObject* o = gameObject(); o != nullptr; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

Vec2 RectTransform::parentSize() const {
  const RectTransform* p = parentRect();
  return p ? p->size() : Vec2{0, 0};
}

Vec2 RectTransform::size() const {
  if (const Canvas* c = ownCanvas()) return c->size();
  return Mul(parentSize(), anchorMax - anchorMin) + sizeDelta;
}

UIRect RectTransform::rect() const {
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vec2{1, 1} - pivot); }

void RectTransform::SetOffsetMin(Vec2 v) {
  // The size shrinks by d and the pivot moves by the share of d that keeps the upper-right corner
  // still: width 100, pivot 0.5 and d 10 give width 90 and a pivot 5 further right, so the right
  // edge stays put.
  const Vec2 d = v - offsetMin();
  sizeDelta = sizeDelta - d;
  anchoredPosition = anchoredPosition + Mul(d, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 d = v - offsetMax();
  sizeDelta = sizeDelta + d;
  anchoredPosition = anchoredPosition + Mul(d, pivot);
}

void RectTransform::GetLocalCorners(Vec2 out[4]) const {
  const UIRect r = rect();
  out[0] = {r.xMin(), r.yMin()};
  out[1] = {r.xMin(), r.yMax()};
  out[2] = {r.xMax(), r.yMax()};
  out[3] = {r.xMax(), r.yMin()};
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  GetLocalCorners(out);
  const Affine2 m = localToWorld();
  for (int i = 0; i < 4; ++i) out[i] = m.Apply(out[i]);
}

namespace {
// The anchors' reference point in the parent's space.
Vec2 AnchorReference(const RectTransform& rt) {
  const RectTransform* p = rt.parentRect();
  if (p == nullptr) return {0, 0};
  const UIRect pr = p->rect();
  const Vec2 ps = pr.size();
  const Vec2 a = rt.anchorMin + Mul(rt.anchorMax - rt.anchorMin, rt.pivot);
  return Vec2{pr.x, pr.y} + Mul(ps, a);
}
}  // namespace

Vec2 RectTransform::localPosition() const { return AnchorReference(*this) + anchoredPosition; }
void RectTransform::SetLocalPosition(Vec2 v) { anchoredPosition = v - AnchorReference(*this); }

Vec2 RectTransform::position() const { return localToWorld().Apply({0, 0}); }

// Inverts size() for one axis; the pivot stays in place, so the rectangle grows or shrinks around
// it.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
  const Vec2 ps = parentSize();
  if (axis == 0)
    sizeDelta.x = s - ps.x * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = s - ps.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Right and top are insets, hence the minus signs below: left 10 and right 20 in a parent 720
  // wide end with sizeDelta.x = -30, a width of 690.
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

Affine2 RectTransform::localToParent() const {
  if (const Canvas* c = ownCanvas()) return c->toScreen();
  const Transform& t = transform();
  const Vec2 p = localPosition();
  // Read from the right: scale, turn, move. Scaling first keeps an uneven scale along the
  // rectangle's own axes.
  return Affine2::Translate(p.x, p.y) * Affine2::Rotate(t.localAngle) * Affine2::Scale(t.localScale.x, t.localScale.y);
}

Affine2 RectTransform::localToWorld() const {
  const RectTransform* p = parentRect();
  return p ? p->localToWorld() * localToParent() : localToParent();
}
