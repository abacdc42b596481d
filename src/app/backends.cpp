/*
 * Settles at compile time, through MAZE_HAVE_SDL, whether a window and screenshots are possible,
 * and at run time which backend to use. Without SDL, a headless run still works, but asking for a
 * window or a screenshot gives an error.
 */
#include "app/backends.h"

#include "platform/headless/headless_backend.h"
#include "services/maze_constant.h"
#if MAZE_HAVE_SDL
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_window_backend.h"
#endif

std::unique_ptr<Backend> MakeBackend(const AppOptions& options, std::string& error) {
  if (options.headless)
    return std::make_unique<HeadlessBackend>(
        Vec2{static_cast<float>(options.width), static_cast<float>(options.height)});
#if MAZE_HAVE_SDL
  WindowOptions w;
  w.title = std::string(MazeConstant::displayName);
  w.width = options.width;
  w.height = options.height;
  return SdlWindowBackend::Create(w, error);
#else
  error = "mazegame: this build has no window backend; run with --headless";
  return nullptr;
#endif
}

bool FinishRun(Engine& engine, const AppOptions& options, std::string& error) {
  // No path means nothing to write, so this succeeds even in a build without SDL.
  if (options.screenshot.empty()) return true;
#if MAZE_HAVE_SDL
  std::string why;
  bool ok;
  // The cast tells the two cases apart: a window saves its own picture, while any other backend
  // gives null and takes the offscreen path.
  if (auto* window = dynamic_cast<SdlWindowBackend*>(&engine.backend())) {
    ok = window->SaveScreenshot(options.screenshot, why);
  } else {
    // Headless: the last frame drawn in software, by the same painter as the window.
    const Vec2 s = engine.backend().ScreenSize();
    OffscreenRenderer off(static_cast<int>(s.x), static_cast<int>(s.y));
    off.RenderFrame();
    ok = off.SavePNG(options.screenshot, why);
  }
  if (!ok) error = "mazegame: --screenshot: " + why;
  return ok;
#else
  error = "mazegame: this build cannot write screenshots (built without SDL)";
  return false;
#endif
}
