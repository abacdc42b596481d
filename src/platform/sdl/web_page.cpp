#include "platform/sdl/web_page.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/engine.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_window_backend.h"
#include "platform/storage_copy.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"

namespace {

// Where the page writes each face it fetched when a text needed one, under its own file
// name (web_page.js, Module.mazeFonts).
constexpr const char* kLaterFaces = "/res/fonts/later";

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

// The phone's keyboard: the page shows it through an input of its own while a text input
// of the game has the focus (web_page.js, Module.mazeKeyboard).
struct Keyboard {
  Ref<InputField> last;  // the text input that had the focus last (for the page's test)
  int focus = 0;         // counts the changes of the focused text input
};
Keyboard g_keyboard;

// The screen's safe area as the page reads it (env(safe-area-inset-*)): insets in CSS
// pixels of a canvas of this CSS size; made pixels of the game's screen each frame.
struct SafeInsets {
  double top = 0, right = 0, bottom = 0, left = 0, width = 0, height = 0;
};
SafeInsets g_safe;

void ApplySafeArea(Engine& engine) {
  if (g_safe.width <= 0 || g_safe.height <= 0) return;
  const Vec2 screen = engine.backend().ScreenSize();
  const auto sx = static_cast<float>(screen.x / g_safe.width), sy = static_cast<float>(screen.y / g_safe.height);
  engine.SetSafeInsets({static_cast<float>(g_safe.left) * sx, static_cast<float>(g_safe.top) * sy,
                        static_cast<float>(g_safe.right) * sx, static_cast<float>(g_safe.bottom) * sy});
}

// Tells the page which text input has the focus now, if any: a number of its own (the
// page starts afresh when it changes), whether it is a password's, what it holds (a
// password only as its length) and where it lies as shares of the screen from its top
// left. The page hands back what was typed meanwhile, one step a frame.
void SyncKeyboard() {
  InputField* field = UI::FocusedTextInput();
  if (field == nullptr) {
    EM_ASM({ Module.mazeKeyboard.frame(0, 0, 0, '', 0, 0, 0, 0); });
    return;
  }
  if (g_keyboard.last.get() != field) {
    g_keyboard.last = field;
    ++g_keyboard.focus;
  }
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (const RectTransform* rt = field->gameObject()->GetComponent<RectTransform>(); rt != nullptr && screen.x > 0) {
    Vec2 c[4];
    rt->GetWorldCorners(c);
    x0 = std::min(c[0].x, c[2].x) / screen.x, x1 = std::max(c[0].x, c[2].x) / screen.x;
    y0 = 1 - std::max(c[0].y, c[2].y) / screen.y, y1 = 1 - std::min(c[0].y, c[2].y) / screen.y;
  }
  const std::string& text = field->text();
  int chars = 0;
  for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
  EM_ASM({ Module.mazeKeyboard.frame($0, $1, $2, $3 ? UTF8ToString($3) : '', $4, $5, $6, $7); }, g_keyboard.focus,
         field->password ? 1 : 0, chars, field->password ? nullptr : text.c_str(), x0, y0, x1 - x0, y1 - y0);
}

void PushKey(SDL_Keycode key, SDL_Scancode code) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
}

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
  SyncKeyboard();
  ApplySafeArea(engine);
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
  // Han, kana and Hangul come in faces of their own, each fetched once a text needs a
  // letter of its scripts (web_page.js, Module.mazeFonts); the texts draw boxes until it
  // has come.
  FontLibrary::Get().SetFallbackSource([](FontLibrary&, char32_t letter) {
    EM_ASM({ Module.mazeFonts.want($0, UTF8ToString($1)); }, static_cast<int>(letter), kLaterFaces);
  });
  emscripten_set_main_loop_arg(&Frame, nullptr, 0, 1);
  std::abort();  // not reached: the call above does not return
}

}  // namespace WebPage

// Called by the page (web_page.js).
extern "C" {

// A face the page fetched has come and lies at `path` (the game's to free).
EMSCRIPTEN_KEEPALIVE void mazegame_font_came(char* path) {
  FontLibrary::Get().AddFallback(path);
  std::free(path);
}
// For the page's test: the code points the last painted frame drew as boxes, and the
// faces added to the fonts since the start.
EMSCRIPTEN_KEEPALIVE int mazegame_missing_glyphs() {
  Engine* engine = Engine::current();
  auto* window = engine != nullptr ? dynamic_cast<SdlWindowBackend*>(&engine->backend()) : nullptr;
  return window != nullptr ? window->painter().missingGlyphs() : -1;
}
EMSCRIPTEN_KEEPALIVE int mazegame_font_fallbacks() { return static_cast<int>(FontLibrary::Get().fallbacks()); }

// The browser's back gesture: the back key, pressed and released.
EMSCRIPTEN_KEEPALIVE void mazegame_back() { PushKey(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK); }

// The screen's safe area (web_page.js reads the browser's env(safe-area-inset-*)):
// insets from each edge in CSS pixels, and the canvas's CSS size they were read for.
EMSCRIPTEN_KEEPALIVE void mazegame_safe_area(double top, double right, double bottom, double left, double width,
                                             double height) {
  g_safe = {top, right, bottom, left, width, height};
}

// The page's keyboard input (web_page.js). What a press at this point of the screen
// (shares from its top left) would reach: 1 a text input, 2 a password's, 0 anything
// else; the page asks while the player's tap is still going on, for only then may it
// bring up the phone's keyboard.
EMSCRIPTEN_KEEPALIVE int mazegame_text_input_at(double x, double y) {
  const Vec2 at{static_cast<float>(x * Screen::width()), static_cast<float>((1 - y) * Screen::height())};
  const auto* field = As<InputField>(EventSystem::PressHandlerAt(at));
  if (field == nullptr || !field->IsInteractable()) return 0;
  return field->password ? 2 : 1;
}
// A character typed on the page's input (a Unicode code point): the game's text input,
// as from a keyboard.
EMSCRIPTEN_KEEPALIVE void mazegame_text_typed(int codePoint) {
  if (codePoint < 0x20 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return;
  const auto c = static_cast<unsigned>(codePoint);
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  char* out = e.text.text;
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  SDL_PushEvent(&e);
}
// A key of the page's input: 0 Backspace, 1 Return (the keyboard's Enter or Done), 2 Tab.
EMSCRIPTEN_KEEPALIVE void mazegame_text_key(int key) {
  switch (key) {
    case 0: PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE); break;
    case 1: PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); break;
    case 2: PushKey(SDLK_TAB, SDL_SCANCODE_TAB); break;
    default: break;
  }
}
// The player left the page's input (the keyboard's own close key, a tap outside the
// game): the game's text input lets the focus go too.
EMSCRIPTEN_KEEPALIVE void mazegame_text_left() {
  if (InputField* field = UI::FocusedTextInput()) field->DeactivateInputField();
}
// For the page's test: what the text input that had the focus last holds as the game
// shows it (a password as its dots, never its characters).
EMSCRIPTEN_KEEPALIVE const char* mazegame_text_field() {
  static std::string shown;
  shown.clear();
  if (const InputField* field = g_keyboard.last.get()) {
    if (!field->password) {
      shown = field->text();
    } else {
      for (unsigned char ch : field->text())
        if ((ch & 0xC0) != 0x80) shown += "\u2022";
    }
  }
  return shown.c_str();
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
