/*
 * Plays scripted input into the engine and records live input in the same text form. Parse turns a
 * script into events sorted by frame. InputScriptPlayer, called through an input hook, first
 * delivers what earlier events left in later_, then starts the events whose frame has come and
 * queues their follow-up touches and key releases. InputRecorder uses the same kind of hook and
 * writes what it sees through Format, in the syntax Parse reads. Scripts measure from the top left
 * and touches from the bottom left, so points are flipped on the way in and out.
 */
#include "platform/ui/input_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/compat.h"
#include "platform/log.h"
#include "platform/ui/rect_transform.h"

namespace {

// Parsing, writing and recording share this table: a key without a row can't be scripted and isn't
// recorded. The count in the type must match the rows, as a larger one would leave null names that
// KeyFromName reads as strings.
constexpr std::array<std::pair<Key, const char*>, 16> kKeyNames = {{
    {Key::Escape, "Escape"},
    {Key::Back, "Back"},
    {Key::Return, "Return"},
    {Key::Backspace, "Backspace"},
    {Key::Delete, "Delete"},
    {Key::Tab, "Tab"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::W, "W"},
    {Key::A, "A"},
    {Key::S, "S"},
    {Key::D, "D"},
    {Key::Z, "Z"},
    {Key::Ctrl, "Ctrl"},
}};
constexpr int kFingers = 10;  // a script's fingers are 0 to 9
// The index is the event's `side`, and the direction table in InputScriptPlayer::OnInput follows
// the same order.
constexpr const char* kSides[4] = {"up", "right", "down", "left"};

// Compares without regard to case. The casts matter because tolower is undefined for negative char
// values.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Splits at runs of white space, so a carriage return at the end of a line disappears too. The
// words are views into `line` and live only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word has to be a finite number: "12" passes, while "12px" and "inf" fail.
bool Number(std::string_view s, float& out) {
  auto [p, ec] = Compat::FromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The pixel pair of `args` (two numbers of 0 or more) and the finger after them (0 to 9,
// 0 when left out); an error text when they are not that.
std::string Pixels(const std::vector<std::string_view>& w, Vec2& out, int& finger) {
  // The caller has already checked that w[1], the action, exists, since the error texts quote it.
  if ((w.size() != 4 && w.size() != 5) || !Number(w[2], out.x) || !Number(w[3], out.y) || out.x < 0 || out.y < 0)
    return std::string(w[1]) + " wants X Y, two pixel numbers of 0 or more from the top left, then a finger or nothing";
  finger = 0;
  if (w.size() == 5) {
    auto [p, ec] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), finger);
    if (ec != std::errc() || p != w[4].data() + w[4].size() || finger < 0 || finger >= kFingers)
      return std::string(w[1]) + " wants its finger as a whole number from 0 to 9";
  }
  return {};
}

// Gives empty text if the conversion fails.
std::string Shortest(float v) {
  char buf[32];
  auto [p, ec] = Compat::ToChars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}

// A screen point given from the top left, as touches report it (from the bottom left).
Vec2 FromTop(Vec2 p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }
// The flip is its own inverse: at a height of 1080, y 100 becomes 980 and 980 becomes 100 again.
Vec2 ToTop(Vec2 p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }

// The centre of the shown object `name` in screen pixels (origin bottom-left).
std::optional<Vec2> ShownCentre(const std::string& name) {
  GameObject* o = FindObjectByName(name);
  RectTransform* r = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
  // An object that isn't found and one without a RectTransform are treated alike: there is no
  // point to tap.
  if (r == nullptr) return std::nullopt;
  Vec2 c[4];
  r->GetWorldCorners(c);
  // The midpoint between opposite corners is the centre even when the object is rotated.
  return Vec2{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

}  // namespace

// ---- Parsing and writing ----------------------------------------------------------------

namespace InputScript {

// Leaves `out` untouched when no name matches.
bool KeyFromName(std::string_view name, Key& out) {
  for (const auto& [k, n] : kKeyNames)
    if (SameLetters(name, n)) {
      out = k;
      return true;
    }
  return false;
}

const char* KeyName(Key k) {
  for (const auto& [key, n] : kKeyNames)
    if (key == k) return n;
  return "?";
}

// The first bad line ends the parse: the result is empty and `error` names that line, so a script
// is taken whole or not at all.
std::optional<std::vector<InputEvent>> Parse(std::string_view text, std::string& error) {
  std::vector<InputEvent> events;
  int lineNo = 0;
  size_t pos = 0;
  // The test is <= so that empty text and the empty piece after a final newline still get a pass;
  // the breaks at `end == text.size()` finish the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank lines and comments are skipped, so the number matches what an editor
    // shows.
    ++lineNo;
    const std::vector<std::string_view> w = Words(line);
    if (w.empty() || w[0].front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    // Sets the error and yields nullopt, so that a check can report and leave in one return
    // statement.
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    InputEvent e;
    e.line = lineNo;
    {
      // Comparing p with the end of the word refuses trailing characters such as "12x".
      auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.frame);
      if (ec != std::errc() || p != w[0].data() + w[0].size() || e.frame < 1)
        return fail(Debug::Quote(w[0]) + " is not a frame number (a whole number from 1)");
    }
    if (w.size() < 2) return fail("an action must follow the frame number");
    const std::string_view action = w[1];
    std::string why;
    if (action == "tap") {
      if (w.size() < 3) return fail("tap wants an object name or X Y");
      Vec2 at;
      // Two numbers are a point; a single word is a name even when it looks like a number, so "tap
      // 5" looks for an object called "5". A name with spaces can't be written, since it would
      // split into several words.
      if (w.size() == 4 && Number(w[2], at.x) && Number(w[3], at.y)) {
        if (at.x < 0 || at.y < 0) return fail("tap wants pixels of 0 or more from the top left");
        e.action = InputEvent::Action::TapAt;
        e.at = at;
      } else if (w.size() == 3) {
        e.action = InputEvent::Action::TapName;
        e.name = std::string(w[2]);
      } else {
        return fail("tap wants one object name or X Y");
      }
    } else if (action == "swipe") {
      int side = -1;
      // The size test in the loop condition keeps w[2] from being read when the word is absent,
      // and leaves `side` at -1 for the error below.
      for (int i = 0; i < 4 && w.size() == 3; ++i)
        if (w[2] == kSides[i]) side = i;
      if (side < 0) return fail("swipe wants one of up, down, left, right");
      e.action = InputEvent::Action::Swipe;
      e.side = side;
    } else if (action == "key") {
      if (w.size() != 3 || !KeyFromName(w[2], e.key))
        return fail(
            (w.size() == 3 ? Debug::Quote(w[2]) + " is not a key we know" : std::string("key wants one key name")) +
            " (Escape, Back, Return, Backspace, Delete, Tab, Left, Right, Up, Down, W, A, S, D, Z, Ctrl)");
      e.action = InputEvent::Action::Key;
    } else if (action == "focus") {
      if (w.size() != 3 || (w[2] != "in" && w[2] != "out")) return fail("focus wants in or out");
      e.action = InputEvent::Action::Focus;
      e.on = w[2] == "in";
    } else if (action == "window") {
      if (w.size() != 3 || (w[2] != "hidden" && w[2] != "shown")) return fail("window wants hidden or shown");
      e.action = InputEvent::Action::Window;
      e.on = w[2] == "shown";
    } else if (action == "background" || action == "foreground" || action == "quit") {
      if (w.size() != 2) return fail(std::string(action) + " takes nothing after it");
      e.action = action == "quit"         ? InputEvent::Action::Quit
                 : action == "background" ? InputEvent::Action::Background
                                          : InputEvent::Action::Foreground;
    } else if (action == "wheel") {
      // "7 wheel -2 100 50 ctrl" has 6 words, so n is 5 and X Y are read; "7 wheel 1 ctrl" has 4,
      // so n is 3 and the event has no point. The size test comes before w[2] is read below.
      const bool ctrl = w.size() > 3 && w.back() == "ctrl";
      const size_t n = w.size() - (ctrl ? 1 : 0);
      if ((n != 3 && n != 5) || !Number(w[2], e.wheel) || e.wheel == 0)
        return fail("wheel wants a number of notches other than 0, then X Y or nothing, then ctrl or nothing");
      e.ctrl = ctrl;
      if (n == 5) {
        if (!Number(w[3], e.at.x) || !Number(w[4], e.at.y) || e.at.x < 0 || e.at.y < 0)
          return fail("wheel wants the pointer's X Y as two pixel numbers of 0 or more from the top left");
        e.atGiven = true;
      }
      e.action = InputEvent::Action::Wheel;
    } else if (action == "pinch") {
      if (w.size() != 5 || !Number(w[2], e.at.x) || !Number(w[3], e.at.y) || e.at.x < 0 || e.at.y < 0 ||
          !Number(w[4], e.scale) || e.scale <= 0 || e.scale > 10)
        return fail("pinch wants X Y, two pixel numbers of 0 or more from the top left, and a SCALE above 0 up to 10");
      e.action = InputEvent::Action::Pinch;
    } else if (action == "press" || action == "drag" || action == "release") {
      why = Pixels(w, e.at, e.finger);
      if (!why.empty()) return fail(why);
      e.action = action == "press"  ? InputEvent::Action::Press
                 : action == "drag" ? InputEvent::Action::Drag
                                    : InputEvent::Action::Release;
    } else {
      return fail("unknown action " + Debug::Quote(action) +
                  " (tap, swipe, key, focus, window, background, foreground, quit, press, drag, release, pinch, "
                  "wheel)");
    }
    events.push_back(std::move(e));
    if (end == text.size()) break;
  }
  // Lines may be written in any frame order. The sort has to be stable so that events of one
  // frame, such as a press and its release, stay in script order; the player relies on rising
  // frames.
  std::stable_sort(events.begin(), events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  return events;
}

// Writes one event without a newline, using only the fields its action needs; the source line
// number is not kept.
std::string Format(const InputEvent& e) {
  std::string s = std::to_string(e.frame) + " ";
  auto xy = [&](const char* what) { return s + what + " " + Shortest(e.at.x) + " " + Shortest(e.at.y); };
  // Finger 0 is left out because Pixels reads a missing finger as 0: "12 press 40 60" is finger 0,
  // "12 press 40 60 1" is finger 1.
  auto finger = [&](const char* what) { return xy(what) + (e.finger != 0 ? " " + std::to_string(e.finger) : ""); };
  switch (e.action) {
    case InputEvent::Action::TapName: return s + "tap " + e.name;
    case InputEvent::Action::TapAt: return xy("tap");
    // The mask keeps the index within the four names.
    case InputEvent::Action::Swipe: return s + "swipe " + kSides[e.side & 3];
    case InputEvent::Action::Key: return s + "key " + KeyName(e.key);
    case InputEvent::Action::Focus: return s + (e.on ? "focus in" : "focus out");
    case InputEvent::Action::Window: return s + (e.on ? "window shown" : "window hidden");
    case InputEvent::Action::Background: return s + "background";
    case InputEvent::Action::Foreground: return s + "foreground";
    case InputEvent::Action::Quit: return s + "quit";
    case InputEvent::Action::Press: return finger("press");
    case InputEvent::Action::Drag: return finger("drag");
    case InputEvent::Action::Release: return finger("release");
    case InputEvent::Action::Pinch: return xy("pinch") + " " + Shortest(e.scale);
    case InputEvent::Action::Wheel:
      s += "wheel " + Shortest(e.wheel);
      if (e.atGiven) s += " " + Shortest(e.at.x) + " " + Shortest(e.at.y);
      return e.ctrl ? s + " ctrl" : s;
  }
  return s;
}

}  // namespace InputScript

// ---- Playing ------------------------------------------------------------------------------

InputScriptPlayer::InputScriptPlayer(Engine& engine, std::vector<InputEvent> events)
    : engine_(engine), events_(std::move(events)) {
  // The hook captures `this`, so the player must stay at its address and the destructor must
  // remove the hook.
  hook_ = engine_.AddInputHook(
      [this](Engine& e, InputFrame& in, const std::vector<LifecycleEvent>&) { OnInput(e, in); });
  engine_.HoldAwake(true);  // the script's frame numbers count frames that run
}

// Undoes both steps of the constructor, so the engine has to outlive the player.
InputScriptPlayer::~InputScriptPlayer() {
  engine_.HoldAwake(false);
  engine_.RemoveInputHook(hook_);
}

// Waits for later_ too, so that a tap on the last line still gets its release.
bool InputScriptPlayer::finished() const { return next_ >= events_.size() && later_.empty(); }

// Adds one touch to this frame and keeps fingersDown_ in step, so calls for a finger must come in
// the order of its phases.
void InputScriptPlayer::AddTouch(InputFrame& in, TouchPhase phase, Vec2 pixels, int finger) {
  Touch t;
  t.fingerId = finger;
  t.phase = phase;
  t.position = pixels;
  const auto down = fingersDown_.find(finger);
  // Movement since this finger's last touch: from (100, 100) to (130, 100) gives (30, 0). A new
  // press, or a finger not known to be down, gets zero.
  t.deltaPosition = down != fingersDown_.end() && phase != TouchPhase::Began ? pixels - down->second : Vec2{};
  if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
    fingersDown_[finger] = pixels;
  else
    fingersDown_.erase(finger);
  // Remembered after the finger lifts, as the place where a wheel event without X Y turns.
  fingerSeen_ = true;
  lastFinger_ = pixels;
  in.touches.push_back(t);
}

// Due leftovers go in before new events. With taps on frames 10 and 11, frame 11 gets the first
// tap's release and then the second tap's press, both for the same finger.
void InputScriptPlayer::OnInput(Engine& engine, InputFrame& in) {
  const long long now = engine.frameCount;
  // What earlier taps, swipes and keys left for this frame (and for any frame the engine
  // did not show this player).
  while (!later_.empty() && later_.begin()->first <= now) {
    // Moved out first because the erase destroys the map entry.
    const Later due = std::move(later_.begin()->second);
    later_.erase(later_.begin());
    for (Key k : due.keyUps) in.keyUp[static_cast<int>(k)] = true;
    for (const PendingTouch& t : due.touches) AddTouch(in, t.phase, t.pixels, t.finger);
  }
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // A tap spans two frames: pressed now, released at the same point on the next.
  auto tapAt = [&](Vec2 pixels) {
    AddTouch(in, TouchPhase::Began, pixels);
    later_[now + 1].touches.push_back({TouchPhase::Ended, pixels});
  };
  // <= catches events whose frame passed without a call. Their follow-ups count from `now` and not
  // from the scripted frame, so the steps of a gesture stay on separate frames.
  for (; next_ < events_.size() && events_[next_].frame <= now; ++next_) {
    const InputEvent& e = events_[next_];
    switch (e.action) {
      case InputEvent::Action::TapName:
        // The name is looked up when the event plays, so the object has to exist by then;
        // otherwise the tap is logged and skipped and the script goes on.
        if (std::optional<Vec2> c = ShownCentre(e.name)) {
          tapAt(*c);
        } else {
          Debug::Log("input line " + std::to_string(e.line) + ": no shown object named " + Debug::Quote(e.name) +
                     "; tap skipped");
        }
        break;
      case InputEvent::Action::TapAt: tapAt(FromTop(e.at)); break;
      case InputEvent::Action::Swipe: {
        // In the order of kSides, with y pointing up.
        const Vec2 dir[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        const Vec2 from = screen * 0.5f;
        // Covers a fifth of the screen from its middle. On 1000 by 2000, "right" goes from (500,
        // 1000) to (700, 1000), with moves at about x 567, 633 and 700 on the next three frames
        // and the release on the fourth.
        const Vec2 to = from + Vec2{dir[e.side].x * screen.x, dir[e.side].y * screen.y} * 0.2f;
        AddTouch(in, TouchPhase::Began, from);
        for (int i = 1; i <= 3; ++i)
          later_[now + i].touches.push_back({TouchPhase::Moved, from + (to - from) * (i / 3.0f)});
        later_[now + 4].touches.push_back({TouchPhase::Ended, to});
        break;
      }
      case InputEvent::Action::Key:
        // Down and held are set for this frame only, and the release follows on the next, so a
        // scripted key is a short press.
        in.keyDown[static_cast<int>(e.key)] = true;
        in.keyHeld[static_cast<int>(e.key)] = true;
        later_[now + 1].keyUps.push_back(e.key);
        break;
      case InputEvent::Action::Focus: engine.SetFocus(e.on); break;
      case InputEvent::Action::Window: engine.SetShown(e.on); break;
      case InputEvent::Action::Background: engine.SetPaused(true); break;
      case InputEvent::Action::Foreground: engine.SetPaused(false); break;
      case InputEvent::Action::Quit: engine.RequestQuit(); break;
      case InputEvent::Action::Press: AddTouch(in, TouchPhase::Began, FromTop(e.at), e.finger); break;
      // Sent as Moved whether or not a press came before; without one its delta is zero.
      case InputEvent::Action::Drag: AddTouch(in, TouchPhase::Moved, FromTop(e.at), e.finger); break;
      case InputEvent::Action::Release: AddTouch(in, TouchPhase::Ended, FromTop(e.at), e.finger); break;
      case InputEvent::Action::Pinch: {
        // Fingers 0 and 1, left and right of the centre, spreading (or closing) evenly.
        const Vec2 centre = FromTop(e.at);
        // Each finger starts a tenth of the screen's width from the centre. On a width of 1000
        // they are 200 pixels apart, and a scale of 2 brings them to 400.
        const float half = screen.x * 0.1f;
        auto at = [&](int finger, float spread) { return centre + Vec2{(finger == 0 ? -half : half) * spread, 0}; };
        AddTouch(in, TouchPhase::Began, at(0, 1), 0);
        AddTouch(in, TouchPhase::Began, at(1, 1), 1);
        for (int i = 1; i <= 4; ++i) {
          // Scale 2 steps through 1.25, 1.5, 1.75 and 2 on the next four frames; the fingers lift
          // on the fifth, where they last were.
          const float spread = 1 + (e.scale - 1) * (static_cast<float>(i) / 4);
          for (int f = 0; f < 2; ++f) later_[now + i].touches.push_back({TouchPhase::Moved, at(f, spread), f});
        }
        for (int f = 0; f < 2; ++f) later_[now + 5].touches.push_back({TouchPhase::Ended, at(f, e.scale), f});
        break;
      }
      // Without X Y the pointer goes to the last finger position, or to the middle of the screen
      // if no finger was seen yet.
      case InputEvent::Action::Wheel:
        // The wheel turns what is under the pointer.
        in.mousePosition = e.atGiven ? FromTop(e.at) : fingerSeen_ ? lastFinger_ : screen * 0.5f;
        // Added and not assigned, so several wheel events on one frame sum up.
        in.wheel += e.wheel;
        // Held for this frame only, with no down or up event for the key.
        if (e.ctrl) in.keyHeld[static_cast<int>(Key::Ctrl)] = true;
        break;
    }
  }
}

// ---- Recording ----------------------------------------------------------------------------

std::unique_ptr<InputRecorder> InputRecorder::Open(Engine& engine, const std::string& path, std::string& error) {
  // Empties an existing file. Binary mode keeps the newlines as written on each platform.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot write the input script " + Debug::Quote(path);
    return nullptr;
  }
  // The recorder takes over the open file and closes it in its destructor.
  return std::unique_ptr<InputRecorder>(new InputRecorder(engine, f));
}

InputRecorder::InputRecorder(Engine& engine, std::FILE* file) : engine_(engine), file_(file) {
  // Starts with '#', so Parse skips it. The size is worth noting because the recorded points are
  // plain pixels of this screen.
  const std::string head = "# input of a session at " + std::to_string(Screen::width()) + "x" +
                           std::to_string(Screen::height()) + " pixels: FRAME ACTION ARGS\n";
  std::fputs(head.c_str(), file_);
  std::fflush(file_);
  hook_ = engine_.AddInputHook(
      [this](Engine& e, InputFrame& in, const std::vector<LifecycleEvent>& events) { OnInput(e, in, events); });
}

// The hook goes first because it writes to the file that is closed next.
InputRecorder::~InputRecorder() {
  engine_.RemoveInputHook(hook_);
  std::fclose(file_);
}

void InputRecorder::Write(const InputEvent& e) {
  const std::string line = InputScript::Format(e) + "\n";
  std::fputs(line.c_str(), file_);
  // Flushed after each line, so what was recorded so far reaches the file even if the program ends
  // abruptly.
  std::fflush(file_);
}

// Writes the frame's input in a fixed order: pointer, wheel, keys, then lifecycle events. One
// InputEvent is reused for all of them, so each part sets the fields that Format reads for its
// action.
void InputRecorder::OnInput(Engine& engine, const InputFrame& in, const std::vector<LifecycleEvent>& events) {
  InputEvent e;
  e.frame = engine.frameCount;
  auto pointer = [&](InputEvent::Action a, Vec2 pixels, int finger = 0) {
    e.action = a;
    e.at = ToTop(pixels);
    e.finger = finger;
    Write(e);
    e.finger = 0;
  };
  // Every finger (a script tells ten apart); else the left mouse button, which the game
  // takes as a finger.
  if (!in.touches.empty()) {
    for (const Touch& t : in.touches) {
      // Parse accepts only fingers 0 to 9, so an id of 12 is written as 9 and a negative one as 0.
      const int finger = std::clamp(t.fingerId, 0, kFingers - 1);
      switch (t.phase) {
        case TouchPhase::Began: pointer(InputEvent::Action::Press, t.position, finger); break;
        case TouchPhase::Moved: pointer(InputEvent::Action::Drag, t.position, finger); break;
        case TouchPhase::Ended:
        // The script has no word for a cancelled touch, so it is written as a release and plays
        // back as Ended.
        case TouchPhase::Canceled: pointer(InputEvent::Action::Release, t.position, finger); break;
        // A resting finger needs no line, since its position hasn't changed.
        case TouchPhase::Stationary: break;
      }
    }
  } else if (in.mouseDown[0] && !mouseDown_) {
    // mouseDown_ remembers that a press was written, so drags and a release are written only after
    // one.
    pointer(InputEvent::Action::Press, in.mousePosition);
    mouseDown_ = true;
    lastMouse_ = in.mousePosition;
  } else if (mouseDown_ && (in.mouseUp[0] || !in.mouseHeld[0])) {
    // Also reached when the button is no longer held though no mouseUp was seen, so the press
    // still gets its release.
    pointer(InputEvent::Action::Release, in.mousePosition);
    mouseDown_ = false;
  } else if (mouseDown_ && !(in.mousePosition == lastMouse_)) {
    // Written only when the position changed, so a mouse held still adds no lines.
    pointer(InputEvent::Action::Drag, in.mousePosition);
    lastMouse_ = in.mousePosition;
  }
  if (in.wheel != 0) {
    e.action = InputEvent::Action::Wheel;
    e.wheel = in.wheel;
    e.at = ToTop(in.mousePosition);
    // The position is written each time, so playback doesn't fall back to the last finger.
    e.atGiven = true;
    e.ctrl = in.keyHeld[static_cast<int>(Key::Ctrl)];
    Write(e);
    e.ctrl = false;
  }
  // Only the moment a key goes down is written; on playback the player adds the release a frame
  // later, whatever the real hold was.
  for (const auto& [k, name] : kKeyNames) {
    if (!in.keyDown[static_cast<int>(k)]) continue;
    e.action = InputEvent::Action::Key;
    e.key = k;
    Write(e);
  }
  // Pairs of lifecycle events share one action and differ in `on`, which Format turns into "in" or
  // "out" and "shown" or "hidden".
  for (LifecycleEvent l : events) {
    switch (l) {
      case LifecycleEvent::FocusIn:
      case LifecycleEvent::FocusOut:
        e.action = InputEvent::Action::Focus;
        e.on = l == LifecycleEvent::FocusIn;
        break;
      case LifecycleEvent::Hidden:
      case LifecycleEvent::Shown:
        e.action = InputEvent::Action::Window;
        e.on = l == LifecycleEvent::Shown;
        break;
      case LifecycleEvent::Background: e.action = InputEvent::Action::Background; break;
      case LifecycleEvent::Foreground: e.action = InputEvent::Action::Foreground; break;
      case LifecycleEvent::Quit: e.action = InputEvent::Action::Quit; break;
    }
    Write(e);
  }
}
