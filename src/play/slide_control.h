// Swipe input: turns a drag of the first touch into a four-way slide command for the
// piece. It knows nothing of the maze; the piece decides whether to obey.
#pragma once
#include "platform/math.h"
#include "platform/object.h"
#include "play/play_constant.h"

class SlideControl : public Behaviour<SlideControl> {
 public:
  Vec2 _firstPressPos;       // touch 0 where it went down (pixels); kept for the whole touch
  Vec2 _secondPressPos;      // touch 0 in the latest frame in which it moved
  Vec2 _currentSwipe;        // _secondPressPos - _firstPressPos at the latest check
  bool _onDrag = false;      // unused
  bool _onPosCheck = false;  // unused
  float _sensitivity = PlayConstant::kSwipeSensitivity;  // pixels along one axis

  // Desktop aid: with no touch down, the left mouse button drives touch 0.
  bool mouseAsTouch = true;
  // Desktop play: the arrow keys and W/A/S/D send the side of their direction, as a
  // swipe that way does (the piece applies the same rules to both); Z and Backspace
  // ask the piece to undo its last slide.
  bool keysAsSwipes = true;

  void Update() override;
  bool Idle() const override { return true; }  // it acts on input alone

  // Reads the finger of the stroke (or the mouse); stores where it went down, and checks
  // the direction when it moves. A second finger landing ends the stroke (two fingers
  // pinch, they do not swipe): nothing is sent until a finger goes down alone.
  void Swipe();
  // Sends the side of each direction key pressed this frame, and an undo for Z or
  // Backspace (none while a text input has the keyboard).
  void Keys();
  // Past the threshold, sends the side of the whole travel so far (horizontal wins ties).
  void CheckDirection();
  // Hands side index `_what` (0 up, 1 right, 2 down, 3 left) to the piece.
  void SendMessageDirection(int _what);

 private:
  // Declared with the component; not used (its numbers are not side indices).
  enum class Direction { NONE = 0, STATIONARY = 1, UP = 2, DOWN = 3, LEFT = 4, RIGHT = 5 };
  // The fingers of this frame: a finger going down alone starts the stroke, a second
  // one down ends it.
  void Fingers();
  // The stroke's finger (or the mouse) moved to `position`.
  void Moved(Vec2 position);
  bool mouseWasDown_ = false;
  int strokeFinger_ = -1;         // the finger that went down alone last
  bool strokeCancelled_ = false;  // a second finger came down since it did
  Vec2 lastMouse_;
};
