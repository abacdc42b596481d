#include "play/slide_control.h"

#include <cmath>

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
  TouchPhase phase;
  Vec2 position;
  if (Input::touchCount() > 0) {
    const Touch touch = Input::GetTouch(0);  // only the first touch is measured
    phase = touch.phase;
    position = touch.position;
    mouseWasDown_ = false;
  } else if (mouseAsTouch && (Input::GetMouseButton(0) || Input::GetMouseButtonDown(0))) {
    // The left button acts as a finger: down is began, a change of place is moved.
    position = Input::mousePosition();
    if (!mouseWasDown_ || Input::GetMouseButtonDown(0)) {
      phase = TouchPhase::Began;
    } else {
      phase = position == lastMouse_ ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    mouseWasDown_ = true;
    lastMouse_ = position;
  } else {
    mouseWasDown_ = false;
    return;
  }

  if (phase == TouchPhase::Began) {
    _firstPressPos = position;
  } else if (phase == TouchPhase::Moved) {
    Debug::Log("----- Swipe -------Moved");
    _secondPressPos = position;
    CheckDirection();
  }
  // Stationary, ended and cancelled send nothing and keep the stored positions.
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
