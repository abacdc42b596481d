#include "level/map_pack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "level/load_map_data.h"
#include "level/map_text.h"
#include "level/shipped_maps.h"
#include "platform/files.h"

namespace {

using MapText::MazeMap;

// A board of 7 by 3 whose one corridor snakes through every cell: along the bottom row
// to the right, up, along the middle row to the left, up, along the top row to the
// right. Start cell 0 (given twice, as the editor lays it), goal cell 20.
MazeMap Snake() {
  MazeMap m;
  m.xSize = 7;
  m.ySize = 3;
  for (int id = 0; id < 21; ++id) {
    MapText::CellRecord c;
    c.id = id;
    c.wall = {1, 1, 1, 1};
    const Vec2 at = MapText::LayoutPosition(7, 3, id);
    c.x = at.x;
    c.z = at.y;
    m.cells.push_back(c);
  }
  auto open = [&](int a, int b) {  // b is the neighbour up or to the right of a
    const int side = b == a + 7 ? 0 : 1;
    m.cells[a].wall[side] = 0;
    m.cells[b].wall[side + 2] = 0;
  };
  for (int c = 0; c < 6; ++c) open(c, c + 1), open(7 + c, 8 + c), open(14 + c, 15 + c);
  open(6, 13);
  open(7, 14);
  std::vector<int> route{0, 0, 1, 2, 3, 4, 5, 6, 13, 12, 11, 10, 9, 8, 7, 14, 15, 16, 17, 18, 19, 20};
  m.hintOrigin = MapText::LayoutPosition(7, 3, 0);
  for (int id : route) m.hint.push_back(MapText::LayoutPosition(7, 3, id) - m.hintOrigin);
  return m;
}

std::string File(const MazeMap& m) { return MapText::Write(m) + "\n"; }

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// Every file comes back byte for byte; a map on the board's layout is kept as a board,
// any other file as its text.
TEST(MapPack, EveryFormOfFileComesBackByteForByte) {
  const MazeMap snake = Snake();
  MazeMap detour = snake;  // steps back and forth before it sets off: not the maze's path
  detour.hint.insert(detour.hint.begin() + 2, {detour.hint[2], detour.hint[1]});
  MazeMap stayAtGoal = snake;  // the goal given twice
  stayAtGoal.hint.push_back(stayAtGoal.hint.back());
  MazeMap shuffled = snake;  // cell 0 last
  std::rotate(shuffled.cells.begin(), shuffled.cells.begin() + 1, shuffled.cells.end());
  MazeMap disagree = snake;  // cell 3 walled on its left, cell 2 open to its right
  disagree.cells[3].wall[3] = 1;
  MazeMap offCentre = snake;  // the hint line's origin off the cells' centres
  offCentre.hintOrigin = offCentre.hintOrigin + Vec2{0.25f, 0};
  for (Vec2& p : offCentre.hint) p = p - Vec2{0.25f, 0};
  MazeMap jump = snake;  // a hint point two cells on
  jump.hint.erase(jump.hint.begin() + 3);
  MazeMap offLayout = snake;  // cell 5 moved
  offLayout.cells[5].x += 1;
  MazeMap openEdge = snake;  // the top row open to the outside: kept as it is
  for (int id = 14; id < 21; ++id) openEdge.cells[id].wall[0] = 0;

  const std::string sep(MapText::kSectionSep);
  const struct {
    const char* what;
    std::string file;
    bool board;
  } cases[] = {
      {"the maze's own path", File(snake), true},
      {"a path with a detour", File(detour), true},
      {"the goal given twice", File(stayAtGoal), true},
      {"an open outer edge", File(openEdge), true},
      {"cells out of id order", File(shuffled), false},
      {"neighbours disagreeing on a wall", File(disagree), false},
      {"the origin off the centres", File(offCentre), false},
      {"a path that jumps", File(jump), false},
      {"a cell off the layout", File(offLayout), false},
      {"CR LF", MapText::Write(snake) + "\r\n", false},
      {"no line break", MapText::Write(snake), false},
      {"a byte-order mark", std::string(MapText::kByteOrderMark) + File(snake), false},
      {"a number in another form", Replace(File(snake), sep + "-2.5_-0.5", sep + "-2.50_-0.5"), false},
      {"a wall written 2", Replace(File(snake), "0_1_0_1_1_-2.5_-0.5", "0_2_0_1_1_-2.5_-0.5"), false},
      {"not a map", "hello\n", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) {
    const std::string entry = MapPack::EncodeMap(c.file);
    EXPECT_EQ(MapPack::IsBoardEntry(entry), c.board) << c.what;
    EXPECT_EQ(MapPack::DecodeMap(entry), c.file) << c.what;
    if (c.board) {
      EXPECT_LT(entry.size() * 10, c.file.size()) << c.what;
    }
  }
}

// The maps the game ships, as the page gets them: each read back from one pack is its
// file, byte for byte, and each is kept as a board.
TEST(MapPack, EveryShippedMapReadsBackFromThePackAsItsFile) {
  const std::string dir = Files::Combine(Resources::root(), std::string(ShippedMaps::kFolder));
  std::vector<std::string> names = Files::ListDirectory(dir);
  std::sort(names.begin(), names.end());
  std::vector<std::pair<std::string, std::string>> files;
  size_t textBytes = 0;
  for (const std::string& name : names) {
    auto text = Files::ReadAll(Files::Combine(dir, name));
    ASSERT_TRUE(text) << name;
    textBytes += text->size();
    files.emplace_back(name.substr(0, name.size() - 4), std::move(*text));
  }
  ASSERT_EQ(files.size(), static_cast<size_t>(ShippedMaps::kLastStage + ShippedMaps::kTimeModeCount));
  const std::string pack = MapPack::Build(files);
  MapPack::Reader reader;
  ASSERT_TRUE(reader.Open(pack));
  ASSERT_EQ(reader.size(), files.size());
  int boards = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(reader.NameAt(i), files[i].first);
    const auto text = reader.TextAt(i);
    ASSERT_TRUE(text) << files[i].first;
    EXPECT_TRUE(*text == files[i].second) << files[i].first << " differs";
    boards += MapPack::IsBoardEntry(MapPack::EncodeMap(files[i].second)) ? 1 : 0;
  }
  EXPECT_EQ(boards, static_cast<int>(files.size()));
  EXPECT_EQ(reader.Find("Maze_7"),
            files[std::find_if(files.begin(), files.end(), [](auto& f) { return f.first == "Maze_7"; }) - files.begin()]
                .second);
  std::printf("map pack: %zu maps, %zu bytes of text in %zu bytes\n", files.size(), textBytes, pack.size());
}

// Bytes that are no entry or no pack EncodeMap and Build make are refused, not read.
TEST(MapPack, DamagedEntriesAndPacksAreRefused) {
  const std::string entry = MapPack::EncodeMap(File(Snake()));
  ASSERT_TRUE(MapPack::IsBoardEntry(entry));
  for (size_t n = 1; n < entry.size(); ++n) EXPECT_FALSE(MapPack::DecodeMap(entry.substr(0, n))) << n;
  EXPECT_FALSE(MapPack::DecodeMap(entry + "x"));
  EXPECT_FALSE(MapPack::DecodeMap(""));
  EXPECT_FALSE(MapPack::DecodeMap(std::string("\x02", 1)));

  // X, Y, origin, start, route kind 0, repeats, goal, then 6 bytes of walls.
  const std::string head = std::string("\x01\x07\x03\x00\x00", 5);
  const std::string closed(6, '\xFF');  // every cell walled in: no way to the goal
  EXPECT_FALSE(MapPack::DecodeMap(head + std::string("\x00\x01\x14", 3) + closed));
  EXPECT_TRUE(MapPack::DecodeMap(head + std::string("\x00\x01\x00", 3) + closed));   // the goal is the start
  EXPECT_FALSE(MapPack::DecodeMap(head + std::string("\x00\x01\x15", 3) + closed));  // goal off the board
  EXPECT_FALSE(MapPack::DecodeMap(head + std::string("\x00\x16\x00", 3) + closed));  // more repeats than cells
  // Steps: down from the bottom row, an unknown step, and two steps that stay on it.
  EXPECT_FALSE(MapPack::DecodeMap(head + std::string("\x01\x01\x03", 3) + closed));
  EXPECT_FALSE(MapPack::DecodeMap(head + std::string("\x01\x01\x05", 3) + closed));
  EXPECT_TRUE(MapPack::DecodeMap(head + std::string("\x01\x02\x02\x01", 4) + closed));
  // A board larger than any bound, and a size that overflows a varint.
  EXPECT_FALSE(MapPack::DecodeMap(std::string("\x01\xFF\xFF\x03\xFF\xFF\x03\x00\x00\x00\x00\x00", 12)));
  EXPECT_FALSE(MapPack::DecodeMap(std::string("\x01\xFF\xFF\xFF\xFF\xFF\x01", 7)));

  const std::string pack = MapPack::Build({{"Maze_1", File(Snake())}, {"Maze_2", "hello\n"}});
  MapPack::Reader reader;
  ASSERT_TRUE(reader.Open(pack));
  EXPECT_EQ(reader.Find("Maze_2"), "hello\n");
  EXPECT_FALSE(reader.Find("Maze_3"));
  for (size_t n = 0; n < pack.size(); ++n) EXPECT_FALSE(reader.Open(pack.substr(0, n))) << n;
  EXPECT_EQ(reader.size(), 0u);
  EXPECT_FALSE(reader.Open(pack + "x"));
  EXPECT_FALSE(reader.Open("MZPK\x02" + pack.substr(5)));
}

// Where the maps are no files of their own (the page), the board reads them from the
// pack in the maps' folder; a map file beside it still wins.
TEST(MapPack, TheGameReadsAMapFromThePackWhenItHasNoFile) {
  const std::string root = (std::filesystem::temp_directory_path() / ("maze-pack-" + std::to_string(::getpid())))
                               .string();
  const std::string folder = Files::Combine(root, std::string(ShippedMaps::kFolder));
  Files::CreateDirectories(folder);
  const std::string snake = File(Snake());
  MazeMap other = Snake();
  other.cells[20].wall[0] = 0;
  const std::string time = File(other);
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(folder, std::string(ShippedMaps::kPack) + ".bytes"),
                                  MapPack::Build({{"Maze_1", snake}, {"MazeTimeMode_0", time}, {"Maze_2", snake}})));
  ASSERT_TRUE(Files::WriteAllText(Files::Combine(folder, "Maze_2.txt"), "own file\n"));
  const std::string oldRoot = Resources::root();
  Resources::SetRoot(root);
  EXPECT_EQ(LoadMapData::LoadMapResouceData(1), snake);
  EXPECT_EQ(LoadMapData::LoadMapResouceDataTimeMode(0), time);
  EXPECT_EQ(LoadMapData::LoadMapResouceData(2), "own file\n");
  EXPECT_GT(LoadMapData::FewestSwipesOfStage(1), 0);
  std::string why;
  EXPECT_FALSE(LoadMapData::TryLoadMapResource(LoadMapData::StageMapResource(3), &why));
  EXPECT_EQ(why, "no such map");
  Resources::SetRoot(oldRoot);
  std::filesystem::remove_all(root);
}

}  // namespace
