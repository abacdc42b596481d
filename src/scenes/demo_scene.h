// A small scene that shows the frame loop runs: an object that drifts and logs once.
#pragma once
#include "platform/engine.h"

void BuildDemoScene(Scene& scene);
