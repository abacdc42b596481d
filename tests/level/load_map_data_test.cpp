/*
 * Checks where map files live, which names are accepted and what saving and loading do to the
 * bytes. The fixture gives each of its tests a temporary folder and puts the process-wide Files
 * settings back afterwards, so a test sets just the platform and folders it needs. Saved files are
 * compared byte by byte as well as through the loader, because the loader drops a byte-order mark
 * and the final line break and would hide a change in either.
 */
#include "level/load_map_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace {

// The folders and platform kind as a test sets them, restored afterwards.
struct MapFiles : ::testing::Test {
  MapFiles() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = (std::filesystem::temp_directory_path() / ("maze-files-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    // Read before a test body changes them; the destructor depends on these copies.
    oldPersistent = Files::persistentDataPath();
    oldApp = Files::applicationDataPath();
    oldPlatform = Files::platform();
  }
  // Runs even when a failed ASSERT leaves the test body early. The resource root is not restored
  // here, so a test that changes it must put it back itself.
  ~MapFiles() override {
    Files::SetPersistentDataPath(oldPersistent);
    Files::SetApplicationDataPath(oldApp);
    Files::SetPlatform(oldPlatform);
    std::filesystem::remove_all(dir);
  }
  // Binary mode keeps line breaks and a byte-order mark as they are stored.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string dir, oldPersistent, oldApp;
  RuntimePlatform oldPlatform;
};

TEST_F(MapFiles, DocumentsPathDependsOnThePlatform) {
  struct Case {
    RuntimePlatform platform;
    std::string persistent, app, path;
  };
  // On the iPhone the last folder of the persistent path gives way to Documents:
  // /private/var/x/Library becomes /private/var/x/Documents, and "abc", which has no slash, leaves
  // a relative Documents.
  const Case cases[] = {
      {RuntimePlatform::IPhonePlayer, "/var/mobile/Containers/Data/Application/ABCD/Documents", "/app",
       "/var/mobile/Containers/Data/Application/ABCD/Documents/Maze_3.txt"},
      {RuntimePlatform::IPhonePlayer, "/private/var/x/Library", "/app", "/private/var/x/Documents/Maze_3.txt"},
      {RuntimePlatform::IPhonePlayer, "abc", "/app", "Documents/Maze_3.txt"},
      {RuntimePlatform::Android, "/storage/emulated/0/Android/data/game/files", "/app",
       "/storage/emulated/0/Android/data/game/files/Maze_3.txt"},
      {RuntimePlatform::Desktop, "/home/p/.local/share/mazegame", "/work/game/data",
       "/work/game/data/Resources/MazeData/Maze_3.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Files::SetPlatform(c.platform);
    Files::SetPersistentDataPath(c.persistent);
    Files::SetApplicationDataPath(c.app);
    EXPECT_EQ(LoadMapData::pathForDocumentsFile("Maze_3.txt"), c.path);
  }
}

TEST_F(MapFiles, OnlyPlainFileNamesMakeAPath) {
  Files::SetPlatform(RuntimePlatform::Android);
  Files::SetPersistentDataPath(dir);
  // The explicit length 10 keeps the zero byte and the four characters after it; without it the
  // string would end at "Maze_".
  for (const std::string& bad :
       std::vector<std::string>{"", ".", "..", "../Maze_1.txt", "a/b.txt", "/etc/passwd", "Maze_1\\..\\x",
                                std::string("Maze_\n1.txt"), std::string("Maze_\0.txt", 10)}) {
    EXPECT_EQ(LoadMapData::pathForDocumentsFile(bad), "") << bad;
    LogCapture log;
    EXPECT_FALSE(LoadMapData::SaveMapData("x", bad)) << bad;
    // Counted before the load below, so the one error belongs to the save.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(LoadMapData::LoadMapTextData(bad), "");
  }
  // Two dots within a longer name are harmless to the path and stay allowed.
  EXPECT_EQ(LoadMapData::pathForDocumentsFile("Maze_..1.txt"), dir + "/Maze_..1.txt");
}

TEST_F(MapFiles, SavedMapsReadBackAndReplaceTheirFile) {
  Files::SetPlatform(RuntimePlatform::Desktop);
  Files::SetApplicationDataPath(dir);
  // The dots also end the hex escape: an "f" straight after \x84 would be read as another hex
  // digit.
  const std::string first = "7_3\xEF\xBC\x84...first";
  const std::string second = "8_3\xEF\xBC\x84...second";
  ASSERT_TRUE(LoadMapData::SaveMapData(first, "Maze_5.txt"));  // makes the folder
  const std::string path = dir + "/Resources/MazeData/Maze_5.txt";
  EXPECT_EQ(Bytes(path), first + "\n");  // UTF-8, no byte-order mark, one line break
  EXPECT_EQ(LoadMapData::LoadMapTextData("Maze_5.txt"), first);
  ASSERT_TRUE(LoadMapData::SaveMapData(second, "Maze_5.txt"));
  EXPECT_EQ(Bytes(path), second + "\n");
  EXPECT_EQ(LoadMapData::LoadMapTextData("Maze_5.txt"), second);
  // A file written elsewhere with a byte-order mark reads the same.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << first << "\r\n";
  EXPECT_EQ(LoadMapData::LoadMapTextData("Maze_5.txt"), first);
  EXPECT_EQ(LoadMapData::LoadMapTextData("Maze_6.txt"), "");
}

TEST_F(MapFiles, AMapThatCannotBeReadSaysWhy) {
  const std::string oldRoot = Resources::root();
  Resources::SetRoot(dir);
  // A folder under the map's file name makes the path exist without being readable as a file,
  // which must give another message than a missing map.
  std::filesystem::create_directories(dir + "/MazeData/Maze_3.txt");
  std::string why;
  EXPECT_FALSE(LoadMapData::TryLoadMapResource("MazeData/Maze_3", &why));
  EXPECT_EQ(why, dir + "/MazeData/Maze_3.txt is a folder, not a file");
  EXPECT_FALSE(LoadMapData::TryLoadMapResource("MazeData/Maze_4", &why));
  EXPECT_EQ(why, "no such map");
  Resources::SetRoot(oldRoot);
}

TEST(MapResources, NamesFollowTheNumberInPlainDecimal) {
  EXPECT_EQ(LoadMapData::StageMapResource(7), "MazeData/Maze_7");
  EXPECT_EQ(LoadMapData::StageMapResource(1000), "MazeData/Maze_1000");
  EXPECT_EQ(LoadMapData::TimeModeMapResource(0), "MazeData/MazeTimeMode_0");
}

}  // namespace
