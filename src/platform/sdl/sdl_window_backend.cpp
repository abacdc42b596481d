#include "platform/sdl/sdl_window_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/controls.h"
#include "platform/ui/frame.h"

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace {
// Under AddressSanitizer: keeps every library loaded now in memory until the program
// exits. Closing the window unloads the libraries SDL opened for it (the GL driver among
// them); what they still held would be reported as our leak at exit, with no name to
// tell it by, while their own leaks are told apart by name (cmake/lsan_suppressions.txt).
void KeepLibrariesForTheLeakCheck() {
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
        return 0;
      },
      nullptr);
#endif
}
}  // namespace

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Create(const WindowOptions& o, std::string& error) {
  // A finger counts once: SDL makes no mouse events from touches nor touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("mazegame: cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindowBackend> b(new SdlWindowBackend());
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  flags |= SDL_WINDOW_FULLSCREEN;
#endif
  b->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                flags);
  if (b->window_ == nullptr) {
    error = std::string("mazegame: cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  const Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, rflags);
  if (b->renderer_ == nullptr) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  if (b->renderer_ == nullptr) {
    error = std::string("mazegame: no renderer for the window: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(b->renderer_, &info);
  b->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  Debug::Log(std::string("window: renderer ") + info.name + (b->vsync_ ? " with vsync" : " without vsync"));
  b->painter_ = std::make_unique<SdlPainter>(b->renderer_);
#if !defined(__EMSCRIPTEN__)
  b->sleepWhenIdle_ = o.sleepWhenIdle;
#else
  b->sleepWhenIdle_ = false;  // the browser's animation callback runs the frames
#endif
  if (o.sound) b->audio_ = std::make_unique<decltype(b->audio_)::element_type>();
  b->freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
  b->start_ = b->lastPoll_ = SDL_GetPerformanceCounter();
  b->UpdateSizes();
  SDL_StopTextInput();  // the keyboard comes up only for a focused text input
  return b;
}

SdlWindowBackend::~SdlWindowBackend() {
  KeepLibrariesForTheLeakCheck();
#if !defined(__EMSCRIPTEN__)
  if (haptic_ != nullptr) SDL_HapticClose(haptic_);
  if (vibrator_ >= 0) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
#endif
  audio_.reset();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowBackend::UpdateSizes() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0 || dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }
  drawable_ = {static_cast<float>(dw), static_cast<float>(dh)};
  input_.SetScale({static_cast<float>(ww), static_cast<float>(wh)}, drawable_);
}

// Events after which the window no longer shows the last frame, or the base texture
// lost what it held.
bool SdlWindowBackend::PictureLost(const SDL_Event& e) {
  // Back from the background, a phone may hand the app a new surface.
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_APP_DIDENTERFOREGROUND)
    return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return true;
    default: return false;
  }
}

double SdlWindowBackend::RealTime() { return static_cast<double>(SDL_GetPerformanceCounter() - start_) / freq_; }

