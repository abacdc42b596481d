/*
 * Finds map texts in two places: shipped maps are read as resources, first as single files and
 * then from a pack, while editor maps are read and written as files under a per-platform path. The
 * shipped loaders share one lookup that keeps absent and unreadable maps apart, and the plain
 * loaders flatten both to an empty string. Editor loading and saving share one path builder, whose
 * empty result means the name was refused.
 */
#include "level/load_map_data.h"

#include <string_view>

#include "level/board.h"
#include "level/map_pack.h"
#include "level/map_text.h"
#include "level/shipped_maps.h"
#include "platform/files.h"
#include "platform/log.h"

std::string LoadMapData::StageMapResource(int _number) {
  return std::string(ShippedMaps::kFolder) + "/" + ShippedMaps::StageName(_number);
}
std::string LoadMapData::TimeModeMapResource(int _number) {
  return std::string(ShippedMaps::kFolder) + "/" + ShippedMaps::TimeModeName(_number);
}

namespace {
// The pack of the shipped maps, where the maps are not files of their own (the page's),
// opened once and again only when another file is found.
const MapPack::Reader* ShippedPack() {
  // Both statics outlive the call, so the returned pointer stays valid, but opening another pack
  // changes the reader behind it.
  static std::string openedPath;
  static MapPack::Reader reader;
  const std::string resource = std::string(ShippedMaps::kFolder) + "/" + std::string(ShippedMaps::kPack);
  const std::optional<std::string> path = Resources::FindBytes(resource);
  if (!path) return nullptr;
  if (*path != openedPath) {
    // Stored before the read, so a pack that fails to open logs one error instead of one per
    // lookup.
    openedPath = *path;
    const auto bytes = Resources::LoadBytes(resource);
    if (!bytes || !reader.Open(std::string(bytes->begin(), bytes->end())))
      Debug::LogError("the map pack " + *path + " cannot be read");
  }
  return &reader;
}
}  // namespace

std::optional<std::string> LoadMapData::TryLoadMapResource(const std::string& resource, std::string* why) {
  auto text = Resources::LoadText(resource, why);
  const std::string folder = std::string(ShippedMaps::kFolder) + "/";
  // The pack is asked only when no single file exists, so an unreadable file is reported rather
  // than hidden by a packed copy. Pack names lack the folder: "MazeData/Maze_7" is looked up as
  // "Maze_7".
  if (!text && resource.compare(0, folder.size(), folder) == 0 && !Resources::FindText(resource)) {
    if (const MapPack::Reader* pack = ShippedPack())
      text = pack->Find(std::string_view(resource).substr(folder.size()));
  }
  if (!text) {
    // Only a failed load looks again, to tell an absent map from an unreadable one.
    if (why && !Resources::FindText(resource)) *why = "no such map";
    return std::nullopt;
  }
  if (MapText::StripByteOrderMark(*text).size() != text->size()) text->erase(0, MapText::kByteOrderMark.size());
  return text;
}

std::string LoadMapData::LoadMapResouceData(int _number) {
  return TryLoadMapResource(StageMapResource(_number)).value_or(std::string());
}

std::string LoadMapData::LoadMapResouceDataTimeMode(int _number) {
  return TryLoadMapResource(TimeModeMapResource(_number)).value_or(std::string());
}

// Nothing is cached here: each call loads the text, builds the board and searches it again.
int LoadMapData::FewestSwipesOfStage(int _number) {
  const std::string text = LoadMapResouceData(_number);
  if (text.empty()) return 0;
  const std::optional<Rules::Board> board = Rules::Board::FromText(text);
  return board ? Rules::FewestSwipes(*board) : 0;
}

std::string LoadMapData::LoadMapTextData(const std::string& filename) {
  const std::string path = pathForDocumentsFile(filename);
  if (path.empty()) return {};
  return Files::ReadFirstLine(path).value_or(std::string());
}

// Loading returns the first line only, so data with a line break inside does not come back whole.
bool LoadMapData::SaveMapData(const std::string& _data, const std::string& filename) {
  const std::string path = pathForDocumentsFile(filename);
  if (path.empty()) {
    Debug::LogError("SaveMapData: \"" + filename + "\" is not a plain file name; nothing saved");
    return false;
  }
  const size_t slash = path.find_last_of('/');
  // A slash at index 0 leaves no folder name to create. A folder that could not be made shows up
  // as a failed write below.
  if (slash != std::string::npos && slash > 0) Files::CreateDirectories(path.substr(0, slash));
  if (!Files::WriteAllText(path, _data + "\n")) {
    Debug::LogError("SaveMapData: cannot write " + path);
    return false;
  }
  return true;
}

bool LoadMapData::IsPlainFileName(const std::string& filename) {
  if (filename.empty() || filename == "." || filename == "..") return false;
  for (const char ch : filename) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
    // characters without this cast.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string LoadMapData::pathForDocumentsFile(const std::string& filename) {
  if (!IsPlainFileName(filename)) return {};
  switch (Files::platform()) {
    case RuntimePlatform::IPhonePlayer: {
      std::string path = Files::persistentDataPath();
      // "/a/b/Data" loses five characters to give "/a/b", then is cut to "/a" before "Documents"
      // is joined. The size check keeps a shorter path from wrapping the unsigned subtraction.
      path.resize(path.size() >= 5 ? path.size() - 5 : 0);
      const size_t slash = path.find_last_of('/');
      path.resize(slash == std::string::npos ? 0 : slash);
      return Files::Combine(Files::Combine(path, "Documents"), filename);
    }
    case RuntimePlatform::Android: return Files::Combine(Files::persistentDataPath() + "/", filename);
    case RuntimePlatform::Desktop:
    default: return Files::Combine(Files::applicationDataPath() + "/Resources/MazeData/", filename);
  }
}
