// Scripted input: the script's lines and their errors, playing a script into the frames
// of a headless run, and a recorded session that replays to the same input.
#include "platform/ui/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/ui/ui_builder.h"

namespace {

using A = InputEvent::Action;

TEST(InputScriptParse, ReadsEveryActionInFrameOrder) {
  const char* text =
      "# a comment, then a blank line\n"
      "\n"
      "  20 tap Bn_ShowExit  \r\n"
      "10 tap 12.5 300\n"
      "30 swipe left\n"
      "31 key escape\n"
      "32 focus out\n"
      "33 focus in\n"
      "34 background\n"
      "35 foreground\n"
      "36 press 1 2\n"
      "37 drag 3 4\n"
      "38 release 5 6\n"
      "39 wheel -1.5\n"
      "39 wheel 2 7.5 8\n"
      "40 window hidden\n"
      "41 window shown\n"
      "43 press 9 10 3\n"
      "44 pinch 100 200 2.5\n"
      "45 wheel 1 ctrl\n"
      "45 wheel -2 3 4 ctrl\n"
      "46 key ctrl\n"
      "42 quit";  // no line end at the last line
  std::string error;
  auto events = InputScript::Parse(text, error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 21u);
  const auto& e = *events;
  EXPECT_EQ(e[0].frame, 10);
  EXPECT_EQ(e[0].action, A::TapAt);
  EXPECT_EQ(e[0].at, (Vec2{12.5f, 300}));
  EXPECT_EQ(e[1].action, A::TapName);
  EXPECT_EQ(e[1].name, "Bn_ShowExit");
  EXPECT_EQ(e[1].line, 3);
  EXPECT_EQ(e[2].side, 3);
  EXPECT_EQ(e[3].key, Key::Escape);
  EXPECT_FALSE(e[4].on);
  EXPECT_TRUE(e[5].on);
  EXPECT_EQ(e[6].action, A::Background);
  EXPECT_EQ(e[7].action, A::Foreground);
  EXPECT_EQ(e[10].at, (Vec2{5, 6}));
  EXPECT_EQ(e[11].wheel, -1.5f);
  EXPECT_FALSE(e[11].atGiven);
  EXPECT_EQ(e[12].wheel, 2.0f);
  EXPECT_TRUE(e[12].atGiven);
  EXPECT_EQ(e[12].at, (Vec2{7.5f, 8}));
  EXPECT_EQ(e[13].action, A::Window);
  EXPECT_FALSE(e[13].on);
  EXPECT_TRUE(e[14].on);
  EXPECT_EQ(e[15].action, A::Quit);
  EXPECT_EQ(e[10].finger, 0);
  EXPECT_EQ(e[16].action, A::Press);
  EXPECT_EQ(e[16].finger, 3);
  EXPECT_EQ(e[17].action, A::Pinch);
  EXPECT_EQ(e[17].at, (Vec2{100, 200}));
  EXPECT_EQ(e[17].scale, 2.5f);
  EXPECT_FALSE(e[12].ctrl);
  EXPECT_TRUE(e[18].ctrl);
  EXPECT_FALSE(e[18].atGiven);
  EXPECT_TRUE(e[19].ctrl);
  EXPECT_EQ(e[19].at, (Vec2{3, 4}));
  EXPECT_EQ(e[20].key, Key::Ctrl);
  // Every event written out reads back the same.
  for (const InputEvent& ev : e) {
    auto again = InputScript::Parse(InputScript::Format(ev), error);
    ASSERT_TRUE(again) << InputScript::Format(ev) << ": " << error;
    EXPECT_EQ(InputScript::Format((*again)[0]), InputScript::Format(ev));
  }
}

TEST(InputScriptParse, NamesTheLineOfTheFirstFault) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"10 tap Bn_A\nten tap Bn_A", "line 2: \"ten\" is not a frame number"},
      {"0 quit", "line 1: \"0\" is not a frame number"},
      {"-4 quit", "is not a frame number"},
      {"5", "line 1: an action must follow"},
      {"5 jump", "line 1: unknown action \"jump\""},
      {"5 tap", "tap wants an object name or X Y"},
      {"5 tap a b c", "tap wants one object name or X Y"},
      {"5 tap -1 20", "0 or more"},
      {"\n\n5 swipe sideways", "line 3: swipe wants one of up, down, left, right"},
      {"5 swipe", "swipe wants one of"},
      {"5 key F13", "\"F13\" is not a key we know"},
      {"5 focus maybe", "focus wants in or out"},
      {"5 window closed", "window wants hidden or shown"},
      {"5 quit now", "quit takes nothing after it"},
      {"5 press 1", "press wants X Y"},
      {"5 drag 1 nan", "drag wants X Y"},
      {"5 press 1 2 10", "press wants its finger as a whole number from 0 to 9"},
      {"5 release 1 2 -1", "release wants its finger"},
      {"5 drag 1 2 x", "drag wants its finger"},
      {"5 press 1 2 3 4", "press wants X Y"},
      {"5 pinch 1 2", "pinch wants X Y"},
      {"5 pinch 1 2 0", "a SCALE above 0 up to 10"},
      {"5 pinch 1 2 11", "a SCALE above 0 up to 10"},
      {"5 pinch -1 2 2", "pinch wants X Y"},
      {"5 wheel 1 2 3 shift", "wheel wants a number of notches other than 0, then X Y or nothing, then ctrl"},
      {"5 wheel ctrl", "wheel wants"},
      {"5 wheel 0", "wheel wants a number of notches other than 0"},
      {"5 wheel", "wheel wants"},
      {"5 wheel 1 2", "wheel wants a number of notches other than 0, then X Y or nothing"},
      {"5 wheel 1 2 3 4", "wheel wants a number of notches other than 0, then X Y or nothing"},
      {"5 wheel 1 2 -3", "wheel wants the pointer's X Y"},
      {"5 wheel 1 x 3", "wheel wants the pointer's X Y"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

// A canvas with a shown button and a hidden one, on a 540 x 960 headless screen.
void ButtonScene(int& clicks) {
  GameObject* canvas = UI::NewCanvas("Canvas");
  Button* button = UI::NewButton(canvas, "Bn_Go", UI::Centre({0, -300}, {300, 100}), "Go");
  button->onClick.AddListener([&clicks] { ++clicks; });
  UI::NewButton(canvas, "Bn_Hidden", UI::Centre({0, 300}, {300, 100}), "Hidden")->gameObject()->SetActive(false);
}

// Keeps every frame's input as the game sees it (after the hooks added before).
void Observe(Engine& engine, std::vector<std::pair<long long, InputFrame>>& frames) {
  engine.AddInputHook([&frames](Engine& e, InputFrame& in, const std::vector<LifecycleEvent>&) {
    frames.push_back({e.frameCount, in});
  });
}

std::vector<InputEvent> ParseOrFail(const std::string& text) {
  std::string error;
  auto events = InputScript::Parse(text, error);
  EXPECT_TRUE(events) << error;
  return events ? *events : std::vector<InputEvent>{};
}

struct InputScriptPlayTest : ::testing::Test {
  InputScriptPlayTest() : engine(std::make_unique<HeadlessBackend>()) { ButtonScene(clicks); }
  std::unique_ptr<InputScriptPlayer> Play(const std::string& text) {
    auto player = std::make_unique<InputScriptPlayer>(engine, ParseOrFail(text));
    Observe(engine, frames);
    return player;
  }
  const InputFrame& At(long long frame) const {
    for (const auto& [f, in] : frames)
      if (f == frame) return in;
    static const InputFrame none;
    return none;
  }
  Engine engine;
  int clicks = 0;
  std::vector<std::pair<long long, InputFrame>> frames;  // as the game saw them
};

TEST_F(InputScriptPlayTest, TapsByNameOrPlaceSkippingNamesNotShown) {
  LogCapture log;
  auto player = Play("3 tap Bn_Go\n6 tap Bn_Hidden\n9 tap 270 705\n12 tap 5 5\n");
  engine.RunFrames(15);
  EXPECT_EQ(clicks, 2);  // the button by name, and by its centre: 705 from the top
  EXPECT_TRUE(log.Contains("input line 2: no shown object named \"Bn_Hidden\"; tap skipped"));
  EXPECT_TRUE(player->finished());
  ASSERT_EQ(At(3).touches.size(), 1u);
  EXPECT_EQ(At(3).touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(At(4).touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(At(6).touches.empty());
}

// A pinch: fingers 0 and 1 a fifth of the width apart, level, round its centre, spreading
// evenly over four frames to SCALE times that, lifted in the fifth; fingers of the raw
// path keep their numbers; a wheel with ctrl holds Ctrl in its frame alone.
TEST_F(InputScriptPlayTest, PinchesFingersAndCtrlWheel) {
  auto player = Play("2 pinch 270 460 2\n10 press 5 6 4\n11 drag 7 8 4\n12 wheel 2 ctrl\n13 wheel 1\n");
  engine.RunFrames(14);
  EXPECT_TRUE(player->finished());
  const TouchPhase phases[6] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const InputFrame& in = At(2 + i);
    ASSERT_EQ(in.touches.size(), 2u);
    const float half = 54 * (i == 0 ? 1.0f : 1 + std::min(i, 4) / 4.0f);
    for (int f = 0; f < 2; ++f) {
      EXPECT_EQ(in.touches[f].fingerId, f);
      EXPECT_EQ(in.touches[f].phase, phases[i]);
      EXPECT_NEAR(in.touches[f].position.x, 270 + (f == 0 ? -half : half), 1e-3f);
      EXPECT_NEAR(in.touches[f].position.y, 500, 1e-3f);  // 460 from the top
    }
    if (i > 0 && i < 5) EXPECT_NEAR(At(2 + i).touches[1].deltaPosition.x, 13.5f, 1e-3f);
  }
  EXPECT_TRUE(At(8).touches.empty());
  ASSERT_EQ(At(11).touches.size(), 1u);
  EXPECT_EQ(At(11).touches[0].fingerId, 4);
  EXPECT_EQ(At(11).touches[0].deltaPosition, (Vec2{2, -2}));
  EXPECT_TRUE(At(12).keyHeld[static_cast<int>(Key::Ctrl)]);
  EXPECT_EQ(At(12).wheel, 2.0f);
  EXPECT_FALSE(At(13).keyHeld[static_cast<int>(Key::Ctrl)]);
  EXPECT_EQ(At(13).wheel, 1.0f);
}

TEST_F(InputScriptPlayTest, SwipesKeysAndTheAppsLifecycle) {
  auto player = Play(
      "2 swipe up\n10 swipe left\n20 key Escape\n22 focus out\n23 background\n24 foreground\n"
      "25 focus in\n30 quit\n");
  engine.RunFrames(40);
  // A fifth of the screen from its centre: 192 pixels up, 108 to the left.
  ASSERT_EQ(At(2).touches.size(), 1u);
  EXPECT_EQ(At(2).touches[0].position, (Vec2{270, 480}));
  EXPECT_EQ(At(3).touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(At(6).touches[0].phase, TouchPhase::Ended);
  EXPECT_NEAR(At(6).touches[0].position.y, 672.0f, 1e-3f);
  EXPECT_NEAR(At(14).touches[0].position.x, 162.0f, 1e-3f);
  EXPECT_NEAR(At(4).touches[0].deltaPosition.y, 64.0f, 1e-3f);
  EXPECT_TRUE(At(20).keyDown[static_cast<int>(Key::Escape)]);
  EXPECT_TRUE(At(21).keyUp[static_cast<int>(Key::Escape)]);
  EXPECT_FALSE(At(21).keyDown[static_cast<int>(Key::Escape)]);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(engine.frameCount, 30);  // the run stopped after the quit frame
  EXPECT_TRUE(engine.hasFocus());
  EXPECT_FALSE(engine.appPaused());
}

// Many events due in one frame: every touch and key of each comes in its frame, in the
// order of the script's lines.
TEST_F(InputScriptPlayTest, ManyEventsInOneFrameEachCome) {
  constexpr int kSwipes = 2000;
  std::string text;
  for (int i = 0; i < kSwipes; ++i) text += std::string("2 swipe ") + (i % 2 == 0 ? "up" : "left") + "\n2 key W\n";
  text += "3 tap 10 20\n";
  auto player = Play(text);
  engine.RunFrames(8);
  EXPECT_TRUE(player->finished());
  const struct {
    long long frame;
    size_t touches;
    TouchPhase phase;  // of the first; every swipe's touch has it
  } frames[] = {{2, kSwipes, TouchPhase::Began},     {3, kSwipes + 1, TouchPhase::Moved},
                {4, kSwipes + 1, TouchPhase::Moved}, {5, kSwipes, TouchPhase::Moved},
                {6, kSwipes, TouchPhase::Ended},     {7, 0, TouchPhase::Began}};
  for (const auto& f : frames) {
    const InputFrame& in = At(f.frame);
    ASSERT_EQ(in.touches.size(), f.touches) << "frame " << f.frame;
    for (int i = 0; i < std::min<int>(kSwipes, static_cast<int>(in.touches.size())); ++i) {
      ASSERT_EQ(in.touches[i].phase, f.phase) << "frame " << f.frame << " touch " << i;
      // Up and left by turns, as the lines were.
      const Vec2 p = in.touches[i].position;
      ASSERT_EQ(i % 2 == 0 ? p.x : p.y, i % 2 == 0 ? 270.0f : 480.0f) << "frame " << f.frame << " touch " << i;
    }
  }
  // The tap of frame 3 comes after what the swipes left for that frame; its release in 4.
  EXPECT_EQ(At(3).touches.back().phase, TouchPhase::Began);
  EXPECT_EQ(At(3).touches.back().position, (Vec2{10, 940}));
  EXPECT_EQ(At(4).touches.back().phase, TouchPhase::Ended);
  EXPECT_TRUE(At(2).keyDown[static_cast<int>(Key::W)]);
  EXPECT_TRUE(At(3).keyUp[static_cast<int>(Key::W)]);
  EXPECT_FALSE(At(4).keyUp[static_cast<int>(Key::W)]);
}

// The wheel turns what is under the pointer: the place on its line, else where the
// script last touched, else the middle of the screen.
TEST(InputScriptWheel, TurnsWhatIsUnderTheScriptsPointer) {
  auto place = [](Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
  // A scroll view in the upper left of the 540 x 960 screen; elsewhere nothing scrolls.
  const Vec2 on{150, 250}, off{400, 800};
  const struct {
    std::string script;
    bool scrolls;
  } cases[] = {
      {"5 wheel -2 " + place(on), true},
      {"5 wheel -2 " + place(off), false},
      {"3 tap " + place(on) + "\n8 wheel -2", true},
      {"3 tap " + place(on) + "\n5 tap " + place(off) + "\n8 wheel -2", false},
      {"3 tap " + place(off) + "\n8 wheel -2 " + place(on), true},
      {"5 wheel -2", false},  // the middle of the screen is outside the view
  };
  for (const auto& c : cases) {
    Engine engine(std::make_unique<HeadlessBackend>());
    GameObject* canvas = UI::NewCanvas("Canvas");
    ScrollRect* view = UI::NewScrollView(canvas, "View", UI::At({0, 1}, {40, -40}, {300, 400}, {0, 1}), 2000);
    Vec2 corners[4];
    view->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(corners);
    ASSERT_TRUE(corners[0].x < on.x && on.x < corners[2].x && corners[0].y < 960 - on.y && 960 - on.y < corners[2].y)
        << "the view lies at " << corners[0].x << "," << corners[0].y << " .. " << corners[2].x << "," << corners[2].y;
    InputScriptPlayer player(engine, ParseOrFail(c.script));
    engine.RunFrames(10);
    EXPECT_EQ(view->content->anchoredPosition.y > 0, c.scrolls) << c.script;
  }
}

TEST(InputRecorder, ARecordedSessionReplaysToTheSameFrames) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "maze_input_record_test.txt";
  std::vector<std::pair<long long, InputFrame>> recorded, replayed;
  int clicks = 0;
  {
    Engine engine(std::make_unique<HeadlessBackend>());
    ButtonScene(clicks);
    Observe(engine, recorded);
    auto& backend = static_cast<HeadlessBackend&>(engine.backend());
    std::string error;
    auto recorder = InputRecorder::Open(engine, file.string(), error);
    ASSERT_NE(recorder, nullptr) << error;
    backend.Swipe(3, {100, 200}, {100.5f, 333.25f}, 4);
    backend.Click(12, {270, 255});
    backend.AddKey(15, Key::Left);
    backend.AddWheel(16, 2.0f);  // where the click left the mouse
    // A pinch of two fingers, the second lifted first; then Ctrl held over a wheel turn.
    backend.AddTouch(24, 0, TouchPhase::Began, {200, 400});
    backend.AddTouch(24, 1, TouchPhase::Began, {300, 400});
    backend.AddTouch(25, 0, TouchPhase::Moved, {180, 410});
    backend.AddTouch(25, 1, TouchPhase::Moved, {330, 390});
    backend.AddTouch(26, 1, TouchPhase::Ended, {330, 390});
    backend.AddTouch(26, 0, TouchPhase::Moved, {170, 420});
    backend.AddTouch(27, 0, TouchPhase::Ended, {170, 420});
    backend.AddKey(28, Key::Ctrl);
    backend.AddWheel(28, -1.0f);
    backend.AddFocus(17, false);
    backend.AddFocus(19, true);
    backend.AddPause(20, true);
    backend.AddPause(21, false);
    backend.AddShown(22, false);
    backend.AddShown(23, true);
    engine.RunFrames(30);
  }
  EXPECT_EQ(clicks, 1);

  // A second run from the written script alone.
  const std::optional<std::string> text = Files::ReadAll(file.string());
  std::filesystem::remove(file);
  ASSERT_TRUE(text);
  std::vector<std::pair<long long, LifecycleEvent>> lifecycle;
  {
    Engine replay(std::make_unique<HeadlessBackend>());
    ButtonScene(clicks);
    InputScriptPlayer player(replay, ParseOrFail(*text));
    Observe(replay, replayed);
    replay.AddInputHook([&](Engine& e, InputFrame&, const std::vector<LifecycleEvent>& ev) {
      for (LifecycleEvent l : ev) lifecycle.push_back({e.frameCount, l});
    });
    replay.RunFrames(30);
  }
  EXPECT_EQ(clicks, 2);  // the click came back as a tap on the same button

  ASSERT_EQ(replayed.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) {
    const InputFrame& a = recorded[i].second;
    const InputFrame& b = replayed[i].second;
    const long long f = recorded[i].first;
    // A finger's path comes back exactly; the mouse button comes back as a finger.
    const bool pressed = !a.touches.empty() || a.mouseDown[0] || a.mouseUp[0];
    EXPECT_EQ(pressed, !b.touches.empty()) << "frame " << f;
    if (!a.touches.empty()) {
      // Every finger, by its number.
      ASSERT_EQ(a.touches.size(), b.touches.size()) << "frame " << f;
      for (size_t t = 0; t < a.touches.size(); ++t) {
        EXPECT_EQ(a.touches[t].fingerId, b.touches[t].fingerId) << "frame " << f;
        EXPECT_EQ(a.touches[t].phase, b.touches[t].phase) << "frame " << f;
        EXPECT_EQ(a.touches[t].position, b.touches[t].position) << "frame " << f;
      }
    }
    if (a.wheel != 0)
      EXPECT_EQ(a.keyHeld[static_cast<int>(Key::Ctrl)], b.keyHeld[static_cast<int>(Key::Ctrl)]) << "frame " << f;
    EXPECT_EQ(a.keyDown[static_cast<int>(Key::Left)], b.keyDown[static_cast<int>(Key::Left)]) << "frame " << f;
    EXPECT_EQ(a.wheel, b.wheel) << "frame " << f;
    if (a.wheel != 0) EXPECT_EQ(a.mousePosition, b.mousePosition) << "the wheel's pointer, frame " << f;
  }
  const std::vector<std::pair<long long, LifecycleEvent>> expected = {
      {17, LifecycleEvent::FocusOut},   {19, LifecycleEvent::FocusIn}, {20, LifecycleEvent::Background},
      {21, LifecycleEvent::Foreground}, {22, LifecycleEvent::Hidden},  {23, LifecycleEvent::Shown}};
  EXPECT_EQ(lifecycle, expected);
}

}  // namespace
