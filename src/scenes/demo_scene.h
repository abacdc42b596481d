// "Demo": the recycling list view with its demo cells, a vertical and a horizontal list.
#pragma once
#include "platform/engine.h"

void BuildDemoScene(Scene& scene);
