// Command-line options of the game program `mazegame`.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
  std::string dataDir;        // --data-dir DIR: the store and every per-player file
  std::string resources;      // --resources DIR: the shipped resources (default: data/)
  bool headless = false;      // --headless: no window, no sound
  long long frames = 0;       // --frames N: stop after N frames (0: run until quit)
  std::string screenshot;     // --screenshot FILE.png: write the last frame
  uint64_t seed = 0;          // --seed N: random source seed (0: chosen at start)
  bool seedGiven = false;
  std::string scene;          // --scene NAME: the scene to open first
  int width = 540;            // --size WxH: window or offscreen size in pixels
  int height = 960;
};

// Parses argv. On a wrong flag or value, returns none and sets `error` to one clear line.
// `--help` returns none with an empty error and sets `help`.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error, bool& help);
std::string UsageText();
