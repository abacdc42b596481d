/*
 * Registers the program's scene builders with the engine and keeps their names in a list of its
 * own, held in a function-local static. RegisterGameScenes fills both, so it has to run before the
 * two queries: the default scene is chosen by asking the engine, with the list as fallback, while
 * the error text is made from the list alone.
 */
#include "scenes/registry.h"

#include <vector>

#include "scenes/demo_scene.h"
#include "scenes/gallery_scene.h"
#include "scenes/game_scene.h"
#include "scenes/home_scene.h"
#include "scenes/splash_scene.h"
#include "scenes/time_scene.h"
#include "services/scene_names.h"

namespace {
// Names in the order DefaultSceneName prefers them.
std::vector<std::string>& Names() {
  static std::vector<std::string> names;
  return names;
}
void Add(Engine& engine, const std::string& name, SceneBuilder builder) {
  engine.RegisterScene(name, std::move(builder));
  Names().push_back(name);
}
}  // namespace

void RegisterGameScenes(Engine& engine) {
  // Starts the list over, so a second registration does not name the scenes twice.
  Names().clear();
  Add(engine, kDemoSceneName, BuildDemoScene);
  Add(engine, kGallerySceneName, BuildGalleryScene);
  Add(engine, kSplashSceneName, BuildSplashScene);
  Add(engine, SceneNames::kHome, BuildHomeScene);
  Add(engine, SceneNames::kGame, BuildGameScene);
  Add(engine, SceneNames::kTime, BuildTimeScene);
}

std::string DefaultSceneName(const Engine& engine) {
  for (const char* preferred :
       {kSplashSceneName, SceneNames::kHome, SceneNames::kGame, kGallerySceneName, kDemoSceneName})
    if (engine.HasScene(preferred)) return preferred;
  return Names().empty() ? "" : Names().front();
}

std::string KnownSceneNames(const Engine&) {
  std::string out;
  for (const auto& n : Names()) out += (out.empty() ? "" : ", ") + n;
  return out;
}
