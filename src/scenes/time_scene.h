// The time scene "TimeScene": one maze of the time-mode set ("TimeModeMaze" in the
// store) against a clock counting up.
#pragma once
#include "platform/engine.h"

void BuildTimeScene(Scene& scene);
