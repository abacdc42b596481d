// The window front end on SDL's dummy video driver: app events reach the engine,
// frames are drawn and a screenshot is written, with no display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/sdl/sdl_window_backend.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"

namespace {

class Lifecycle : public Behaviour<Lifecycle> {
 public:
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  std::vector<std::string> seen;
};

void Push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

// A silent window on the dummy video driver; null with `error` set when SDL has none.
// Unless `sleeps`, it runs every frame it is asked for, as a game in motion would.
std::unique_ptr<SdlWindowBackend> DummyWindow(std::string& error, bool sleeps = false) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  WindowOptions o;
  o.sound = false;
  o.vsync = false;
  o.sleepWhenIdle = sleeps;
  return SdlWindowBackend::Create(o, error);
}

TEST(WindowBackend, AppEventsReachTheEngineAndFramesAreDrawn) {
  std::string error;
  auto backend = DummyWindow(error);
  if (!backend) GTEST_SKIP() << error;
  SdlWindowBackend* window = backend.get();
  Engine engine(std::move(backend));
  int commits = 0;
  engine.AddCommitHook([&] { ++commits; });
  EXPECT_EQ(engine.backend().ScreenSize(), (Vec2{540, 960}));
  auto* life = NewObject("Life")->AddComponent<Lifecycle>();
  UI::NewButton(UI::NewCanvas("Canvas"), "B", UI::Centre({0, 0}, {300, 100}), "OK");
  engine.Step();
  life->seen.clear();
  const int commitsBefore = commits;

  Push(SDL_APP_WILLENTERBACKGROUND);
  engine.Step();
  EXPECT_EQ(life->seen, (std::vector<std::string>{"pause"}));
  EXPECT_GE(commits, commitsBefore + 2);  // at the background, and at the frame's end
  Push(SDL_APP_DIDENTERFOREGROUND);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  engine.Step();
  EXPECT_EQ(life->seen, (std::vector<std::string>{"pause", "resume", "blur", "focus"}));
  // Minimised with the focus kept, then restored.
  life->seen.clear();
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  engine.Step();
  EXPECT_TRUE(engine.appPaused());
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  engine.Step();
  EXPECT_FALSE(engine.appPaused());
  EXPECT_EQ(life->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
  EXPECT_FALSE(engine.quitRequested());
  Push(SDL_QUIT);
  engine.Step();
  EXPECT_TRUE(engine.quitRequested());

  // The frame went through the painter: a button's mesh and its label.
  EXPECT_GE(window->painter().geometryCalls(), 1);
  const std::string path = ::testing::TempDir() + "window_frame.png";
  ASSERT_TRUE(window->SaveScreenshot(path, error)) << error;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  std::remove(path.c_str());
}

TEST(WindowBackend, AStillScreenIsPaintedOnceUntilItChangesOrIsExposed) {
  std::string error;
  auto backend = DummyWindow(error);
  if (!backend) GTEST_SKIP() << error;
  SdlWindowBackend* window = backend.get();
  Engine engine(std::move(backend));
  GameObject* canvas = UI::NewCanvas("Canvas");
  Image* swatch = UI::NewShape(canvas, "Swatch", UI::Centre({0, 0}, {200, 200}), {.color = {0.2f, 0.4f, 0.8f, 1}});
  engine.Step();
  const long long painted = window->painter().framesPainted();
  EXPECT_GE(painted, 1);
  engine.RunFrames(5);
  EXPECT_EQ(window->painter().framesPainted(), painted) << "nothing moved: nothing drawn";
  EXPECT_EQ(engine.frameCount, 6) << "the game still ran every frame";

  swatch->color = {0.9f, 0.4f, 0.2f, 1};
  engine.Step();
  EXPECT_EQ(window->painter().framesPainted(), painted + 1);
  for (Uint8 lost : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
    Push(SDL_WINDOWEVENT, lost);
    engine.RunFrames(3);
  }
  for (Uint32 lost : {SDL_RENDER_TARGETS_RESET, SDL_APP_DIDENTERFOREGROUND}) {
    Push(lost);
    engine.RunFrames(3);
  }
  EXPECT_EQ(window->painter().framesPainted(), painted + 6) << "the picture was lost: drawn again, once each";
}

class KeyWatch : public Behaviour<KeyWatch> {
 public:
  void Update() override { returns += Input::GetKeyDown(Key::Return) ? 1 : 0; }
  bool Idle() const override { return true; }
  Routine After(float seconds) {
    co_await WaitForSeconds(seconds);
    rang = true;
  }
  int returns = 0;
  bool rang = false;
};

// A still window with nothing to do sleeps between frames, yet a key pressed meanwhile
// or a routine's timer wakes it at once: a few frames, not one per sixtieth of a second.
TEST(WindowBackend, AnIdleWindowSleepsUntilAnEventOrItsTimer) {
  std::string error;
  auto backend = DummyWindow(error, true);
  if (!backend) GTEST_SKIP() << error;
  Engine engine(std::move(backend));
  UI::NewShape(UI::NewCanvas("Canvas"), "Swatch", UI::Centre({0, 0}, {200, 200}), {.color = {0.2f, 0.4f, 0.8f, 1}});
  auto* watch = NewObject("Watch")->AddComponent<KeyWatch>();

  // A routine waiting 0.4 s: once the screen is still the loop sleeps to its timer (game
  // time counts at most a third of a second a frame) instead of running some 24 frames.
  watch->StartCoroutine(watch->After(0.4f));
  for (int i = 0; i < 200 && !watch->rang; ++i) engine.Step();
  EXPECT_TRUE(watch->rang);
  EXPECT_LE(engine.frameCount, 8);

  // Now nothing waits at all: after one more frame the loop waits for input, which
  // another thread sends.
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
  });
  engine.Step();
  EXPECT_EQ(engine.IdleFor(), std::numeric_limits<double>::infinity());
  const long long asleep = engine.frameCount;
  for (int i = 0; i < 5 && watch->returns == 0; ++i) engine.Step();
  typist.join();
  EXPECT_EQ(watch->returns, 1);
  EXPECT_LE(engine.frameCount - asleep, 3);
}

}  // namespace
