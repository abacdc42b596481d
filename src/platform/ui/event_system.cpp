/*
 * Turns touches, or the mouse when there are none, into callbacks on UI components. Update feeds
 * each pointer through Began, Held and Ended; Began picks the press and drag handlers once, and
 * the pointer keeps them until release. Callbacks may disable this object or change the pointer
 * list, so the code looks a pointer up again, or works on a copy, after calling out. The current
 * instance is shared through g_current, and only that one handles input.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/ui/frame.h"

namespace {
EventSystem* g_current = nullptr;

// The nearest component on `obj` or above it that takes presses (or drags).
UIBehaviour* FindHandler(GameObject* obj, bool drag) {
  for (GameObject* o = obj; o != nullptr; o = o->parent())
    for (const auto& c : o->components()) {
      auto* b = As<UIBehaviour>(c.get());
      if (b == nullptr || !b->alive() || !b->isActiveAndEnabled()) continue;
      // A disabled component is passed over and its parent gets a chance, but a control that is
      // merely not interactable still takes the press and keeps it from what lies above it in the
      // hierarchy.
      if (drag ? b->HandlesDrag() : b->HandlesPress()) return b;
    }
  return nullptr;
}

GameObject* TopmostAt(Vec2 pos) {
  std::vector<Graphic*> hits = RaycastUi(pos);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}
}  // namespace

EventSystem::~EventSystem() {
  // Only the current instance clears the pointer; an older one that goes away leaves its successor
  // in place.
  if (g_current == this) g_current = nullptr;
}

EventSystem* EventSystem::current() { return g_current; }

void EventSystem::EnsureExists() {
  if (g_current != nullptr) return;
  GameObject* o = NewObject("EventSystem");
  o->AddComponent<EventSystem>();
  DontDestroyOnLoad(o);
}

void EventSystem::Awake() { g_current = this; }

void EventSystem::OnDisable() {
  // Presses in flight are dropped; nothing clicks later.
  for (Pointer& p : pointers_) {
    PointerEventData e;
    e.pointerId = p.id;
    e.canceled = true;
    if (UIBehaviour* b = p.press.get()) b->OnPointerUp(e);
    if (UIBehaviour* d = p.drag.get(); d != nullptr && p.dragging) d->OnEndDrag(e);
  }
  pointers_.clear();
}

void EventSystem::SetSelected(UIBehaviour* b) {
  UIBehaviour* old = selected_.get();
  if (old == b) return;
  // Replaced before OnDeselect runs, so a text input that deactivates there no longer finds itself
  // selected and does not clear the new selection.
  selected_ = b;
  if (old != nullptr) old->OnDeselect();
}

// The result points into pointers_ and is good only until the list changes, so look it up again
// after any callback.
EventSystem::Pointer* EventSystem::Find(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  // Tells where the press began; the flag does not change as the pointer moves.
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.overUI;
  return false;
}

float EventSystem::dragThresholdPixels() const {
  const float h = static_cast<float>(Screen::height());
  // Grows with screens taller than 960 pixels: a height of 1440 gives 1.5 times dragThreshold,
  // while 960 or less leaves it as it is.
  return dragThreshold * (h > 960.0f ? h / 960.0f : 1.0f);
}

bool EventSystem::IsScreenPointOverUI(Vec2 screen) { return !RaycastUi(screen).empty(); }

UIBehaviour* EventSystem::PressHandlerAt(Vec2 screen) {
  GameObject* hit = TopmostAt(screen);
  return hit != nullptr ? FindHandler(hit, false) : nullptr;
}

void EventSystem::Began(int id, Vec2 pos) {
  if (Find(id) != nullptr) Ended(id, pos, true);  // a lost release: that press is over
  GameObject* hit = TopmostAt(pos);
  Pointer p;
  p.id = id;
  p.overUI = hit != nullptr;
  p.press = hit ? FindHandler(hit, false) : nullptr;
  // Looked up apart from the press handler, as the two can differ: a button inside a scroll view
  // takes the press while the view takes the drag.
  p.drag = hit ? FindHandler(hit, true) : nullptr;
  p.pressPosition = pos;
  p.lastPosition = pos;
  // A press anywhere else ends the text input that has the focus.
  if (UIBehaviour* sel = selected_.get(); sel != nullptr && sel != p.press.get()) SetSelected(nullptr);
  PointerEventData e;
  e.pointerId = id;
  e.position = pos;
  e.pressPosition = pos;
  // Listed before OnPointerDown, so that a callback can already query this pointer, and OnDisable
  // can drop it.
  pointers_.push_back(p);
  if (UIBehaviour* b = p.press.get()) b->OnPointerDown(e);
  Pointer* live = Find(id);
  if (live == nullptr) return;
  if (UIBehaviour* d = live->drag.get(); d != nullptr && d->DragsAtOnce()) {
    live->dragging = true;
    e.dragging = true;
    d->OnBeginDrag(e);
  }
}

void EventSystem::Held(int id, Vec2 pos) {
  Pointer* p = Find(id);
  if (p == nullptr) return;
  PointerEventData e;
  e.pointerId = id;
  e.position = pos;
  e.pressPosition = p->pressPosition;
  e.delta = pos - p->lastPosition;
  // Moves on even when no drag is running, so the first OnDrag carries one frame's movement and
  // not the whole way from the press.
  p->lastPosition = pos;
  UIBehaviour* d = p->drag.get();
  if (d == nullptr) return;
  // Measured from the press, so slow movement adds up: with a threshold of 10, two steps of 6 in
  // one direction start the drag on the second, with a delta of 6.
  if (!p->dragging && (pos - p->pressPosition).magnitude() >= dragThresholdPixels()) {
    p->dragging = true;
    e.dragging = true;
    // The drag belongs to another control: the press is off.
    if (UIBehaviour* b = p->press.get(); b != nullptr && b != d) {
      b->OnPointerUp(e);
      p = Find(id);
      if (p == nullptr) return;
      // The control has had its OnPointerUp; without a press handler, Ended sends it neither a
      // second one nor a click.
      p->press = nullptr;
    }
    d->OnBeginDrag(e);
    p = Find(id);
    if (p == nullptr) return;
  }
  if (p->dragging && (e.delta.x != 0 || e.delta.y != 0)) {
    e.dragging = true;
    if (UIBehaviour* dd = p->drag.get()) dd->OnDrag(e);
  }
}

void EventSystem::Ended(int id, Vec2 pos, bool canceled) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
  if (it == pointers_.end()) return;
  Pointer p = *it;
  // Removed before any callback, so an OnDisable set off by one of them does not end this press
  // again.
  pointers_.erase(it);
  PointerEventData e;
  e.pointerId = id;
  e.position = pos;
  e.pressPosition = p.pressPosition;
  e.delta = pos - p.lastPosition;
  e.dragging = p.dragging;
  e.canceled = canceled;
  // Movement in the release frame still reaches a running drag, but it does not start one.
  if (UIBehaviour* d = p.drag.get(); d != nullptr && p.dragging && (e.delta.x != 0 || e.delta.y != 0) && !canceled)
    d->OnDrag(e);
  if (UIBehaviour* b = p.press.get()) {
    b->OnPointerUp(e);
    // A click needs the release over the same control, still there and live.
    if (!canceled && p.press && b->isActiveAndEnabled()) {
      GameObject* hit = TopmostAt(pos);
      // Compares handlers, not graphics: a press may begin on a button's label and end on its
      // background and still click.
      if (hit != nullptr && FindHandler(hit, false) == b) b->OnPointerClick(e);
    }
  }
  if (UIBehaviour* d = p.drag.get(); d != nullptr && p.dragging) d->OnEndDrag(e);
}

void EventSystem::Update() {
  if (g_current != this) return;
  const int n = Input::touchCount();
  if (n > 0) {
    for (int i = 0; i < n; ++i) {
      const Touch t = Input::GetTouch(i);
      switch (t.phase) {
        case TouchPhase::Began: Began(t.fingerId, t.position); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: Held(t.fingerId, t.position); break;
        case TouchPhase::Ended: Ended(t.fingerId, t.position, false); break;
        case TouchPhase::Canceled: Ended(t.fingerId, t.position, true); break;
      }
    }
  } else {
    // No touches this frame: the mouse is the pointer (headless scripts, desktops
    // whose backend reports only the mouse).
    const Vec2 m = Input::mousePosition();
    if (Input::GetMouseButtonDown(0))
      Began(-1, m);
    else if (Input::GetMouseButton(0))
      Held(-1, m);
    // Not an else of the press test: a press and release within one frame must run both Began and
    // Ended to click.
    if (Input::GetMouseButtonUp(0)) {
      if (Find(-1) == nullptr && Input::GetMouseButtonDown(0)) Began(-1, m);
      Ended(-1, m, false);
    }
  }
  // The wheel goes to the nearest component under the mouse that takes drags, whether or not a
  // press is in progress.
  if (const float wheel = Input::mouseWheel(); wheel != 0) {
    if (GameObject* hit = TopmostAt(Input::mousePosition()))
      if (UIBehaviour* d = FindHandler(hit, true)) d->OnScroll(wheel);
  }
}
