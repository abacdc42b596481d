// The stage scene "GameScene": one level of classic or dark mode ("SelectMaze",
// "ModeType" in the store).
#pragma once
#include "platform/engine.h"

void BuildGameScene(Scene& scene);
