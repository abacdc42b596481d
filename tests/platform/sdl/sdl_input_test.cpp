// SDL events into the engine's touches, keys and app events, fed by hand: no display.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Feeds hand-built SDL events through one translator and checks the touches, keys, text and app
// events that come out. The builders zero an event and fill in only the fields a test needs; the
// fixture's Frame passes a list to Handle in order and then calls EndFrame, so each call stands
// for one game frame. The translator keeps held fingers and keys from one call to the next, so the
// steps within a test depend on their order. SDL measures y down from the top, while the expected
// positions are measured up from the bottom.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// The relative motion fields stay zero, so a delta the tests expect has to come from successive
// positions.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// x and y are fractions of the window from 0 to 1, with y down. The default touch device differs
// from SDL_MOUSE_TOUCHID, so the finger counts as a real one.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// Only the keycode is set; the scancode stays zero, so keys must be recognised by keysym.sym.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event Simple(Uint32 type) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}
SDL_Event Window(Uint8 what) {
  SDL_Event e = Simple(SDL_WINDOWEVENT);
  e.window.event = what;
  return e;
}

struct InputTest : ::testing::Test {
  // One window unit is one pixel here, so a mouse event at (x, y) is expected at (x, 960 - y).
  InputTest() { in.SetScale({540, 960}, {540, 960}); }
  InputFrame Frame(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) in.Handle(e);
    InputFrame f;
    in.EndFrame(f, app);
    return f;
  }
  SdlInputTranslator in;
  // Gathers across frames, since Frame does not empty it; a test that compares the whole list
  // clears it first if earlier events could be in it.
  std::vector<AppEvent> app;
};

TEST_F(InputTest, MouseStandsInForTouchZeroThroughEveryPhase) {
  InputFrame f = Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 900)});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].fingerId, 0);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.touches[0].position, (Vec2{100, 60}));  // origin bottom-left
  EXPECT_TRUE(f.mouseDown[0]);

  // With no new event the touch stays in the list as long as the button is down, but the press
  // itself belongs to the first frame alone.
  f = Frame({});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);
  EXPECT_TRUE(f.mouseHeld[0]);
  EXPECT_FALSE(f.mouseDown[0]);

  // Two motions in one frame fold into one Moved touch at the last position. Its delta runs from
  // the previous frame's position: (150, 110) - (100, 60) = (50, 50).
  f = Frame({MouseMotion(130, 860), MouseMotion(150, 850)});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f.touches[0].position, (Vec2{150, 110}));
  EXPECT_EQ(f.touches[0].deltaPosition, (Vec2{50, 50}));

  // A released touch is still listed for the frame of its release, so the game can see it end.
  f = Frame({MouseButton(SDL_MOUSEBUTTONUP, 150, 850)});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(f.mouseUp[0]);

  f = Frame({MouseMotion(10, 10)});  // hovering is no touch
  EXPECT_TRUE(f.touches.empty());
  EXPECT_EQ(f.mousePosition, (Vec2{10, 950}));
  // The right button is a mouse button only.
  f = Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT)});
  EXPECT_TRUE(f.touches.empty());
  EXPECT_TRUE(f.mouseDown[1]);
}

TEST_F(InputTest, HighDensityScreensReportPixels) {
  in.SetScale({540, 960}, {1080, 1920});
  InputFrame f = Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100)});
  ASSERT_EQ(f.touches.size(), 1u);
  // Two pixels to a window unit: x = 100 * 2, y = 1920 - 100 * 2 = 1720.
  EXPECT_EQ(f.touches[0].position, (Vec2{200, 1720}));
  f = Frame({FingerEvent(SDL_FINGERDOWN, 7, 0.25f, 0.25f)});
  ASSERT_EQ(f.touches.size(), 2u);
  // Finger fractions apply to the pixel size: 0.25 * 1080 = 270 and 1920 - 0.25 * 1920 = 1440. The
  // mouse button is still down, so the finger comes second.
  EXPECT_EQ(f.touches[1].position, (Vec2{270, 1440}));
}

TEST_F(InputTest, FingersKeepTheOrderTheyWentDownAndReuseFreedIds) {
  InputFrame f = Frame({FingerEvent(SDL_FINGERDOWN, 501, 0.1f, 0.1f), FingerEvent(SDL_FINGERDOWN, 502, 0.9f, 0.9f)});
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].fingerId, 0);
  EXPECT_EQ(f.touches[1].fingerId, 1);
  f = Frame({FingerEvent(SDL_FINGERUP, 501, 0.1f, 0.1f)});
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Stationary);
  // Id 0 came free once its Ended frame had passed. From here a touch's place in the list and its
  // fingerId differ, so one can't stand for the other.
  f = Frame({FingerEvent(SDL_FINGERDOWN, 503, 0.5f, 0.5f)});
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].fingerId, 1);  // still first: it went down first
  EXPECT_EQ(f.touches[1].fingerId, 0);  // the new finger takes the freed id
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Began);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
  InputFrame f = Frame({FingerEvent(SDL_FINGERDOWN, 9, 0.5f, 0.5f), FingerEvent(SDL_FINGERUP, 9, 0.5f, 0.5f)});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  // The release is held over to this frame, because a touch carries one phase per frame and the
  // press would otherwise be lost.
  f = Frame({});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame({}).touches.empty());
}

