// What a phone does when an SDK puts a screen of its own over the game (a full-screen
// advert, the sign-in screen): the app loses the focus and is paused behind it, and
// when the screen goes it resumes and gets the focus back (so a game in play comes back
// paused through the scenes' focus rules). Only the surviving objects, such as the SDK's
// own overlay, run meanwhile.
#pragma once
#include "platform/engine.h"

// Takes (true) or gives back (false) the running app's focus; nothing without an engine.
inline void HoldAppForScreen(bool hold) {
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
