// The splash scene "SplashScene": where the game program starts by default.
#pragma once
#include "platform/engine.h"

inline constexpr const char* kSplashSceneName = "SplashScene";

// The title over the backdrop, fading in, with a chime (when sound is on); after one
// second the home scene "HomeScene" loads.
void BuildSplashScene(Scene& scene);
