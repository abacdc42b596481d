/*
 * Scrolls a content rectangle behind a view by changing the content's anchoredPosition. Drag and
 * wheel handlers move it at once, while LateUpdate coasts or springs back after release, measures
 * the drag's speed and reports changes. Overshoot is measured in the view's space but applied in
 * the space of the content's parent, so vectors are converted both ways. The handlers and
 * LateUpdate share velocity_ and dragging_, and a drag moves nothing until OnBeginDrag has
 * recorded its start.
 */
#include "platform/ui/scroll_rect.h"

#include <cmath>
#include <limits>

namespace {
// How far the content may show past an edge for a given pull. It starts at 0.55 of the pull and
// flattens out below viewSize: a pull of 100 in a view of 1000 gives about 52. The sign follows
// the pull.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (the usual game smoothing step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for positive x, so a long frame cannot make the
  // spring blow up.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that would pass the target ends on it with no speed left, so the spring does not swing
  // to the other side.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

float& Axis(Vec2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vec2& v, int a) { return a == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return rectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* v = viewRect();
  if (v == nullptr) return {};
  const UIRect r = v->rect();
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (c == nullptr || v == nullptr) return {};
  Vec2 corners[4];
  c->GetWorldCorners(corners);
  const Affine2 toView = v->worldToLocal();
  // The box starts from a real corner, not from zero, which would otherwise be counted as part of
  // the content. Turned content is measured by its upright outer box.
  Bounds b{toView.Apply(corners[0]), toView.Apply(corners[0])};
  for (const Vec2& w : corners) {
    const Vec2 p = toView.Apply(w);
    b.min = {std::fmin(b.min.x, p.x), std::fmin(b.min.y, p.y)};
    b.max = {std::fmax(b.max.x, p.x), std::fmax(b.max.y, p.y)};
  }
  // Content smaller than the view behaves as if it were as large, growing from its pivot.
  const Bounds view = ViewBounds();
  for (int a = 0; a < 2; ++a) {
    const float excess = Axis(view.size(), a) - Axis(b.size(), a);
    if (excess > 0) {
      // The pivot shares out the padding: content 300 high in a view of 400 with pivot 1 gets all
      // 100 below, so its top edge stays where it is.
      const float piv = Axis(c->pivot, a);
      Axis(b.min, a) -= excess * piv;
      Axis(b.max, a) += excess * (1 - piv);
    }
  }
  return b;
}

// The correction, in view space, that would close the gap left at an edge once the content has
// moved by delta; zero when there is none. With view 0..400, content 0..1000 and delta 30, the
// left edge shows a gap of 30 and offset.x is -30.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  Bounds cb = ContentBounds();
  if (horizontal) {
    cb.min.x += delta.x;
    cb.max.x += delta.x;
    const float maxOffset = view.max.x - cb.max.x, minOffset = view.min.x - cb.min.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    cb.min.y += delta.y;
    cb.max.y += delta.y;
    const float maxOffset = view.max.y - cb.max.y, minOffset = view.min.y - cb.min.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

// Goes through screen pixels with ApplyVector, which leaves translation out: these are distances,
// not points. Without a parent rectangle the result stays in pixels.
Vec2 ScrollRect::ViewToContentParent(Vec2 v) const {
  RectTransform* c = content.get();
  RectTransform* view = viewRect();
  if (c == nullptr || view == nullptr) return v;
  RectTransform* parent = c->parentRect();
  const Affine2 toParent = parent ? parent->worldToLocal() : Affine2{};
  return toParent.ApplyVector(view->localToWorld().ApplyVector(v));
}

Vec2 ScrollRect::ContentParentToView(Vec2 v) const {
  RectTransform* c = content.get();
  RectTransform* view = viewRect();
  if (c == nullptr || view == nullptr) return v;
  RectTransform* parent = c->parentRect();
  const Affine2 fromParent = parent ? parent->localToWorld() : Affine2{};
  return view->worldToLocal().ApplyVector(fromParent.ApplyVector(v));
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  c->anchoredPosition = p;
}

float ScrollRect::horizontalNormalizedPosition() const {
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const float hidden = cb.size().x - view.size().x;
  // Nothing is hidden, so there is no range to divide by; the answer is just one end or the other.
  if (hidden <= 0.001f) return view.min.x > cb.min.x + 0.001f ? 1.0f : 0.0f;
  return (view.min.x - cb.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const float hidden = cb.size().y - view.size().y;
  if (hidden <= 0.001f) return view.min.y > cb.min.y + 0.001f ? 1.0f : 0.0f;
  return (view.min.y - cb.min.y) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
  SetNormalized(0, v.x);
  SetNormalized(1, v.y);
}

// Inverts the getters: with 600 units hidden, v = 0.25 puts the content's low edge 150 below the
// view's. v is not clamped, and the move is made even on an axis where dragging is switched off.
void ScrollRect::SetNormalized(int axis, float v) {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const float hidden = Axis(cb.size(), axis) - Axis(view.size(), axis);
  const float wantMin = Axis(view.min, axis) - v * hidden;
  Vec2 moveView{0, 0};
  Axis(moveView, axis) = wantMin - Axis(cb.min, axis);
  const Vec2 move = ViewToContentParent(moveView);
  if (std::fabs(Axis(moveView, axis)) > 0.01f) {
    c->anchoredPosition = c->anchoredPosition + move;
    Axis(velocity_, axis) = 0;
  }
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  RectTransform* v = viewRect();
  if (v == nullptr || content.get() == nullptr || !isActiveAndEnabled()) return;
  // Touching coasting content stops it.
  velocity_ = {0, 0};
  dragging_ = true;
  // From where the finger went down: the content follows it all the way, the drag
  // threshold included.
  pointerStartLocal_ = v->ScreenToLocal(e.pressPosition);
  // OnDrag works from this fixed start and not from the last frame, so edge corrections do not add
  // up and the content meets the finger again when it comes back.
  contentStartPosition_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* v = viewRect();
  RectTransform* c = content.get();
  if (!dragging_ || v == nullptr || c == nullptr) return;
  const Vec2 pointerDelta = ViewToContentParent(v->ScreenToLocal(e.position) - pointerStartLocal_);
  Vec2 position = contentStartPosition_ + pointerDelta;
  // ContentBounds measures the content where it is now, so the delta must be taken from the
  // current position, not from the drag's start.
  const Vec2 offsetView = CalculateOffset(ContentParentToView(position - c->anchoredPosition));
  const Vec2 offset = ViewToContentParent(offsetView);
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    // The position has just been put back on the edge; subtracting the damped offset lets it out
    // again by less. A pull 100 past the edge of a 1000 view has offset -100 and ends about 52
    // past it.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(float wheel) {
  RectTransform* c = content.get();
  if (c == nullptr || wheel == 0) return;
  Vec2 delta{0, 0};
  // Wheel up shows what lies above: the content moves down.
  if (vertical)
    delta.y = -wheel * scrollSensitivity;
  else if (horizontal)
    delta.x = wheel * scrollSensitivity;
  Vec2 position = c->anchoredPosition + ViewToContentParent(delta);
  // Only Clamped stops the wheel at the edge; Elastic may go past it, and LateUpdate then brings
  // the content back.
  if (movementType == MovementType::Clamped)
    position = position + ViewToContentParent(CalculateOffset(ContentParentToView(position - c->anchoredPosition)));
  velocity_ = {0, 0};
  SetContentAnchoredPosition(position);
}

// What the content looks like when the view first goes live; moves from here on are reported.
void ScrollRect::OnEnable() {
  if (!seen_.set) UpdatePrevData();
}
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0, 0};
}

void ScrollRect::UpdatePrevData() {
  RectTransform* c = content.get();
  prevPosition_ = c ? c->anchoredPosition : Vec2{};
  prevViewBounds_ = ViewBounds();
  prevContentBounds_ = ContentBounds();
  seen_.set = true;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  // Unscaled time keeps scrolling independent of the game's time scale.
  const float dt = Time::unscaledDeltaTime();
  const Vec2 offsetView = CalculateOffset({0, 0});
  const Vec2 offset = ViewToContentParent(offsetView);
  if (!dragging_ && (offsetView != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
    Vec2 position = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && Axis(offsetView, a) != 0 && Motion::reduced()) {
        // Reduced motion: no spring back from past an edge, the edge at once.
        Axis(position, a) += Axis(offset, a);
        Axis(velocity_, a) = 0;
      } else if (movementType == MovementType::Elastic && Axis(offsetView, a) != 0) {
        float speed = Axis(velocity_, a);
        // The target is the current position plus the correction, which is the edge itself;
        // elasticity is the smoothing time.
        Axis(position, a) = SmoothDamp(Axis(c->anchoredPosition, a), Axis(c->anchoredPosition, a) + Axis(offset, a),
                                       speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        Axis(velocity_, a) = speed;
      } else if (inertia) {
        // Raising the rate to dt makes it the share of speed kept per second, whatever the frame
        // rate: at 0.1, a speed of 1000 falls to 100 after one second. Speeds below 1 are cut to
        // zero so that the content comes to rest.
        Axis(velocity_, a) *= std::pow(decelerationRate, dt);
        if (std::fabs(Axis(velocity_, a)) < 1) Axis(velocity_, a) = 0;
        Axis(position, a) += Axis(velocity_, a) * dt;
      } else {
        Axis(velocity_, a) = 0;
      }
    }
    if (movementType == MovementType::Clamped)
      position = position + ViewToContentParent(CalculateOffset(ContentParentToView(position - c->anchoredPosition)));
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vec2 v = (c->anchoredPosition - prevPosition_) / dt;
    // Blends a tenth of a second's worth of movement into the speed, so one uneven frame does not
    // decide the throw: at dt 0.02 a fifth of the difference is taken. A finger held still lets
    // the speed fade before release.
    const float k = std::fmin(1.0f, dt * 10.0f);
    velocity_ = velocity_ + (v - velocity_) * k;
  }
  const Bounds vb = ViewBounds(), cb = ContentBounds();
  if (!(vb == prevViewBounds_) || !(cb == prevContentBounds_) || c->anchoredPosition != prevPosition_) {
    // Taken before the listeners run, so content they move is compared with this state and
    // reported in the next frame.
    UpdatePrevData();
    onValueChanged.Invoke(normalizedPosition());
  }
}