TEST_F(InputTest, EventsMadeUpFromTheOtherKindAreDropped) {
  // A finger on a touch screen: SDL may also report it as a mouse; it counts once.
  InputFrame f = Frame({FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
                        MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID),
                        MouseMotion(280, 470, SDL_TOUCH_MOUSEID)});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_FALSE(f.mouseDown[0]);
  // The mouse on a desktop: SDL may also report it as a touch; it counts once.
  Frame({FingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f)});
  Frame({});
  f = Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), FingerEvent(SDL_FINGERDOWN, 1, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)});
  ASSERT_EQ(f.touches.size(), 1u);
  // The position shows which event was kept: the mouse gives (10, 950), the finger would have
  // given (54, 864).
  EXPECT_EQ(f.touches[0].position, (Vec2{10, 950}));
}

TEST_F(InputTest, LosingFocusCancelsHeldFingers) {
  Frame({FingerEvent(SDL_FINGERDOWN, 4, 0.5f, 0.5f)});
  // No finger-up is sent, so the loss of focus alone must end the touch.
  InputFrame f = Frame({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Canceled);
  EXPECT_EQ(app, (std::vector<AppEvent>{AppEvent::FocusLost}));
  EXPECT_TRUE(Frame({}).touches.empty());
}

// A window minimised or unmapped may keep the focus; it is out of sight all the same, and
// what was held is let go as when the focus goes.
TEST_F(InputTest, AWindowOutOfSightIsReportedAndLetsGoOfWhatWasHeld) {
  Frame({FingerEvent(SDL_FINGERDOWN, 4, 0.5f, 0.5f), KeyEvent(SDL_KEYDOWN, SDLK_LEFT)});
  app.clear();
  InputFrame f = Frame({Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_HIDDEN)});
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Canceled);
  // The key was let go without a key-up event.
  EXPECT_FALSE(f.keyHeld[static_cast<int>(Key::Left)]);
  // Each event is reported, even when the window is already out of sight.
  EXPECT_EQ(app, (std::vector<AppEvent>{AppEvent::Hidden, AppEvent::Hidden}));
  app.clear();
  Frame({Window(SDL_WINDOWEVENT_SHOWN), Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_MAXIMIZED),
         Window(SDL_WINDOWEVENT_EXPOSED)});
  // Four events give three entries, so one of them makes no app event.
  EXPECT_EQ(app, (std::vector<AppEvent>{AppEvent::Shown, AppEvent::Shown, AppEvent::Shown}));
}

TEST_F(InputTest, BackKeysTextAndAppEvents) {
  InputFrame f = Frame({KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK)});
  EXPECT_TRUE(f.keyDown[static_cast<int>(Key::Back)]);
  EXPECT_TRUE(f.keyDown[static_cast<int>(Key::Escape)]);
  f = Frame({KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK, true)});  // held: no second press
  EXPECT_FALSE(f.keyDown[static_cast<int>(Key::Back)]);
  EXPECT_TRUE(f.keyHeld[static_cast<int>(Key::Back)]);
  // Both keycodes feed Key::Back, so a release followed by a press in the same frame counts as a
  // new press.
  f = Frame({KeyEvent(SDL_KEYUP, SDLK_AC_BACK), KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)});
  EXPECT_TRUE(f.keyDown[static_cast<int>(Key::Back)]);
  f = Frame({KeyEvent(SDL_KEYUP, SDLK_ESCAPE)});
  EXPECT_FALSE(f.keyHeld[static_cast<int>(Key::Back)]);
  EXPECT_FALSE(f.keyHeld[static_cast<int>(Key::Escape)]);
  // Backspace repeats while held (deleting on), Return does not.
  f = Frame({KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true), KeyEvent(SDL_KEYDOWN, SDLK_RETURN, true)});
  EXPECT_TRUE(f.keyDown[static_cast<int>(Key::Backspace)]);
  EXPECT_FALSE(f.keyDown[static_cast<int>(Key::Return)]);

  // The keys of play, arrows and W/A/S/D, Z (undo) and either Ctrl (held with the wheel
  // it zooms): one press however long held.
  const std::pair<SDL_Keycode, Key> directions[] = {
      {SDLK_UP, Key::Up}, {SDLK_RIGHT, Key::Right}, {SDLK_DOWN, Key::Down}, {SDLK_LEFT, Key::Left},
      {SDLK_w, Key::W},   {SDLK_d, Key::D},         {SDLK_s, Key::S},       {SDLK_a, Key::A},
      {SDLK_z, Key::Z},   {SDLK_LCTRL, Key::Ctrl},  {SDLK_RCTRL, Key::Ctrl}};
  for (const auto& [code, key] : directions) {
    f = Frame({KeyEvent(SDL_KEYDOWN, code)});
    EXPECT_TRUE(f.keyDown[static_cast<int>(key)]) << code;
    f = Frame({KeyEvent(SDL_KEYDOWN, code, true)});
    EXPECT_FALSE(f.keyDown[static_cast<int>(key)]) << code;
    EXPECT_TRUE(f.keyHeld[static_cast<int>(key)]) << code;
    // Leaves the key up before the next round; the last two codes share Key::Ctrl.
    Frame({KeyEvent(SDL_KEYUP, code)});
  }

  SDL_Event t1 = Simple(SDL_TEXTINPUT), t2 = Simple(SDL_TEXTINPUT);
  std::strcpy(t1.text.text, "1");
  std::strcpy(t2.text.text, "맵");
  // Texts arriving in one frame are joined in order, and the next frame starts empty.
  f = Frame({t1, t2});
  EXPECT_EQ(f.textInput, "1맵");
  EXPECT_EQ(Frame({}).textInput, "");

  app.clear();
  Frame({Simple(SDL_APP_WILLENTERBACKGROUND), Simple(SDL_APP_DIDENTERFOREGROUND), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
         Simple(SDL_QUIT)});
  EXPECT_EQ(app, (std::vector<AppEvent>{AppEvent::WillEnterBackground, AppEvent::DidEnterForeground,
                                        AppEvent::FocusGained, AppEvent::Quit}));
}

}  // namespace
