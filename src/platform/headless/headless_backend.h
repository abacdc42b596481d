// The headless front end: no window, no sound, a fixed frame time, and a script of
// touches, keys, focus changes and quit by frame number. Tests, bots, benchmarks and
// `mazegame --headless` run the game through it; every run repeats exactly.
//
// Checklist of what it provides: fixed frame delta (1/60 s unless set), screen size,
// scripted touches (several fingers, every phase), mouse and its wheel, back key, typed text, focus
// gained and lost, background and foreground, quit, a hook called at Present (the
// offscreen renderer plugs in there), and a vibration motor when asked for, which records
// what it is asked to do.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/engine.h"

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Vec2 screen = {540, 960}, double frameTime = 1.0 / 60.0);

  void PollEvents(Engine& engine, InputFrame& in) override;
  double FrameDelta() override { return frameTime_; }
  double RealTime() override { return realTime_; }
  void Present(Engine& engine) override;
  void WaitForNextFrame(int) override { realTime_ += frameTime_; }
  Vec2 ScreenSize() const override { return screen_; }
  void OpenURL(const std::string& url) override { openedUrls.push_back(url); }
  // A device without vibration unless told otherwise (SetVibrates); with it, every
  // vibration asked for is recorded.
  bool canVibrate() override { return vibrates_; }
  void Vibrate(int milliseconds, float strength) override {
    if (vibrates_) vibrations.push_back({milliseconds, strength});
  }
  void SetVibrates(bool on) { vibrates_ = on; }
  // A device that asks for reduced motion of its own when told so.
  bool prefersReducedMotion() override { return prefersReducedMotion_; }
  void SetPrefersReducedMotion(bool on) { prefersReducedMotion_ = on; }

  void SetFrameTime(double seconds) { frameTime_ = seconds; }
  void SetScreenSize(Vec2 pixels) { screen_ = pixels; }

  // Script, by the frame number in which the event is seen (Engine::frameCount of
  // that frame). The delta of a touch is worked out from the same finger's last one.
  void AddTouch(long long frame, int fingerId, TouchPhase phase, Vec2 position);
  // A key press: down (and held) in `frame`, released in the frame after.
  void AddKey(long long frame, Key key);
  void AddText(long long frame, std::string text);
  // Mouse-wheel steps in `frame`: positive rolls up (towards what lies above).
  void AddWheel(long long frame, float steps);
  void AddMouse(long long frame, Vec2 position, bool down, bool held, bool up);
  void AddFocus(long long frame, bool hasFocus);
  void AddPause(long long frame, bool paused);
  // The window hidden or minimised (false), or shown again (true).
  void AddShown(long long frame, bool shown);
  void AddQuit(long long frame);

  // A finger drag from `from` to `to` starting at `frame`: Began, `moves` Moved frames
  // along the line, then Ended on the frame after. Returns the frame of Ended.
  long long Swipe(long long frame, Vec2 from, Vec2 to, int moves = 3, int fingerId = 0);
  // A tap: Began then Ended at the same place on the next frame. Returns the Ended frame.
  long long Tap(long long frame, Vec2 at, int fingerId = 0);
  // A mouse click (press, then release on the next frame) at `at`. Returns the release frame.
  long long Click(long long frame, Vec2 at);

  // Called from Present, e.g. to render the frame offscreen.
  std::function<void(Engine&)> onPresent;
  std::vector<std::string> openedUrls;
  struct Vibration {
    int milliseconds;
    float strength;
  };
  std::vector<Vibration> vibrations;

 private:
  struct Frame {
    std::vector<Touch> touches;
    std::vector<Key> keys;
    std::vector<Key> keysUp;
    std::string text;
    float wheel = 0;
    bool hasMouse = false;
    Vec2 mouse;
    bool mouseDown = false, mouseHeld = false, mouseUp = false;
    std::vector<std::pair<int, bool>> lifecycle;  // 0 focus, 1 pause, 2 quit, 3 shown
  };
  Vec2 screen_;
  double frameTime_;
  bool vibrates_ = false;
  bool prefersReducedMotion_ = false;
  double realTime_ = 0;
  std::map<long long, Frame> script_;
  std::map<int, Vec2> lastTouch_;
  Vec2 mouse_;
};
