// Loading and saving maze map texts: the shipped map resources, and the map files the
// map editor writes into the documents folder.
#pragma once
#include <optional>
#include <string>

class LoadMapData {
 public:
  // Resource names of the maps: "MazeData/Maze_" + level and "MazeData/MazeTimeMode_" +
  // number (level/shipped_maps.h).
  static std::string StageMapResource(int _number);
  static std::string TimeModeMapResource(int _number);

  // The whole text of a stage map resource (a leading byte-order mark dropped); empty
  // when the resource is absent. Nothing stays loaded.
  static std::string LoadMapResouceData(int _number);
  static std::string LoadMapResouceDataTimeMode(int _number);
  // The same, telling an absent resource from an empty one. None when there is no map
  // to read; `why` then says "no such map", or which file is there and what is wrong
  // with it ("data/MazeData/Maze_7.txt cannot be read (Permission denied)").
  static std::optional<std::string> TryLoadMapResource(const std::string& resource, std::string* why = nullptr);
  // The fewest swipes that clear stage map `_number` (Rules::FewestSwipes of its board);
  // 0 when the map is absent, cannot be built or cannot be cleared.
  static int FewestSwipesOfStage(int _number);

  // The first line of the map file `filename` in the documents folder; empty when the
  // file cannot be read or the name is not a plain file name.
  static std::string LoadMapTextData(const std::string& filename);
  // Writes `_data` and one line break to the map file `filename`, UTF-8 without a
  // byte-order mark, replacing a file of that name. Makes the folder when needed.
  // False (and an error logged) when the name is not a plain file name or the write
  // fails.
  static bool SaveMapData(const std::string& _data, const std::string& filename);

  // The full path of a map file, by platform:
  //   iOS      the persistent data folder less its last 5 characters, cut at its last
  //            "/", joined with "Documents", joined with the file name;
  //   Android  the persistent data folder + "/", joined with the file name;
  //   desktop  the application data folder + "/Resources/MazeData/", joined with it.
  // A file name is taken only as a plain name (no "/" or "\", not "." or "..", no
  // control characters, not empty); for any other the result is empty.
  static std::string pathForDocumentsFile(const std::string& filename);
  static bool IsPlainFileName(const std::string& filename);
};
