// "HomeScene": the home screen with the mode buttons, the two level lists, the exit
// confirmation and the loading overlay.
#pragma once
#include "platform/engine.h"

void BuildHomeScene(Scene& scene);
