#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "testing/other_user.h"
#include "testing/temp_dir.h"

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

// What is wrong with a file that cannot be read is said, not taken for an absent one;
// a pipe is never opened (it would stall the reader until someone writes to it).
TEST_F(ResourceRoots, UnreadableFilesSayWhatIsWrong) {
  const fs::path maps = base / "data" / "MazeData";
  fs::create_directory(maps / "Maze_7.txt");
  ASSERT_EQ(mkfifo((maps / "Maze_8.txt").c_str(), 0644), 0);
  const struct {
    std::string resource;
    const char* why;
  } cases[] = {
      {"MazeData/Maze_7", "/data/MazeData/Maze_7.txt is a folder, not a file"},
      {"MazeData/Maze_8", "/data/MazeData/Maze_8.txt is not a plain file (a pipe, a device or a socket)"},
      {"MazeData/Maze_9", "no such resource"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resource);
    std::string why;
    EXPECT_FALSE(Resources::LoadText(c.resource, &why));
    EXPECT_TRUE(why.ends_with(c.why)) << why;
    why.clear();
    EXPECT_FALSE(Resources::LoadBytes(c.resource, &why));
    EXPECT_TRUE(why.ends_with(c.why)) << why;
  }
  std::string why;
  EXPECT_FALSE(Files::ReadAll((maps / "Maze_7.txt").string(), &why));
  EXPECT_EQ(why, "is a folder, not a file");
  EXPECT_FALSE(Files::ReadAll((maps / "none.txt").string(), &why));
  EXPECT_EQ(why, "no such file");
  // A plain file under another of the names wins over the folder.
  fs::create_directory(maps / "Maze_10");
  Put(maps / "Maze_10.txt", "map ten");
  EXPECT_EQ(Resources::LoadText("MazeData/Maze_10"), "map ten");
  EXPECT_EQ(Resources::FindText("MazeData/Maze_10"), (maps / "Maze_10.txt").string());
}

TEST_F(ResourceRoots, AFileWithoutReadPermissionSaysSo) {
  Put(base / "data" / "MazeData" / "Maze_7.txt", "map seven");
  fs::permissions(base / "data" / "MazeData" / "Maze_7.txt", fs::perms::none);
  fs::permissions(base, fs::perms::all);  // the plain user must reach it
  int status = -1;
  const bool ran = AsPlainUser(
      [] {
        std::string why;
        if (Resources::LoadText("MazeData/Maze_7", &why)) return 1;
        std::fprintf(stderr, "why: %s\n", why.c_str());
        return why.ends_with("/data/MazeData/Maze_7.txt cannot be read (Permission denied)") ? 0 : 1;
      },
      status);
  if (!ran) GTEST_SKIP() << "no user without root's power over file modes: the unreadable case is not tried";
  EXPECT_EQ(status, 0);
}

// A resource folder must hold the maps; what is wrong with one that cannot is said.
TEST_F(ResourceRoots, AResourceFolderHoldsTheMaps) {
  Put(base / "file", "not a folder");
  fs::create_directories(base / "nomaps");
  fs::create_directories(base / "mapsfile");
  Put(base / "mapsfile" / "MazeData", "not a folder");
  const struct {
    fs::path folder;
    const char* why;  // empty: taken
  } cases[] = {
      {base / "data", ""},
      {base / "data/", ""},
      {base / "no" / "such" / "folder", "no such folder"},
      {base / "file", "is not a folder"},
      {base / "nomaps", "holds no MazeData folder of maze maps"},
      {base / "mapsfile", "holds no MazeData folder of maze maps"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(Resources::IsResourceFolder(c.folder.string(), &why), *c.why == '\0') << c.folder;
    EXPECT_EQ(why, c.why) << c.folder;
  }
}

TEST_F(ResourceRoots, FirstLineDropsByteOrderMarkAndLineBreak) {
  Put(base / "m.txt",
      "\xEF\xBB\xBF"
      "2_1\r\nsecond line\n");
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
