// The maze maps the game ships and how they are named: one stage map per level, 1 to
// 1000 (the classic and the dark series play the same maps), and the time-mode maps 0
// to 30. The board reads them as the resources "MazeData/Maze_" + n and
// "MazeData/MazeTimeMode_" + n (the files of those names + ".txt"); the progress keys
// count levels by them; the tools make, name and check them. Nothing here reads a file,
// so any layer may use it.
#pragma once
#include <string>
#include <string_view>

namespace ShippedMaps {

inline constexpr int kFirstStage = 1;
inline constexpr int kLastStage = 1000;
inline constexpr int kTimeModeCount = 31;  // numbered 0 to 30

// The resource folder of the maps, and the file stems before the number (the map
// editor saves a stage map under the same stem).
inline constexpr std::string_view kFolder = "MazeData";
inline constexpr std::string_view kStageStem = "Maze_";
inline constexpr std::string_view kTimeModeStem = "MazeTimeMode_";

// The browser page ships the maps as one pack (level/map_pack.h) in the same folder,
// the resource kFolder + "/" + kPack (the file "Maps.bytes"); its maps are named by
// their stems.
inline constexpr std::string_view kPack = "Maps";

// "Maze_7" and "MazeTimeMode_3".
inline std::string StageName(int n) { return std::string(kStageStem) + std::to_string(n); }
inline std::string TimeModeName(int n) { return std::string(kTimeModeStem) + std::to_string(n); }

// The stage map a file stem names: kStageStem and 1 to kLastStage in plain decimal
// ("Maze_7" is 7). 0 for any other stem ("Maze_07", "Maze_1001", "MazeTimeMode_3").
inline int StageNumber(std::string_view stem) {
  if (stem.substr(0, kStageStem.size()) != kStageStem) return 0;
  const std::string_view digits = stem.substr(kStageStem.size());
  if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kLastStage ? n : 0;
}

}  // namespace ShippedMaps
