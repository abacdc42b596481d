/*
 * Turns the enabled world renderers into draw-list commands. CurrentWorldView first works out from
 * the main camera how board units map to pixels, and DrawWorld then sorts the renderers and has
 * each append itself through that view. Renderers take part by joining a shared list while
 * enabled. Shapes, lines and the mask only convert their world-space settings to pixels here; the
 * triangles are built by the shape functions they call.
 */
#include "platform/render/renderers.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

// ---- Renderer ----------------------------------------------------------------------

void Renderer::OnEnable() { listed_.Join(this); }
void Renderer::OnDisable() { listed_.Leave(); }

// ---- ShapeRenderer -------------------------------------------------------------------

void ShapeRenderer::Draw(DrawList& out, const WorldView& view) const {
  const Transform& t = transform();
  const Vec3 p = t.position();
  const Vec3 s = t.lossyScale();
  // The shape lies flat on the board, so its second side follows the object's z scale; y is
  // height.
  const float w = size.x * s.x, h = size.y * s.z;
  // Off the screen: nothing to draw.
  const Vec2 c = view.ToPixels(p.x, p.z);
  // Half the diagonal covers the box at any angle, and 2 pixels more leave room for the soft edge:
  // a 1 by 1 tile at 50 pixels per unit reaches about 37.4.
  const float reach = 0.5f * std::sqrt(w * w + h * h) * view.pixelsPerUnit + 2.0f;
  if (c.x + reach < 0 || c.y + reach < 0 || c.x - reach > view.screen.x || c.y - reach > view.screen.y) return;
  // Applied from right to left: the unit box is sized, turned, moved, then mapped to pixels.
  const Affine2 m = view.BoardToPixels() * Affine2::Translate(p.x, p.z) * Affine2::Rotate(t.angle()) *
                    Affine2::Scale(w, h);
  ShapeStyle st;
  st.cornerRadius = cornerRadius;
  st.thickness = thickness;
  DrawShape(out, kind, m, color, st, this);
}

// ---- LineRenderer --------------------------------------------------------------------

void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) positions_[index] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[index] : Vec3{};
}

void LineRenderer::Draw(DrawList& out, const WorldView& view) const {
  const int n = positionCount();
  if (n == 0) return;
  std::vector<Vec3> world(n);
  for (int i = 0; i < n; ++i) world[i] = useWorldSpace ? positions_[i] : transform().TransformPoint(positions_[i]);
  std::vector<float> along(n, 0.0f);
  for (int i = 1; i < n; ++i) {
    const float dx = world[i].x - world[i - 1].x, dz = world[i].z - world[i - 1].z;
    along[i] = along[i - 1] + std::sqrt(dx * dx + dz * dz);
  }
  const float total = along[n - 1];
  std::vector<StrokePoint> pts(n);
  for (int i = 0; i < n; ++i) {
    // Points at x 0, 1 and 4 get 0, 0.25 and 1. When all points coincide, the index stands in for
    // the length, which avoids dividing by zero.
    const float u = total > 0 ? along[i] / total : (n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f);
    pts[i].p = view.ToPixels(world[i].x, world[i].z);
    pts[i].color = Color::Lerp(startColor, endColor, u);
    // The object's scale does not widen the line, even with local points.
    pts[i].width = (startWidth + (endWidth - startWidth) * u) * widthMultiplier * view.pixelsPerUnit;
  }
  DrawStroke(out, pts, roundCaps, 1.0f, this);
}

// ---- DarkMask ------------------------------------------------------------------------

float DarkMask::holeRadius() const { return radius * std::fabs(transform().lossyScale().x); }

void DarkMask::Draw(DrawList& out, const WorldView& view) const {
  const Vec3 p = transform().position();
  const float k = view.pixelsPerUnit;
  const float scale = std::fabs(transform().lossyScale().x);
  DrawHoleOverlay(out, {0, 0, view.screen.x, view.screen.y}, view.ToPixels(p.x, p.z), holeRadius() * k,
                  feather * scale * k, color, this);
}

// ---- the world pass -----------------------------------------------------------------

bool CurrentWorldView(Vec2 screen, WorldView& view) {
  Camera* cam = Camera::main();
  if (cam == nullptr) return false;
  view.screen = screen;
  view.centre = cam->viewCentre();
  const float size = std::max(cam->orthographicSize, 1e-6f);
  view.pixelsPerUnit = screen.y / (2.0f * size);
  const PixelRect& c = cam->clip;
  // Flips the camera's bottom-left origin: y 100 and height 200 on a 1080-pixel screen give a top
  // of 780.
  view.clip = c.w > 0 && c.h > 0 ? PixelRect{c.x, screen.y - c.y - c.h, c.w, c.h} : PixelRect{};
  return true;
}

void DrawWorld(DrawList& out, const WorldView& view) {
  struct Item {
    int order;
    float height;
    uint64_t seq;
    const Renderer* r;
  };
  // Kept between calls to reuse its memory, so a Draw must not call DrawWorld.
  static thread_local std::vector<Item> items;
  items.clear();
  for (const Renderer* r : Renderer::All())
    if (r->isActiveAndEnabled()) items.push_back({r->sortingOrder, r->transform().position().y, r->sequence(), r});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.height != b.height) return a.height < b.height;
    // The list is unordered and std::sort is not stable, so this tie-break keeps equal items from
    // swapping between frames.
    return a.seq < b.seq;
  });
  const bool cut = view.clip.w > 0 && view.clip.h > 0;
  if (cut) out.PushClip(view.clip);
  // The static renderers at the bottom lie right on the cleared screen: they are the base.
  size_t next = 0;
  // The base starts at command 0, so earlier commands would be taken into it. The loop stops at
  // the first non-static renderer; static ones above that are drawn with the rest, keeping the
  // order.
  if (out.cmds.empty()) {
    while (next < items.size() && items[next].r->staticDraw) items[next++].r->Draw(out, view);
    if (next > 0) out.MarkBase();
  }
  for (; next < items.size(); ++next) items[next].r->Draw(out, view);
  if (cut) out.PopClip();
}
