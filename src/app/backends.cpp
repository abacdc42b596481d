#include "app/backends.h"

#include "platform/headless/headless_backend.h"

std::unique_ptr<Backend> MakeBackend(const AppOptions& options, std::string& error) {
  if (options.headless)
    return std::make_unique<HeadlessBackend>(Vec2{static_cast<float>(options.width), static_cast<float>(options.height)});
  error = "mazegame: this build has no window backend yet; run with --headless";
  return nullptr;
}

bool FinishRun(Engine&, const AppOptions& options, std::string& error) {
  if (options.screenshot.empty()) return true;
  error = "mazegame: this build cannot write screenshots yet";
  return false;
}
