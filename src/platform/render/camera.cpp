/*
 * Tracks enabled cameras and converts between the board and the screen. Both directions use the
 * same centre and scale, so they undo each other for points on the board plane; world z becomes
 * screen y.
 */
#include "platform/render/camera.h"

#include <algorithm>

void Camera::OnEnable() { listed_.Join(this); }
void Camera::OnDisable() { listed_.Leave(); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : EnabledList<Camera>::Members()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (first == nullptr) first = c;
  }
  return first;
}

Vec2 Camera::pixelSize() const {
  Engine* e = Engine::current();
  return e ? e->backend().ScreenSize() : Vec2{1, 1};
}

float Camera::aspect() const {
  const Vec2 s = pixelSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

float Camera::pixelsPerUnit() const {
  // The floor keeps the scale finite when the size is zero or negative. With a size of 5 and a
  // screen 1000 pixels high, one unit is 100 pixels.
  const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return pixelSize().y / (2.0f * size);
}

Vec2 Camera::viewCentre() const {
  const Vec3 p = transform().position();
  return Vec2{p.x, p.z} + viewOffset;
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
  const Vec2 s = pixelSize(), c = viewCentre();
  const float k = pixelsPerUnit();
  return {s.x * 0.5f + (w.x - c.x) * k, s.y * 0.5f + (w.z - c.y) * k};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 p) const {
  const Vec2 s = pixelSize(), c = viewCentre();
  const float k = pixelsPerUnit();
  return {c.x + (p.x - s.x * 0.5f) / k, 0.0f, c.y + (p.y - s.y * 0.5f) / k};
}

Camera::Ray Camera::ScreenPointToRay(Vec2 p) const {
  Vec3 o = ScreenToWorldPoint(p);
  // The ray starts at the camera's height, not on the board.
  o.y = transform().position().y;
  return {o, {0, -1, 0}};
}
