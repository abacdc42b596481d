// The content the game ships, made by the map editor's own scene run headless: the
// stage maps "MazeData/Maze_" 1 to 1000, the time-mode maps "MazeData/MazeTimeMode_"
// 0 to 30, and the stage table rows "GameTable". Everything comes from fixed seeds, so
// one run makes the same bytes every time.
//
// [SECTION] Board sizes that fit the phone screen
// [SECTION] The plan: size, seed and difficulty of every map
// [SECTION] Making a map
// [SECTION] The stage table rows
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Content {

// [SECTION] Board sizes ---------------------------------------------------------------

// Share of the screen height kept free for the HUD above and below the board.
inline constexpr float kHudTop = 0.125f;
inline constexpr float kHudBottom = 0.125f;

// The most rows a board of width `xSize` may have so that, framed by the game's camera
// table, it stays clear of the HUD bands on an upright screen of width:height `aspect`.
// 0 for a width without a camera setting.
int RowsThatFit(int xSize, float aspect);
// The most rows that fit both at 9:16 and at 1:2.
int MaxRows(int xSize);

// [SECTION] The plan -------------------------------------------------------------------

struct MapPlan {
  std::string fileName;  // "Maze_7.txt" or "MazeTimeMode_3.txt"
  int number = 0;        // level or time-mode maze number
  int xSize = 0, ySize = 0;
  uint64_t seed = 0;
  int targetSwipes = 0;  // the fewest swipes the goal is chosen for
};
std::vector<MapPlan> StagePlan();  // levels 1 to 1000
std::vector<MapPlan> TimePlan();   // time-mode mazes 0 to 30

// [SECTION] Making a map ----------------------------------------------------------------

struct MadeMap {
  std::string text;  // the file's whole text, as the editor saved it
  int start = -1, goal = -1;
  int swipes = 0;      // fewest swipes from start to goal
  int routeCells = 0;  // cells on the route
};
// Runs the editor scene headless for one plan: Create, the goal click, the route
// piece's travel, Save. `stagingDir` is where the editor's save lands (as its
// application data folder). None with `error` set when the editor did not save.
std::optional<MadeMap> MakeMap(const MapPlan& plan, const std::string& stagingDir, std::string* error);

// [SECTION] The stage table rows ----------------------------------------------------------

// Levels whose clear earns a fish: classic every 20th level, dark every 25th.
bool ClassicReward(int level);
bool DarkReward(int level);
// data/GameTable.json: {"TableStageArray":[...],"TableDarkStageArray":[...]}, one row
// per level 1 to 1000 in each.
std::string GameTableJson();

// Makes everything into `outDir` (outDir/MazeData/*.txt and outDir/GameTable.json).
// `only` limits the maps to those whose file name it accepts (the table is written
// unless `writeTable` is false). Reports each map through `progress`. The editor saves
// into the folder `staging` under outDir (one per process when several make maps into
// one outDir side by side). False when a map could not be made.
bool GenerateAll(const std::string& outDir, const std::function<bool(const MapPlan&)>& only,
                 const std::function<void(const MapPlan&, const MadeMap&)>& progress, std::string* error,
                 const std::string& staging = ".staging", bool writeTable = true);
// Writes outDir/GameTable.json.
bool WriteGameTable(const std::string& outDir, std::string* error);

}  // namespace Content
