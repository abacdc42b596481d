/*
 * Gathers SDL events into fingers, buttons, keys, wheel and text, which EndFrame hands over once a
 * frame, clearing what belongs to that frame alone. Positions are in drawable pixels with y
 * growing upwards, whereas SDL's grow downwards. The left mouse button also acts as a finger,
 * through the same three finger methods as real touches. Losing the focus or being hidden goes
 * through LetGo, so nothing stays held while its release may go unseen.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__)
#include "platform/sdl/web_page.h"
#endif

// A size with a zero or negative side is ignored and the last good one kept, since MouseToPixels
// divides by window_.
void SdlInputTranslator::SetScale(Vec2 windowPoints, Vec2 drawablePixels) {
  if (windowPoints.x > 0 && windowPoints.y > 0) window_ = windowPoints;
  if (drawablePixels.x > 0 && drawablePixels.y > 0) drawable_ = drawablePixels;
}

// In a 400x300 window with an 800x600 drawable, the point (100, 50) becomes (200, 500).
Vec2 SdlInputTranslator::MouseToPixels(int x, int y) const {
  const float sx = drawable_.x / window_.x, sy = drawable_.y / window_.y;
  return {static_cast<float>(x) * sx, drawable_.y - static_cast<float>(y) * sy};
}

// A lifted finger stays in the list until its end is reported. It is passed over here, so a new
// touch with the same SDL id gets an entry of its own.
SdlInputTranslator::Finger* SdlInputTranslator::FindFinger(SDL_FingerID id) {
  for (Finger& f : fingers_)
    if (f.sdlId == id && !f.up) return &f;
  return nullptr;
}

void SdlInputTranslator::LetGo() {
  // Fingers held when the window goes are taken away, not released.
  for (Finger& f : fingers_)
    if (!f.up) f.up = f.canceled = true;
  // No up edge is raised for buttons or keys: they just stop being held. A finger's later up event
  // finds no entry that is still down, so its touch stays canceled.
  for (bool& h : mouseHeld_) h = false;
  for (bool& k : keyHeld_) k = false;
}

void SdlInputTranslator::FingerDown(SDL_FingerID id, Vec2 pos) {
  if (FindFinger(id) != nullptr) return;  // a repeated down: the finger is down already
  // The smallest id no finger holds, as phones number them.
  int fid = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [fid](const Finger& f) { return f.id == fid; })) ++fid;
  // A lifted finger keeps its id until EndFrame removes it: with 0 lifted but not yet reported and
  // 1 held, the new finger is 2.
  fingers_.push_back({id, fid, pos, pos});
}

void SdlInputTranslator::FingerMove(SDL_FingerID id, Vec2 pos) {
  if (Finger* f = FindFinger(id)) f->pos = pos;
}

// Only marks the finger; EndFrame reports the end and then removes the entry.
void SdlInputTranslator::FingerUp(SDL_FingerID id, Vec2 pos) {
  if (Finger* f = FindFinger(id)) {
    f->pos = pos;
    f->up = true;
  }
}

// The index of the key in the key arrays, or -1 for a key not used or a repeat to be dropped.
// backKey is set for repeats as well, so the caller must test for those itself.
int SdlInputTranslator::KeyIndex(SDL_Keycode k, bool repeat, bool& backKey) {
  backKey = false;
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: backKey = true; return repeat ? -1 : static_cast<int>(Key::Back);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return repeat ? -1 : static_cast<int>(Key::Return);
    case SDLK_BACKSPACE: return static_cast<int>(Key::Backspace);  // repeats delete on
    case SDLK_DELETE: return static_cast<int>(Key::Delete);
    // A direction key is one swipe however long it is held: no repeats.
    case SDLK_LEFT: return repeat ? -1 : static_cast<int>(Key::Left);
    case SDLK_RIGHT: return repeat ? -1 : static_cast<int>(Key::Right);
    case SDLK_UP: return repeat ? -1 : static_cast<int>(Key::Up);
    case SDLK_DOWN: return repeat ? -1 : static_cast<int>(Key::Down);
    case SDLK_TAB: return repeat ? -1 : static_cast<int>(Key::Tab);
    case SDLK_w: return repeat ? -1 : static_cast<int>(Key::W);
    case SDLK_a: return repeat ? -1 : static_cast<int>(Key::A);
    case SDLK_s: return repeat ? -1 : static_cast<int>(Key::S);
    case SDLK_d: return repeat ? -1 : static_cast<int>(Key::D);
    case SDLK_z: return repeat ? -1 : static_cast<int>(Key::Z);
    case SDLK_LCTRL:
    case SDLK_RCTRL: return repeat ? -1 : static_cast<int>(Key::Ctrl);
    default: return -1;
  }
}

void SdlInputTranslator::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: events_.push_back(AppEvent::Quit); break;
    case SDL_APP_WILLENTERBACKGROUND: events_.push_back(AppEvent::WillEnterBackground); break;
    case SDL_APP_DIDENTERFOREGROUND: events_.push_back(AppEvent::DidEnterForeground); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: events_.push_back(AppEvent::FocusGained); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          events_.push_back(AppEvent::FocusLost);
          LetGo();
          break;
        // A window minimised or unmapped may keep the focus: it is out of sight all the same.
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          events_.push_back(AppEvent::Hidden);
          LetGo();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: events_.push_back(AppEvent::Shown); break;
        default: break;
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
      // SDL gives touches as fractions from the top left: (0.25, 0.25) on an 800x600 drawable is
      // (200, 450).
      const Vec2 p{e.tfinger.x * drawable_.x, (1.0f - e.tfinger.y) * drawable_.y};
      if (e.type == SDL_FINGERDOWN)
        FingerDown(e.tfinger.fingerId, p);
      else if (e.type == SDL_FINGERMOTION)
        FingerMove(e.tfinger.fingerId, p);
      else
        FingerUp(e.tfinger.fingerId, p);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // made up from a finger
      mouse_ = MouseToPixels(e.motion.x, e.motion.y);
      // Without the left button held, the mouse moves but touches nothing.
      if (mouseHeld_[0]) FingerMove(kMouseFinger, mouse_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
      if (b < 0) break;
      mouse_ = MouseToPixels(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // The down edge is kept apart from the held state, so a click that starts and ends within
        // one frame is still seen.
        mouseDown_[b] = true;
        mouseHeld_[b] = true;
        if (b == 0) FingerDown(kMouseFinger, mouse_);
      } else {
        mouseUp_[b] = true;
        mouseHeld_[b] = false;
        if (b == 0) FingerUp(kMouseFinger, mouse_);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // Events of one frame add up: 0.5 and 0.25 give 0.75. A flipped wheel has its sign turned
      // back, so the direction means the same on every setup.
      wheel_ += e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
#if defined(__EMSCRIPTEN__)
      // A browser's trackpad pinch: the wheel with Ctrl, though no Ctrl key went down.
      if (WebPage::WheelWithCtrl()) wheelCtrl_ = true;
#endif
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool back = false;
      const int k = KeyIndex(e.key.keysym.sym, e.type == SDL_KEYDOWN && e.key.repeat != 0, back);
      if (e.type == SDL_KEYDOWN) {
        // Each repeat let through for Backspace or Delete sets the down edge again, so a held key
        // acts anew in later frames.
        if (k >= 0) keyDown_[k] = keyHeld_[k] = true;
        // Escape and the back key count as two keys at once, Key::Back and Key::Escape; the
        // release below clears both.
        if (back && e.key.repeat == 0)
          keyDown_[static_cast<int>(Key::Escape)] = keyHeld_[static_cast<int>(Key::Escape)] = true;
      } else {
        bool b2 = false;
        const int ku = KeyIndex(e.key.keysym.sym, false, b2);
        if (ku >= 0) {
          keyHeld_[ku] = false;
          keyUp_[ku] = true;
        }
        if (b2) {
          keyHeld_[static_cast<int>(Key::Escape)] = false;
          keyUp_[static_cast<int>(Key::Escape)] = true;
        }
      }
      break;
    }
    // Several text events may come in one frame; they are joined in order.
    case SDL_TEXTINPUT: text_ += e.text.text; break;
    default: break;
  }
}

// Touches and events are appended, the other fields overwritten. in.touches must come without the
// last frame's touches: an old Ended with a reused id would remove a lifted finger before its own
// end was reported.
void SdlInputTranslator::EndFrame(InputFrame& in, std::vector<AppEvent>& events) {
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.pos;
    // A quick tap takes two frames: Began in the first, Ended in the second, even if both SDL
    // events came before the first.
    if (f.began) {
      t.phase = TouchPhase::Began;
      t.deltaPosition = {0, 0};
      f.began = false;
      f.reported = f.pos;
      in.touches.push_back(t);
      continue;  // an up in the same frame is reported next frame
    }
    // Movement is measured from the last reported position, however many motion events came
    // between: from (100, 100) to (130, 100) is one Moved by (30, 0).
    t.deltaPosition = f.pos - f.reported;
    if (f.up)
      t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else
      t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    f.reported = f.pos;
    in.touches.push_back(t);
  }
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                [&](const Finger& f) {
                                  // A finger lifted in the frame it began has only its Began in
                                  // in.touches, so it stays for the next frame.
                                  if (!f.up) return false;
                                  // Gone once its Ended/Canceled went out (that is, it is not new).
                                  return std::any_of(in.touches.begin(), in.touches.end(), [&](const Touch& t) {
                                    return t.fingerId == f.id &&
                                           (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
                                  });
                                }),
                 fingers_.end());
  in.mousePosition = mouse_;
  for (int b = 0; b < 3; ++b) {
    in.mouseDown[b] = mouseDown_[b];
    in.mouseUp[b] = mouseUp_[b];
    // A button pressed and released within the frame still counts as held for that frame; keys
    // below work the same way.
    in.mouseHeld[b] = mouseHeld_[b] || mouseDown_[b];
    mouseDown_[b] = mouseUp_[b] = false;
  }
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    in.keyDown[k] = keyDown_[k];
    in.keyHeld[k] = keyHeld_[k] || keyDown_[k];
    in.keyUp[k] = keyUp_[k];
    keyDown_[k] = false;
    keyUp_[k] = false;
  }
  in.wheel = wheel_;
  wheel_ = 0;
  // Must follow the key loop, which would overwrite it. It lasts this frame only and raises no
  // down or up edge.
  if (wheelCtrl_) in.keyHeld[static_cast<int>(Key::Ctrl)] = true;
  wheelCtrl_ = false;
  in.textInput = std::move(text_);
  // A moved-from string has no certain content, so it is emptied before the next frame's text is
  // added.
  text_.clear();
  events.insert(events.end(), events_.begin(), events_.end());
  events_.clear();
}
