#include "play/slide_control.h"

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/controls.h"
#include "play/player_sliding.h"

void SlideControl::Update() {
  Swipe();
  if (keysAsSwipes) Keys();
}

void SlideControl::Keys() {
  if (UI::TextInputActive()) return;
  // By side index: 0 up, 1 right, 2 down, 3 left.
  static constexpr Key kArrow[4] = {Key::Up, Key::Right, Key::Down, Key::Left};
  static constexpr Key kLetter[4] = {Key::W, Key::D, Key::S, Key::A};
  for (int side = 0; side < 4; ++side)
    if (Input::GetKeyDown(kArrow[side]) || Input::GetKeyDown(kLetter[side])) SendMessageDirection(side);
  // Z, or Backspace, takes the last slide back (the piece decides whether it may).
  if ((Input::GetKeyDown(Key::Z) || Input::GetKeyDown(Key::Backspace)) && PlayerSliding::instance != nullptr)
    PlayerSliding::instance->Undo();
}

void SlideControl::Swipe() {
  if (Input::touchCount() > 0) {
    mouseWasDown_ = false;
    Fingers();
    return;
  }
  // The left button acts as a finger: down is began, a change of place is moved.
  if (!mouseAsTouch || !(Input::GetMouseButton(0) || Input::GetMouseButtonDown(0))) {
    mouseWasDown_ = false;
    return;
  }
  const Vec2 position = Input::mousePosition();
  if (!mouseWasDown_ || Input::GetMouseButtonDown(0)) {
    _firstPressPos = position;
  } else if (!(position == lastMouse_)) {
    Moved(position);
  }
  mouseWasDown_ = true;
  lastMouse_ = position;
}

void SlideControl::Fingers() {
  int down = 0;
  const Touch* began = nullptr;
  static thread_local std::vector<Touch> touches;
  touches.clear();
  for (int i = 0; i < Input::touchCount(); ++i) touches.push_back(Input::GetTouch(i));
  for (const Touch& t : touches) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    ++down;
    if (t.phase == TouchPhase::Began && began == nullptr) began = &t;
  }
  if (down > 1) {
    strokeCancelled_ = true;  // a pinch, not a swipe
    return;
  }
  if (began != nullptr) {
    // A finger alone going down starts a stroke (a finger lifted in the same frame, the
    // one before, is over).
    strokeCancelled_ = false;
    strokeFinger_ = began->fingerId;
    _firstPressPos = began->position;
    return;
  }
  if (strokeCancelled_) return;  // the finger left over from a pinch swipes nothing
  for (const Touch& t : touches)
    if (t.fingerId == strokeFinger_ && t.phase == TouchPhase::Moved) Moved(t.position);
  // Stationary, ended and cancelled send nothing and keep the stored positions.
}

void SlideControl::Moved(Vec2 position) {
  Debug::Log("----- Swipe -------Moved");
  _secondPressPos = position;
  CheckDirection();
}

void SlideControl::CheckDirection() {
  const float dx = _secondPressPos.x - _firstPressPos.x;
  const float dy = _secondPressPos.y - _firstPressPos.y;
  _currentSwipe = {dx, dy};
  if (std::fabs(dy) < _sensitivity && std::fabs(dx) < _sensitivity) return;  // too short yet
  if (std::fabs(dx) >= std::fabs(dy)) {
    SendMessageDirection(dx >= 0 ? 1 : 3);  // horizontal wins ties
  } else {
    SendMessageDirection(dy >= 0 ? 0 : 2);
  }
}

void SlideControl::SendMessageDirection(int _what) {
  if (PlayerSliding::instance != nullptr) PlayerSliding::instance->SwipeControl(_what);
}
