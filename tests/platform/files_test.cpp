#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "prefs/temp_dir.h"

namespace {
namespace fs = std::filesystem;

struct ResourceRoots : ::testing::Test {
  ResourceRoots() {
    base = fs::temp_directory_path() / ("res-test-" + std::to_string(::getpid()));
    fs::create_directories(base / "data" / "MazeData");
    fs::create_directories(base / "gen");
    oldRoot = Resources::root();
    oldGen = Resources::generatedRoot();
    Resources::SetRoot((base / "data").string());
    Resources::SetGeneratedRoot((base / "gen").string());
  }
  ~ResourceRoots() override {
    Resources::SetRoot(oldRoot);
    Resources::SetGeneratedRoot(oldGen);
    fs::remove_all(base);
  }
  void Put(const fs::path& p, const std::string& text) { ASSERT_TRUE(Files::WriteAllText(p.string(), text)); }
  fs::path base;
  std::string oldRoot, oldGen;
};

TEST_F(ResourceRoots, CompiledBytesWinOverTheirReadableSource) {
  Put(base / "data" / "GameTable.json", "{\"source\":1}");
  Put(base / "gen" / "GameTable.bytes", "BIN");
  auto bytes = Resources::LoadBytes("GameTable");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "BIN");
  EXPECT_EQ(Resources::LoadText("GameTable"), "{\"source\":1}");
}

TEST_F(ResourceRoots, TextsByNameWithoutEndingAndNothingOutsideTheRoots) {
  Put(base / "data" / "MazeData" / "Maze_7.txt", "map seven");
  Put(base / "secret.txt", "outside");
  EXPECT_EQ(Resources::LoadText("MazeData/Maze_7"), "map seven");
  EXPECT_FALSE(Resources::LoadText("MazeData/Maze_8"));
  EXPECT_FALSE(Resources::LoadText("../secret"));
  EXPECT_FALSE(Resources::LoadText((base / "secret").string()));
  EXPECT_FALSE(Resources::LoadText(""));
}

TEST_F(ResourceRoots, FirstLineDropsByteOrderMarkAndLineBreak) {
  Put(base / "m.txt", "\xEF\xBB\xBF" "2_1\r\nsecond line\n");
  EXPECT_EQ(Files::ReadFirstLine((base / "m.txt").string()), "2_1");
  EXPECT_FALSE(Files::ReadFirstLine((base / "missing.txt").string()));
  EXPECT_EQ(Files::Combine("a/", "b"), "a/b");
  EXPECT_EQ(Files::Combine("a", "b"), "a/b");
}
}  // namespace

// Cloud files are replaced whole, created only once, and read only up to a limit.
TEST(DurableFiles, ReplaceCreateOnceAndReadAtMost) {
  TempDir dir;
  const std::string p = dir / "save.json";
  std::string why;
  ASSERT_TRUE(Files::WriteAllTextDurable(p, "one", &why)) << why;
  ASSERT_TRUE(Files::WriteAllTextDurable(p, "two", &why)) << why;
  EXPECT_EQ(Files::ReadAll(p), "two");
  EXPECT_FALSE(Files::CreateFileDurable(p, "three", &why));
  EXPECT_EQ(why, "the file exists");
  EXPECT_EQ(Files::ReadAll(p), "two");
  EXPECT_TRUE(Files::CreateFileDurable(dir / "new.json", "fresh", &why)) << why;
  EXPECT_EQ(Files::ListDirectory(dir.path()), (std::vector<std::string>{"new.json", "save.json"}));
  EXPECT_FALSE(Files::WriteAllTextDurable(dir / "missing/x.json", "x", &why));
  EXPECT_FALSE(why.empty());

  bool tooLarge = true;
  EXPECT_EQ(Files::ReadAllAtMost(p, 3, &tooLarge), "two");
  EXPECT_FALSE(tooLarge);
  EXPECT_FALSE(Files::ReadAllAtMost(p, 2, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_FALSE(Files::ReadAllAtMost(dir / "absent", 10, &tooLarge));
  EXPECT_FALSE(tooLarge);
}
