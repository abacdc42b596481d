#include "play/board_zoom.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui/palette.h"
#include "play/play_constant.h"
#include "play/player_sliding.h"

namespace {
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Reference units (of the 720-wide canvas) in pixels on a screen `width` pixels wide.
float Units(float units, float width) { return units * width / UI::kReferenceSize.x; }
}  // namespace

bool BoardZoom::Zoomable() const {
  if (!framed_ || base_.screen.x <= 0) return false;
  return base_.pixelsPerUnit * UI::kReferenceSize.x / base_.screen.x < kSmallCell;
}

bool BoardZoom::Accepting() const {
  const PlayerSliding* piece = PlayerSliding::instance;
  if (piece == nullptr || !Zoomable()) return false;
  return piece->_gameState == PlayerSliding::GameState::Wait || piece->_gameState == PlayerSliding::GameState::Move;
}

Vec2 BoardZoom::ScreenToBoard(Vec2 p) const {
  const float k = base_.pixelsPerUnit * zoom_;
  return centre_ + (p - base_.screen * 0.5f) / k;
}

void BoardZoom::Clamp() {
  const BoardFrame& b = base_;
  if (b.pixelsPerUnit <= 0) return;
  if (zoom_ <= 1) {
    centre_ = b.centre;  // the whole board, exactly as framed
    return;
  }
  const Vec2 half = b.screen * 0.5f;
  const Vec2 lo{b.band.x, b.band.y}, hi{b.band.x + b.band.w, b.band.y + b.band.h};
  // The band as the unzoomed view shows it, on the board plane; the zoomed band (the
  // same pixels, `zoom_` times closer) stays within it.
  const float k0 = b.pixelsPerUnit, k = k0 * zoom_;
  auto axis = [&](float c, float c0, float l, float h, float mid) {
    const float least = c0 + (l - mid) / k0 - (l - mid) / k;
    const float most = c0 + (h - mid) / k0 - (h - mid) / k;
    return std::clamp(c, std::min(least, most), std::max(least, most));
  };
  centre_.x = axis(centre_.x, b.centre.x, lo.x, hi.x, half.x);
  centre_.y = axis(centre_.y, b.centre.y, lo.y, hi.y, half.y);
}

void BoardZoom::Place(float zoom, Vec2 board, Vec2 pixels) {
  zoom_ = std::clamp(zoom, 1.0f, kMaxZoom);
  centre_ = board - (pixels - base_.screen * 0.5f) / (base_.pixelsPerUnit * zoom_);
  Clamp();
}

void BoardZoom::ZoomAround(Vec2 pixels, float factor) {
  if (!framed_ || base_.pixelsPerUnit <= 0 || !(factor > 0)) return;
  Place(zoom_ * factor, ScreenToBoard(pixels), pixels);
}

void BoardZoom::Reset() {
  zoom_ = 1;
  centre_ = base_.centre;
  pinching_ = false;
}

void BoardZoom::Follow() {
  const PlayerSliding* piece = PlayerSliding::instance;
  if (piece == nullptr || zoom_ <= 1) return;
  const Vec3 p = piece->transform().position();
  const Vec2 at{p.x, p.z};
  const BoardFrame& b = base_;
  const float k = b.pixelsPerUnit * zoom_;
  const Vec2 half = b.screen * 0.5f;
  auto axis = [&](float& c, float v, float l, float h, float mid) {
    const float lo = c + (l - mid) / k, hi = c + (h - mid) / k;
    const float m = std::min(followMargin, (hi - lo) * 0.25f);
    if (v < lo + m) c += v - (lo + m);
    if (v > hi - m) c += v - (hi - m);
  };
  axis(centre_.x, at.x, b.band.x, b.band.x + b.band.w, half.x);
  axis(centre_.y, at.y, b.band.y, b.band.y + b.band.h, half.y);
  Clamp();
}

