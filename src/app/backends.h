// Chooses the front end of a run: the SDL window, or headless.
#pragma once
#include <memory>
#include <string>

#include "app/options.h"
#include "platform/engine.h"

// The backend the options ask for; null with `error` set when it cannot be had
// (for example no display for a window).
std::unique_ptr<Backend> MakeBackend(const AppOptions& options, std::string& error);
// Called once after the last frame: writes --screenshot when it was asked for.
// Returns false with `error` set when the file could not be written.
bool FinishRun(Engine& engine, const AppOptions& options, std::string& error);
