/*
 * Both components follow one scroll view, reading it afresh in each LateUpdate through SeenOf
 * rather than listening for scroll events. Scrolling is taken from the content's anchored y, which
 * grows as the list moves on from its head. SpanFor and AwayOf are plain arithmetic on those
 * readings; the LateUpdate methods put the results on the UI objects. CurrentLevelJump also
 * changes what it reads: Band alters the view's height, which the next reading then reports to
 * both components.
 */
#include "home/list_guides.h"

#include <algorithm>
#include <string>

#include "home/home_scene_manager.h"
#include "platform/ui/rect_transform.h"
#include "services/progress.h"

namespace {
// How far the list is scrolled from its head, its length and the length in view.
struct Seen {
  float scrolled = 0, content = 0, shown = 0;
  bool ok = false;
};
Seen SeenOf(const ScrollRect* view) {
  Seen s;
  if (view == nullptr || !view->content) return s;
  const RectTransform* port = view->viewRect();
  if (port == nullptr) return s;
  s.scrolled = view->content->anchoredPosition.y;
  s.content = view->content->size().y;
  s.shown = port->size().y;
  s.ok = s.shown > 0;
  return s;
}
}  // namespace

ListScrollBar::Span ListScrollBar::SpanFor(float content, float shown, float scrolled, float track, float minThumb) {
  Span s;
  if (content <= 0 || track <= 0) return s;
  const float share = std::clamp(shown / content, 0.0f, 1.0f);
  // The inner min keeps the lower bound of clamp from passing its upper one, which std::clamp does
  // not allow: on a track of 30 with minThumb 40 the thumb is 30 long.
  s.length = std::clamp(share * track, std::min(minThumb, track), track);
  const float room = content - shown;  // how far the list scrolls
  const float at = room > 0 ? std::clamp(scrolled / room, 0.0f, 1.0f) : 0.0f;
  // The thumb travels only the track left over beside it. Content 1400, view 700, scrolled 350,
  // track 600: length 300, at 0.5, top 0.5 * 300 = 150.
  s.top = at * (track - s.length);
  return s;
}

void ListScrollBar::LateUpdate() {
  const Seen seen = SeenOf(view.get());
  RectTransform* track = gameObject()->GetComponent<RectTransform>();
  RectTransform* t = thumb.get();
  if (!seen.ok || track == nullptr || t == nullptr) return;
  const bool fits = seen.content <= seen.shown + 0.5f;
  // Only the graphic of the track is switched off, not its object, because this component sits on
  // that object.
  if (Graphic* g = gameObject()->GetComponent<Graphic>(); g != nullptr && g->enabled() == fits) g->SetEnabled(!fits);
  if (t->gameObject()->activeSelf() == fits) t->gameObject()->SetActive(!fits);
  if (fits) return;
  const Span s = SpanFor(seen.content, seen.shown, seen.scrolled, track->size().y, minThumb);
  // Anchored across the track's top edge, the thumb takes the track's width from a sizeDelta x of
  // 0, and its sizeDelta y is its plain height. Down is negative y.
  t->anchorMin = {0, 1};
  t->anchorMax = {1, 1};
  t->pivot = {0.5f, 1};
  t->anchoredPosition = {0, -s.top};
  t->sizeDelta = {0, s.length};
}

void CurrentLevelJump::Jump() {
  if (HomeSceneManager* home = HomeSceneManager::instance) home->ScrollToCurrentLevel(mode);
}

CurrentLevelJump::Away CurrentLevelJump::AwayOf(int level, float scrolled, float shown) const {
  Away a;
  // Five levels share a row, by integer division. With the default sizes level 12 is in row 2: top
  // 20 + 2 * 140 = 300, bottom 420, so it is above the view from a scroll of 420 on.
  const float top = firstRowTop + static_cast<float>((level - 1) / 5) * rowPitch;
  const float bottom = top + rowHeight;
  a.above = bottom <= scrolled;
  a.out = a.above || top >= scrolled + shown;
  return a;
}

void CurrentLevelJump::Band(bool on) {
  ScrollRect* sr = view.get();
  RectTransform* port = sr ? sr->viewRect() : nullptr;
  // LateUpdate calls this every frame, so the banded_ test is what keeps the view from shrinking
  // again and again.
  if (port == nullptr || on == banded_) return;
  // The view's pivot is its top edge: its height changes at the foot only.
  port->sizeDelta.y += on ? -band : band;
  banded_ = on;
  // The list fills the foot it gets back at once, not a frame later.
  sr->onValueChanged.Invoke(sr->normalizedPosition());
}

void CurrentLevelJump::LateUpdate() {
  const HomeSceneManager* home = HomeSceneManager::instance;
  const Seen seen = SeenOf(view.get());
  if (home == nullptr || !seen.ok || !button) return;
  const int current = home->CurrentLevel(mode);
  bool show = current >= Progress::kFirstLevel && current <= Progress::kLastLevel;
  Away away;
  if (show) {
    // The height read here already lacks the band while the button shows. With a view of 800 and a
    // band of 100, a level below brings the button up from 800 units down but dismisses it only
    // nearer than 700, so the button does not flicker at the edge.
    away = AwayOf(current, seen.scrolled, seen.shown);
    show = away.out;
  }
  if (button->activeSelf() != show) button->SetActive(show);
  Band(show);
  if (!show) return;
  if (arrowUp) arrowUp->SetActive(away.above);
  if (arrowDown) arrowDown->SetActive(!away.above);
  // The text is rebuilt only when the level changes; without a caption shownFor_ stays behind, so
  // one set later still gets its text.
  if (shownFor_ != current && caption) {
    caption->text = "LEVEL " + std::to_string(current);
    shownFor_ = current;
  }
}