void BoardZoom::Frame(const BoardFrame& base, Vec2& centre, float& pixelsPerUnit) {
  if (!framed_ || !(base == base_)) {
    // A new framing (the first, or the screen changed): the board point at the middle
    // of the band stays at its middle, as closely as the zoom still allows.
    const Vec2 mid{base.band.x + base.band.w / 2, base.band.y + base.band.h / 2};
    const Vec2 kept = framed_ ? ScreenToBoard(Vec2{base_.band.x + base_.band.w / 2, base_.band.y + base_.band.h / 2})
                              : base.centre;
    const float zoom = framed_ ? zoom_ : 1.0f;
    base_ = base;
    framed_ = true;
    centre_ = base.centre;
    zoom_ = 1;
    if (Zoomable() && zoom > 1 && base.pixelsPerUnit > 0) Place(zoom, kept, mid);
  }
  if (!Zoomable()) Reset();
  Follow();
  centre = centre_;
  pixelsPerUnit = base_.pixelsPerUnit * zoom_;
}

void BoardZoom::Pinch() {
  // The first two fingers down, in the order of the list.
  Touch fingers[2];
  int down = 0;
  for (int i = 0; i < Input::touchCount() && down < 2; ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) fingers[down++] = t;
  }
  if (down < 2) {
    pinching_ = false;
    return;
  }
  const Vec2 mid = (fingers[0].position + fingers[1].position) * 0.5f;
  // Fingers that land on one spot spread from a small distance, not from none.
  const float spread = std::max(Length(fingers[1].position - fingers[0].position), Units(20, base_.screen.x));
  if (!pinching_ || fingers[0].fingerId != pinchFingers_[0] || fingers[1].fingerId != pinchFingers_[1]) {
    pinching_ = true;
    pinchFingers_[0] = fingers[0].fingerId;
    pinchFingers_[1] = fingers[1].fingerId;
    pinchSpread_ = spread;
    pinchZoom_ = zoom_;
    pinchAnchor_ = ScreenToBoard(mid);
    return;
  }
  // The board point that was between the fingers stays between them: spreading them
  // zooms, moving them together moves the view.
  Place(pinchZoom_ * spread / pinchSpread_, pinchAnchor_, mid);
}

void BoardZoom::Taps() {
  const float now = Time::unscaledTime();
  if (Input::touchCount() != 1) {
    // A second finger makes any tap under way a pinch.
    if (Input::touchCount() > 1) tapSpoiled_ = true;
    return;
  }
  const Touch t = Input::GetTouch(0);
  if (t.phase == TouchPhase::Began) {
    tapDown_ = true;
    tapSpoiled_ = false;
    tapFrom_ = t.position;
    tapStart_ = now;
    return;
  }
  if (!tapDown_) return;
  const Vec2 moved = t.position - tapFrom_;
  const float swipe = PlayConstant::kSwipeSensitivity;
  if (std::fabs(moved.x) >= swipe || std::fabs(moved.y) >= swipe) tapSpoiled_ = true;  // a swipe
  if (t.phase == TouchPhase::Canceled) tapDown_ = false;
  if (t.phase != TouchPhase::Ended) return;
  tapDown_ = false;
  if (tapSpoiled_ || now - tapStart_ > kTapSeconds || !base_.band.Contains(t.position.x, t.position.y)) return;
  if (lastTapSeen_ && now - lastTapAt_ <= kDoubleTapSeconds &&
      Length(t.position - lastTap_) <= Units(kDoubleTapReach, base_.screen.x)) {
    Reset();
    lastTapSeen_ = false;
    return;
  }
  lastTapSeen_ = true;
  lastTapAt_ = now;
  lastTap_ = t.position;
}

void BoardZoom::Update() {
  if (!Accepting()) {
    pinching_ = false;
    tapDown_ = false;
    return;
  }
  const float wheel = Input::mouseWheel();
  if (wheel != 0 && Input::GetKey(Key::Ctrl)) ZoomAround(Input::mousePosition(), std::pow(kWheelStep, wheel));
  Pinch();
  Taps();
}