void SdlWindowBackend::PollEvents(Engine& engine, InputFrame& in) {
  const Uint64 now = SDL_GetPerformanceCounter();
  frameDelta_ = std::max(0.0, static_cast<double>(now - lastPoll_) / freq_);
  if (engine.frameCount <= 1) frameDelta_ = 1.0 / std::max(1, engine.targetFrameRate);
  lastPoll_ = now;

  UpdateSizes();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSizes();
    if (PictureLost(e)) painter_->Invalidate();
    input_.Handle(e);
  }
  std::vector<AppEvent> events;
  input_.EndFrame(in, events);
  for (AppEvent ev : events) {
    switch (ev) {
      case AppEvent::FocusGained: engine.SetFocus(true); break;
      case AppEvent::FocusLost: engine.SetFocus(false); break;
      case AppEvent::Hidden: engine.SetShown(false); break;
      case AppEvent::Shown: engine.SetShown(true); break;
      case AppEvent::WillEnterBackground: engine.SetPaused(true); break;
      case AppEvent::DidEnterForeground: engine.SetPaused(false); break;
      case AppEvent::Quit: engine.RequestQuit(); break;
    }
  }
  // The on-screen keyboard (and text events) only while a text input has the focus.
  const bool wantText = UI::TextInputActive();
  if (wantText != textInput_) {
    textInput_ = wantText;
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

void SdlWindowBackend::Present(Engine&) {
  BuildFrame(list_, drawable_);
  // A frame like the one on the screen is neither drawn nor presented: a still screen
  // costs the building of its list and nothing more.
  painted_ = painter_->PaintIfChanged(list_);
  if (painted_) SDL_RenderPresent(renderer_);
  if (audio_) audio_->Poll();
}

void SdlWindowBackend::WaitForInput(double seconds) {
  // A frame that changed the picture may be followed by more: only a still screen sleeps.
  if (painted_ || seconds < 0.001) return;
  if (std::isinf(seconds) || seconds > 3600.0) {
    SDL_WaitEvent(nullptr);  // the event stays queued for the next frame's poll
  } else {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
  }
  deadline_ = 0;  // the frames start over from here
}

void SdlWindowBackend::WaitForNextFrame(int targetFrameRate) {
#if defined(__EMSCRIPTEN__)
  return;  // the browser's animation callback paces the frames (platform/sdl/web_page.h)
#endif
  const Uint64 now = SDL_GetPerformanceCounter();
  if (targetFrameRate <= 0) targetFrameRate = 60;  // "the platform's default": never an unpaced loop
  const Uint64 period = static_cast<Uint64>(freq_ / targetFrameRate);
  // With vsync the present already waited for the screen; leave a little room so as
  // not to miss the next refresh.
  const Uint64 slack = vsync_ ? static_cast<Uint64>(freq_ * 0.002) : 0;
  if (deadline_ == 0 || now > deadline_ + period) deadline_ = now;  // late: start over, no catching up
  deadline_ += period;
  if (now + slack < deadline_) {
    const double ms = static_cast<double>(deadline_ - slack - now) * 1000.0 / freq_;
    if (ms >= 1.0) SDL_Delay(static_cast<Uint32>(ms));
  }
}

void SdlWindowBackend::OpenURL(const std::string& url) {
  Debug::Log("open link: " + url);
  if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning(std::string("open link failed: ") + SDL_GetError());
}

// Looked for when first asked (the options ask when the home scene is built), not at
// the start, which the first frame waits for.
bool SdlWindowBackend::canVibrate() {
  if (vibrator_ >= 0) return vibrator_ == 1;
  vibrator_ = 0;
#if defined(__EMSCRIPTEN__)
  // A browser that vibrates on a touch screen: a desktop browser offers the call too,
  // with no motor behind it.
  vibrator_ = EM_ASM_INT({ return (typeof navigator.vibrate == 'function' && navigator.maxTouchPoints > 0) ? 1 : 0; });
#else
  // A phone's motor (SDL makes it a haptic device) or a rumble device: a pad, a wheel.
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Debug::Log(std::string("vibration: none (") + SDL_GetError() + ")");
    vibrator_ = -2;  // nothing to quit at the end
    return false;
  }
  for (int i = 0; i < SDL_NumHaptics() && haptic_ == nullptr; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h != nullptr && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      Debug::Log(std::string("vibration: ") + (SDL_HapticName(i) != nullptr ? SDL_HapticName(i) : "a rumble device"));
    } else if (h != nullptr) {
      SDL_HapticClose(h);
    }
  }
  vibrator_ = haptic_ != nullptr ? 1 : 0;
#endif
  return vibrator_ == 1;
}

void SdlWindowBackend::Vibrate(int milliseconds, float strength) {
  if (!canVibrate()) return;
#if defined(__EMSCRIPTEN__)
  (void)strength;
  EM_ASM({ navigator.vibrate($0); }, milliseconds);
#else
  if (SDL_HapticRumblePlay(haptic_, strength, static_cast<Uint32>(milliseconds)) != 0)
    Debug::LogWarning(std::string("vibration failed: ") + SDL_GetError());
#endif
}

bool SdlWindowBackend::prefersReducedMotion() {
#if defined(__EMSCRIPTEN__)
  return EM_ASM_INT({
           return (typeof window.matchMedia == 'function' &&
                   window.matchMedia('(prefers-reduced-motion: reduce)').matches)
                      ? 1
                      : 0;
         }) == 1;
#else
  return false;
#endif
}

bool SdlWindowBackend::SaveScreenshot(const std::string& path, std::string& error) {
  BuildFrame(list_, drawable_);
  painter_->Paint(list_);
  const int w = static_cast<int>(drawable_.x), h = static_cast<int>(drawable_.y);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) {
    error = std::string("screenshot: ") + SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
  if (!ok)
    error = std::string("screenshot: cannot read the window: ") + SDL_GetError();
  else
    ok = SaveSurfacePNG(s, path, error);
  SDL_FreeSurface(s);
  return ok;
}
