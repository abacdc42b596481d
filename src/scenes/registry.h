// Every scene of the game program, by name, built by its scene builder.
#pragma once
#include <string>

#include "platform/engine.h"

void RegisterGameScenes(Engine& engine);
// The scene a run opens when no --scene is given.
std::string DefaultSceneName(const Engine& engine);
// The registered names, comma-separated (for error messages).
std::string KnownSceneNames(const Engine& engine);
