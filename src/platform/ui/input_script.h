// Scripted input: a frame-numbered script that plays into a run (headless or in a
// window), and a recorder that writes one from a session for an exact replay.
//
// One event a line, `FRAME ACTION ARGS`; FRAME is the frame in which the event is seen
// (the engine counts frames from 1). Blank lines and lines starting with # are skipped.
//   tap NAME            press and release (next frame) on the centre of the shown
//                       object of that name; skipped, with a log line, when none shows
//   tap X Y             press and release at pixels from the top left
//   swipe up|down|left|right
//                       a finger drag of a fifth of the screen from its centre: down in
//                       FRAME, moved over the next three frames, up in the one after
//   key NAME            a key down in FRAME and up in the next: Escape, Back, Return,
//                       Backspace, Delete, Tab, Left, Right, Up, Down, W, A, S, D, Z, Ctrl
//   focus out|in        the app loses or gains the focus
//   window hidden|shown the app's window is hidden or minimised, or shown again
//   background          the app goes to the background (paused), foreground: back
//   quit                the app is asked to quit
//   press X Y [FINGER], drag X Y [FINGER], release X Y [FINGER]
//                       one finger's raw path, as the recorder writes it; FINGER (0 to 9,
//                       0 when left out) tells the fingers of a gesture apart
//   pinch X Y SCALE     two fingers a fifth of the screen's width apart, level, centred
//                       on X Y: down in FRAME, moved over the next four frames until
//                       their spread is SCALE times that (above 1 apart, below 1 together),
//                       up in the one after
//   wheel N [X Y] [ctrl]
//                       the mouse wheel turned N notches (positive: away from the player)
//                       with the pointer at X Y; without X Y, where the script's pointer
//                       last was (the last touch it made), else the middle of the screen;
//                       `ctrl`: with a Ctrl key held
#pragma once
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

struct InputEvent {
  enum class Action {
    TapName,
    TapAt,
    Swipe,
    Key,
    Focus,
    Window,
    Background,
    Foreground,
    Quit,
    Press,
    Drag,
    Release,
    Wheel,
    Pinch
  };
  long long frame = 1;
  Action action = Action::Quit;
  std::string name;      // TapName: the object's name
  Vec2 at;               // TapAt, Press, Drag, Release, Pinch, Wheel (when atGiven): pixels from the top left
  bool atGiven = false;  // Wheel: `at` says where the pointer is
  int finger = 0;        // Press, Drag, Release: which finger (0 to 9)
  int side = 0;          // Swipe: 0 up, 1 right, 2 down, 3 left
  Key key = Key::Escape;
  bool on = false;    // Focus: in; Window: shown
  float wheel = 0;    // Wheel: notches, positive away from the player (scrolls up)
  bool ctrl = false;  // Wheel: a Ctrl key is held
  float scale = 1;    // Pinch: the fingers' spread at the end over the spread at the start
  int line = 0;       // where it stood in the script
};

namespace InputScript {
// The events of `text` in frame order (stable for one frame). On the first line that
// does not parse: none, with `error` = "line N: what is wrong".
std::optional<std::vector<InputEvent>> Parse(std::string_view text, std::string& error);
// One event as a script line (without the line end).
std::string Format(const InputEvent& e);
// Key names as scripts spell them (any letter case is read).
bool KeyFromName(std::string_view name, Key& out);
const char* KeyName(Key k);
}  // namespace InputScript

// Plays a parsed script into an engine's frames (through an input hook) while it lives.
class InputScriptPlayer {
 public:
  InputScriptPlayer(Engine& engine, std::vector<InputEvent> events);
  ~InputScriptPlayer();
  InputScriptPlayer(const InputScriptPlayer&) = delete;
  InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

  // Events still to come (taps and swipes count until their last frame).
  bool finished() const;

 private:
  struct PendingTouch {
    TouchPhase phase;
    Vec2 pixels;  // origin bottom-left
    int finger = 0;
  };
  // What earlier taps, swipes and keys leave for a later frame, in the order they were
  // made. Only the next few frames ever hold any, so each frame takes its own at once
  // however many events one frame brings.
  struct Later {
    std::vector<PendingTouch> touches;
    std::vector<Key> keyUps;
  };
  void OnInput(Engine& engine, InputFrame& in);
  void AddTouch(InputFrame& in, TouchPhase phase, Vec2 pixels, int finger = 0);
  Engine& engine_;
  int hook_ = 0;
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  std::map<long long, Later> later_;
  std::map<int, Vec2> fingersDown_;  // by finger: where it was last reported
  bool fingerSeen_ = false;          // lastFinger_ holds a place the script touched
  Vec2 lastFinger_;
};

// Writes what a session's input was, frame by frame, as a script (every finger's touches,
// or the left mouse button, as press/drag/release, the wheel with the pointer's place and
// the Ctrl key, keys, focus, the window hidden or shown, background, quit).
// Each line is flushed as it is written, so a session that ends abruptly keeps its script.
class InputRecorder {
 public:
  // False with `error` set when the file cannot be written.
  static std::unique_ptr<InputRecorder> Open(Engine& engine, const std::string& path, std::string& error);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

 private:
  InputRecorder(Engine& engine, std::FILE* file);
  void OnInput(Engine& engine, const InputFrame& in, const std::vector<LifecycleEvent>& events);
  void Write(const InputEvent& e);
  Engine& engine_;
  std::FILE* file_;
  int hook_ = 0;
  bool mouseDown_ = false;
  Vec2 lastMouse_;
};
