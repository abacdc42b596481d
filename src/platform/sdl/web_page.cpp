#include "platform/sdl/web_page.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/storage_copy.h"

namespace {

struct FrameLoop {
  Engine* engine = nullptr;
  bool stopped = false;  // handed over to another tab
  double last = 0;       // when the last game frame ran (ms)
  long long frames = 0;
  double costSum = 0, costMax = 0;
  double lastCopy = 0;  // when the storage was last copied by the loop (ms)
};
// Files of the data folder written outside the progress store (the services' sign-in,
// the local cloud saves) reach the browser's storage within this time.
constexpr double kCopyEveryMs = 3000;
FrameLoop g_loop;

void Publish(double firstFrameAt) {
  EM_ASM(
      {
        var s = Module.mazeStats || (Module.mazeStats = {});
        if ($0 >= 0) {
          s.firstFrameMs = $0;
          Module.mazeStarted();
        }
        s.frames = $1;
        s.meanFrameMs = $2;
        s.maxFrameMs = $3;
      },
      firstFrameAt, static_cast<double>(g_loop.frames), g_loop.costSum / std::max<long long>(1, g_loop.frames),
      g_loop.costMax);
}

void Frame(void*) {
  Engine& engine = *g_loop.engine;
  const double now = emscripten_get_now();
  const double period = 1000.0 / std::max(1, engine.targetFrameRate);
  // The callback comes with every refresh of the screen; a game frame is due once a
  // period has passed (with room for the callback's own jitter).
  if (g_loop.frames > 0 && now - g_loop.last < period - 2.0) return;
  g_loop.last = (g_loop.frames > 0 && now - g_loop.last < 2 * period) ? g_loop.last + period : now;
  engine.Step();
  const double cost = emscripten_get_now() - now;
  ++g_loop.frames;
  g_loop.costSum += cost;
  g_loop.costMax = std::max(g_loop.costMax, cost);
  if (g_loop.frames == 1 || g_loop.frames % 30 == 0) Publish(g_loop.frames == 1 ? emscripten_get_now() : -1);
  if (now - g_loop.lastCopy >= kCopyEveryMs) {
    g_loop.lastCopy = now;
    WebPage::SyncStorage();
  }
  if (engine.quitRequested()) {
    emscripten_cancel_main_loop();
    engine.RunCommitHooks();
    WebPage::SyncStorage();
    EM_ASM({ Module.mazeQuit(); });
  }
}

}  // namespace

namespace WebPage {

void SyncStorage() {
  EM_ASM({ Module.mazeSync(); });
}

void KeepStorage() {
  EM_ASM({ Module.mazeKeepStorage(); });
}

bool WheelWithCtrl() {
  return EM_ASM_INT({ return Module.mazeWheelCtrl ? 1 : 0; }) != 0;
}

void RunFrameLoop(Engine& engine) {
  g_loop.engine = &engine;
  emscripten_set_main_loop_arg(&Frame, nullptr, 0, 1);
  std::abort();  // not reached: the call above does not return
}

}  // namespace WebPage

// Called by the page (web_page.js).
extern "C" {

// The browser's back gesture: the back key, pressed and released.
EMSCRIPTEN_KEEPALIVE void mazegame_back() {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
}

// The page is hidden or left (0), or shown again (1), as the window of a desktop is
// minimised and restored. Hidden, what the frame wrote goes to the store and the
// storage now (no further frame may come).
EMSCRIPTEN_KEEPALIVE void mazegame_page_shown(int shown) {
  if (g_loop.stopped) return;
  Engine* engine = Engine::current();
  if (engine != nullptr) engine->SetShown(shown != 0);
  if (shown != 0) return;
  if (engine != nullptr) engine->RunCommitHooks();
  WebPage::SyncStorage();
}

// Another tab of the page takes the game over: a level in play pauses (as on a hidden
// page), what the frame wrote goes to the store, and the frame loop stops for good. The
// page then copies the storage and lets the other tab go on.
EMSCRIPTEN_KEEPALIVE void mazegame_hand_over() {
  if (g_loop.stopped) return;
  g_loop.stopped = true;
  if (Engine* engine = Engine::current()) {
    engine->SetShown(false);
    engine->RunCommitHooks();
  }
  emscripten_cancel_main_loop();
}

// The page's copy of the data folder asks, file by file, what to do (StorageCopy):
// 0 keep what the storage holds, 1 write the folder's file, 2 remove the stored one.
EMSCRIPTEN_KEEPALIVE int mazegame_copy_action(double local, double base, double stored) {
  return static_cast<int>(StorageCopy::Decide(local, base, stored));
}

// For the page's test: the game frames run so far (it counts its waits in them, whatever
// speed the browser runs the game at), the game time so far, in seconds, and whether it
// stands still.
EMSCRIPTEN_KEEPALIVE double mazegame_frames() { return static_cast<double>(g_loop.frames); }
EMSCRIPTEN_KEEPALIVE double mazegame_game_time() {
  const Engine* engine = Engine::current();
  return engine != nullptr ? engine->time : -1;
}
EMSCRIPTEN_KEEPALIVE int mazegame_away() {
  const Engine* engine = Engine::current();
  return engine != nullptr && engine->away() ? 1 : 0;
}
// Whether the game found the browser able to vibrate (the options then show the switch).
EMSCRIPTEN_KEEPALIVE int mazegame_can_vibrate() { return Handheld::canVibrate() ? 1 : 0; }
// Whether the game runs with reduced motion (the setting, else the page's preference).
EMSCRIPTEN_KEEPALIVE int mazegame_reduced_motion() { return Motion::reduced() ? 1 : 0; }
}
