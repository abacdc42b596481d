// "Demo": the recycling list view with its demo cells, a vertical and a horizontal list.
#pragma once
#include "platform/engine.h"

inline constexpr const char* kDemoSceneName = "Demo";

void BuildDemoScene(Scene& scene);
