/*
 * Plays scripted input to the engine in place of real devices. The Add calls file events under a
 * frame number, and the gesture helpers build on them. PollEvents takes the entry whose number
 * equals the engine's frame count, removes it and delivers it once, so events must be scripted
 * before their frame is polled. The mouse position and each finger's last position carry over
 * between polls.
 */
#include "platform/headless/headless_backend.h"

HeadlessBackend::HeadlessBackend(Vec2 screen, double frameTime) : screen_(screen), frameTime_(frameTime) {}

void HeadlessBackend::AddTouch(long long frame, int fingerId, TouchPhase phase, Vec2 position) {
  Touch t;
  t.fingerId = fingerId;
  t.phase = phase;
  t.position = position;
  script_[frame].touches.push_back(t);
}
void HeadlessBackend::AddKey(long long frame, Key key) {
  script_[frame].keys.push_back(key);
  script_[frame + 1].keysUp.push_back(key);  // a press is released on the next frame
}
void HeadlessBackend::AddText(long long frame, std::string text) { script_[frame].text += text; }
void HeadlessBackend::AddWheel(long long frame, float steps) { script_[frame].wheel += steps; }
void HeadlessBackend::AddMouse(long long frame, Vec2 position, bool down, bool held, bool up) {
  // A frame has one mouse state, so a second call for it replaces the first, whereas touches,
  // keys, text and wheel steps add up.
  Frame& f = script_[frame];
  f.hasMouse = true;
  f.mouse = position;
  f.mouseDown = down;
  f.mouseHeld = held;
  f.mouseUp = up;
}
// The number selects the engine call in PollEvents: 0 focus, 1 pause, 3 shown, otherwise quit.
void HeadlessBackend::AddFocus(long long frame, bool hasFocus) { script_[frame].lifecycle.emplace_back(0, hasFocus); }
void HeadlessBackend::AddPause(long long frame, bool paused) { script_[frame].lifecycle.emplace_back(1, paused); }
void HeadlessBackend::AddQuit(long long frame) { script_[frame].lifecycle.emplace_back(2, true); }
void HeadlessBackend::AddShown(long long frame, bool shown) { script_[frame].lifecycle.emplace_back(3, shown); }

long long HeadlessBackend::Swipe(long long frame, Vec2 from, Vec2 to, int moves, int fingerId) {
  AddTouch(frame, fingerId, TouchPhase::Began, from);
  for (int i = 1; i <= moves; ++i) {
    // With 4 moves from x = 0 to x = 100, the touches land at 25, 50, 75 and 100, and the finger
    // lifts on frame + 5. Zero moves skip the loop, so nothing divides by zero.
    const float t = static_cast<float>(i) / static_cast<float>(moves);
    AddTouch(frame + i, fingerId, TouchPhase::Moved, from + (to - from) * t);
  }
  AddTouch(frame + moves + 1, fingerId, TouchPhase::Ended, to);
  return frame + moves + 1;
}

long long HeadlessBackend::Tap(long long frame, Vec2 at, int fingerId) {
  AddTouch(frame, fingerId, TouchPhase::Began, at);
  AddTouch(frame + 1, fingerId, TouchPhase::Ended, at);
  return frame + 1;
}

long long HeadlessBackend::Click(long long frame, Vec2 at) {
  AddMouse(frame, at, true, true, false);
  AddMouse(frame + 1, at, false, false, true);
  return frame + 1;
}

void HeadlessBackend::PollEvents(Engine& engine, InputFrame& in) {
  auto it = script_.find(engine.frameCount);
  in.mousePosition = mouse_;
  if (it == script_.end()) return;
  Frame f = std::move(it->second);
  script_.erase(it);
  for (Touch t : f.touches) {
    auto last = lastTouch_.find(t.fingerId);
    // Movement since the finger's last known position: from 25 to 50 gives 25. It is zero for a
    // new touch, and ending a touch forgets the finger.
    t.deltaPosition = (last != lastTouch_.end() && t.phase != TouchPhase::Began) ? t.position - last->second : Vec2{};
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
      lastTouch_.erase(t.fingerId);
    else
      lastTouch_[t.fingerId] = t.position;
    in.touches.push_back(t);
  }
  for (Key k : f.keys) {
    in.keyDown[static_cast<int>(k)] = true;
    in.keyHeld[static_cast<int>(k)] = true;
  }
  for (Key k : f.keysUp) in.keyUp[static_cast<int>(k)] = true;
  in.textInput = f.text;
  in.wheel = f.wheel;
  if (f.hasMouse) {
    mouse_ = f.mouse;
    in.mousePosition = f.mouse;
    in.mouseDown[0] = f.mouseDown;
    in.mouseHeld[0] = f.mouseHeld;
    in.mouseUp[0] = f.mouseUp;
  }
  // Runs after the input is filled in, in the order the events were added.
  for (auto [kind, value] : f.lifecycle) {
    if (kind == 0)
      engine.SetFocus(value);
    else if (kind == 1)
      engine.SetPaused(value);
    else if (kind == 3)
      engine.SetShown(value);
    else
      engine.RequestQuit();
  }
}

void HeadlessBackend::Present(Engine& engine) {
  if (onPresent) onPresent(engine);
}
