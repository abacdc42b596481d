// The names the game's playing and home scenes are registered and loaded by. The splash
// scene's is kSplashSceneName (scenes/splash_scene.h): only the registry and the app
// start it.
#pragma once

namespace SceneNames {
inline constexpr const char* kHome = "HomeScene";  // the home screen
inline constexpr const char* kGame = "GameScene";  // one classic or dark level
inline constexpr const char* kTime = "TimeScene";  // one time-mode maze
}  // namespace SceneNames
