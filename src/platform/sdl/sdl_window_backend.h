// The real front end: an SDL window (portrait 540 × 960 unless told otherwise,
// resizable, sharp on high-DPI screens; full screen upright on phones), its renderer,
// touch and mouse input, the back key, focus and background events, sound, links.
//
// Checklist: PollEvents (fingers, mouse as touch 0, keys, text, focus → SetFocus,
// hidden or minimised/shown, restored → SetShown, background/foreground → SetPaused,
// quit → RequestQuit), FrameDelta/RealTime from the
// performance counter, Present (world + UI draw list through SdlPainter; a list equal
// to the one on the screen is neither painted nor presented, until an expose, a resize,
// a return from the background or a render reset loses the picture),
// WaitForNextFrame (vsync where present, else SDL_Delay to the frame's deadline; never
// a busy loop), WaitForInput (on a still screen with nothing waiting on a frame:
// SDL_WaitEventTimeout until an event or the next timer), ScreenSize (drawable pixels), OpenURL (SDL_OpenURL),
// vibration (navigator.vibrate in the browser, SDL haptics rumble elsewhere), screenshots.
// Sound: the SDL audio device, or the page's player in the browser.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/render/draw_list.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_painter.h"
#if defined(__EMSCRIPTEN__)
#include "platform/sdl/web_audio.h"
#else
#include "platform/sdl/sdl_audio.h"
#endif

struct WindowOptions {
  int width = 540;  // points
  int height = 960;
  bool vsync = true;
  bool sound = true;
  // On a still screen with nothing to do, sleep until an event or the next timer.
  bool sleepWhenIdle = true;
  std::string title = "Maze";
};

class SdlWindowBackend : public Backend {
 public:
  // The window, or null with `error` set (no display, no renderer).
  static std::unique_ptr<SdlWindowBackend> Create(const WindowOptions& options, std::string& error);
  ~SdlWindowBackend() override;

  void PollEvents(Engine& engine, InputFrame& in) override;
  double FrameDelta() override { return frameDelta_; }
  double RealTime() override;
  void Present(Engine& engine) override;
  void WaitForNextFrame(int targetFrameRate) override;
  bool sleepsWhenIdle() const override { return sleepWhenIdle_; }
  // Sleeps only while the screen is still (the last frame painted nothing new).
  void WaitForInput(double seconds) override;
  Vec2 ScreenSize() const override { return drawable_; }
  void OpenURL(const std::string& url) override;
  // The browser's navigator.vibrate on a touch screen; elsewhere the first SDL haptic
  // device that rumbles (a phone's motor, a pad). A desktop without one has none.
  bool canVibrate() override;
  void Vibrate(int milliseconds, float strength) override;
  // The page's prefers-reduced-motion: reduce in the browser; never on a desktop.
  bool prefersReducedMotion() override;

  // Draws the current state once more and writes it as PNG (the last frame).
  bool SaveScreenshot(const std::string& path, std::string& error);
  bool vsync() const { return vsync_; }
  SDL_Renderer* renderer() const { return renderer_; }
  SdlPainter& painter() { return *painter_; }
  const DrawList& lastList() const { return list_; }

 private:
  SdlWindowBackend() = default;
  void UpdateSizes();
  static bool PictureLost(const SDL_Event& e);
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
  // The sound device, polled at the end of each frame, after the frame's plays. In the
  // browser, the page's own player (SDL's browser audio uses a deprecated node).
#if defined(__EMSCRIPTEN__)
  std::unique_ptr<WebAudioDevice> audio_;
#else
  std::unique_ptr<SdlAudioDevice> audio_;
#endif
  SdlInputTranslator input_;
  DrawList list_;
  Vec2 drawable_{540, 960};
  bool vsync_ = false;
  bool textInput_ = false;
  bool painted_ = true;  // the last frame was painted
  bool sleepWhenIdle_ = true;
  int vibrator_ = -1;  // -1 not looked for yet, 0 none, 1 found; -2 no haptics at all
  SDL_Haptic* haptic_ = nullptr;
  Uint64 start_ = 0, lastPoll_ = 0, deadline_ = 0;
  double freq_ = 1;
  double frameDelta_ = 1.0 / 60.0;
};
