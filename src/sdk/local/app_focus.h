// What a phone does when an SDK puts a screen of its own over the game (a full-screen
// advert, the sign-in screen): the app loses the focus and is paused behind it, and
// when the screen goes it resumes and gets the focus back (so a game in play comes back
// paused through the scenes' focus rules). Only the surviving objects, such as the SDK's
// own overlay, run meanwhile.
#pragma once
#include "platform/engine.h"

// One SDK's hold on the running app for its screen: Set(true) takes the app's focus and
// pauses it, Set(false) gives both back. Setting what is already set does nothing, so a
// hold is given back exactly once; one still taken when its owner goes is given back
// then (an app is never left paused by an SDK that is gone). Nothing without an engine.
class AppHold {
 public:
  AppHold() = default;
  ~AppHold() { Set(false); }
  AppHold(const AppHold&) = delete;
  AppHold& operator=(const AppHold&) = delete;

  void Set(bool hold) {
    if (hold == held_) return;
    held_ = hold;
    Engine* e = Engine::current();
    if (e == nullptr) return;
    if (hold) {
      e->SetFocus(false);
      e->HoldForScreen(true);
    } else {
      e->HoldForScreen(false);
      e->SetFocus(true);
    }
  }
  bool held() const { return held_; }

 private:
  bool held_ = false;
};
