/*
 * Sizes the UI to the window and works out what the groups above an object allow. Enabled canvases
 * are listed for Sorted, which gives the drawing order. The size and the screen transform both
 * rest on scaleFactor, which reads the screen on each call, so a resize needs no refresh. SafeArea
 * instead keeps state: it refits its stored offsets when the screen or its insets change.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/event_system.h"

void Canvas::Awake() {
  if (gameObject()->GetComponent<RectTransform>() == nullptr) gameObject()->AddComponent<RectTransform>();
  EventSystem::EnsureExists();
}

void Canvas::OnEnable() { listed_.Join(this); }
void Canvas::OnDisable() { listed_.Leave(); }

std::vector<Canvas*> Canvas::Sorted() {
  std::vector<Canvas*> out;
  for (Canvas* c : EnabledList<Canvas>::Members())
    if (c->isActiveAndEnabled()) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    // std::sort does not keep equal elements in order, so the sequence settles ties and the
    // drawing order stays the same from call to call.
    return a->sequence() < b->sequence();
  });
  return out;
}

Vec2 Canvas::screenSize() const {
  Engine* e = Engine::current();
  return e ? e->backend().ScreenSize() : referenceResolution;
}

float Canvas::scaleFactor() const {
  const Vec2 s = screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1.0f;
  if (expand) return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
  const float m = Mathf::Clamp01(matchWidthOrHeight);
  // Blending the logarithms gives a geometric mean: a 100 x 100 reference on a 200 x 800 screen
  // has factors 2 and 8, and a match of 0.5 gives 4.
  const float lw = std::log(s.x / referenceResolution.x), lh = std::log(s.y / referenceResolution.y);
  return std::exp(lw + (lh - lw) * m);
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

Affine2 Canvas::toScreen() const {
  const Vec2 s = screenSize();
  const float k = scaleFactor();
  return Affine2::Translate(s.x * 0.5f, s.y * 0.5f) * Affine2::Scale(k, k);
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

namespace UI {
bool GroupsAllowInteraction(const GameObject* obj) {
  for (const GameObject* o = obj; o != nullptr; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>()) {
      // Tested before ignoreParentGroups, so a group that ignores its parents can still lock
      // itself.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}

float GroupAlpha(const GameObject* obj) {
  float a = 1.0f;
  for (const GameObject* o = obj; o != nullptr; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>()) {
      a *= g->alpha;
      if (g->ignoreParentGroups) break;
    }
  return a;
}
}  // namespace UI

void SafeArea::Update() {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  const Canvas* canvas = rt != nullptr ? rt->canvas() : nullptr;
  if (canvas == nullptr) return;
  const ScreenInsets in = Screen::safeInsets();
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  if (fitted_ && in == fittedFor_ && screen == screenFor_) return;
  if (!laidOut_.known) laidOut_ = {true, rt->offsetMin(), rt->offsetMax()};
  // Measure from the laid-out offsets, or the previous fit would be counted into the new one.
  rt->SetOffsetMin(laidOut_.min);
  rt->SetOffsetMax(laidOut_.max);
  const float k = canvas->scaleFactor();
  if (k <= 0) return;
  Vec2 c[4];
  rt->GetWorldCorners(c);
  const Vec2 low{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)};
  const Vec2 high{std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
  const Vec2 in0{std::max(0.0f, in.left - low.x), std::max(0.0f, in.bottom - low.y)};
  const Vec2 in1{std::max(0.0f, high.x - (screen.x - in.right)), std::max(0.0f, high.y - (screen.y - in.top))};
  // The overlap is in pixels, the offsets in reference units: with k = 2, a lower edge at 20 and a
  // bottom inset of 60, the offset grows by 40 / 2 = 20.
  rt->SetOffsetMin(laidOut_.min + in0 * (1 / k));
  rt->SetOffsetMax(laidOut_.max - in1 * (1 / k));
  fitted_ = true;
  fittedFor_ = in;
  screenFor_ = screen;
}
