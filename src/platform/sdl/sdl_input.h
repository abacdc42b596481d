// Turns SDL events into the engine's input for one frame.
//
// Fingers become touches in the order they went down, with phases Began, Moved,
// Stationary (held still), Ended and Canceled, positions in pixels with the origin at
// the bottom-left. The left mouse button stands in for a finger (touch 0 when no finger
// is down): press Began, drag Moved, hold Stationary, release Ended. A finger that goes
// down and up within one frame is reported Began in that frame and Ended in the next,
// so that every press is seen. Events SDL makes up from the other kind (mouse events
// from touches, touches from the mouse) are dropped: a finger counts once.
//
// Escape and the phone's back key both report Key::Back and Key::Escape.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/engine.h"

// Hidden: the window was hidden or minimised; Shown: shown, restored or maximised again.
enum class AppEvent { FocusGained, FocusLost, Hidden, Shown, WillEnterBackground, DidEnterForeground, Quit };

class SdlInputTranslator {
 public:
  // Window size in points and drawable size in pixels (they differ on high-DPI screens).
  void SetScale(Vec2 windowPoints, Vec2 drawablePixels);
  void Handle(const SDL_Event& e);
  // This frame's input; `events` gets the app events seen since the last frame, in order.
  void EndFrame(InputFrame& in, std::vector<AppEvent>& events);

  // The SDL finger id that stands for the mouse.
  static constexpr SDL_FingerID kMouseFinger = -0x4d6f757365;

 private:
  struct Finger {
    SDL_FingerID sdlId;
    int id;
    Vec2 pos;
    Vec2 reported;
    bool began = true;
    bool up = false;
    bool canceled = false;
  };
  Finger* FindFinger(SDL_FingerID id);
  void FingerDown(SDL_FingerID id, Vec2 pos);
  void FingerMove(SDL_FingerID id, Vec2 pos);
  void FingerUp(SDL_FingerID id, Vec2 pos);
  // The window went (focus lost, hidden): held fingers, buttons and keys are let go.
  void LetGo();
  Vec2 MouseToPixels(int x, int y) const;
  static int KeyIndex(SDL_Keycode k, bool repeat, bool& backKey);

  Vec2 window_{540, 960}, drawable_{540, 960};
  std::vector<Finger> fingers_;
  std::vector<AppEvent> events_;
  Vec2 mouse_;
  bool mouseHeld_[3] = {};
  bool mouseDown_[3] = {};
  bool mouseUp_[3] = {};
  bool keyHeld_[static_cast<int>(Key::Count)] = {};
  bool keyDown_[static_cast<int>(Key::Count)] = {};
  bool keyUp_[static_cast<int>(Key::Count)] = {};
  float wheel_ = 0;
  bool wheelCtrl_ = false;  // a wheel turn of this frame came with Ctrl held (browsers)
  std::string text_;
};
