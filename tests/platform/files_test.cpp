#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "testing/bounded_child.h"
#include "testing/other_user.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;

struct ResourceRoots : ::testing::Test {
  // The process id in the folder name keeps test processes running at the same time apart. The old
  // roots must be read before the new ones are set, or the destructor would restore the scratch
  // paths.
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
  // A failed ASSERT_TRUE returns from Put only; the calling test is marked failed but runs on.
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
  // The same name still gives the JSON as text: the compiled file takes precedence for LoadBytes,
  // not for LoadText.
  EXPECT_EQ(Resources::LoadText("GameTable"), "{\"source\":1}");
}

TEST_F(ResourceRoots, TextsByNameWithoutEndingAndNothingOutsideTheRoots) {
  Put(base / "data" / "MazeData" / "Maze_7.txt", "map seven");
  // This file lies in the parent of both roots, so "../secret" plus ".txt" would name a file that
  // exists. The refusals below are therefore about its place, not its absence.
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
    // Only the end is compared, because the message begins with the scratch folder's path, which
    // differs from run to run.
    EXPECT_TRUE(why.ends_with(c.why)) << why;
    // Without this, the text left by LoadText could satisfy the check on LoadBytes.
    why.clear();
    EXPECT_FALSE(Resources::LoadBytes(c.resource, &why));
    EXPECT_TRUE(why.ends_with(c.why)) << why;
  }
  std::string why;
  EXPECT_FALSE(Files::ReadAll((maps / "Maze_7.txt").string(), &why));
  // Files::ReadAll gives the bare reason; the resource loaders' messages also carry the path.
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
  // Mode none stops even the owner from reading, but not root, hence the switch to a plain user
  // below.
  fs::permissions(base / "data" / "MazeData" / "Maze_7.txt", fs::perms::none);
  fs::permissions(base, fs::perms::all);  // the plain user must reach it
  // Starts at a value that is not success, so a status that was never filled in fails the final
  // check.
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
  // The exact list also shows that the replacing writes and the refused creation left no extra
  // files behind.
  EXPECT_EQ(Files::ListDirectory(dir.path()), (std::vector<std::string>{"new.json", "save.json"}));
  EXPECT_FALSE(Files::WriteAllTextDurable(dir / "missing/x.json", "x", &why));
  EXPECT_FALSE(why.empty());

  // Set to the opposite of the expected result, so the check proves that the call writes the flag.
  // "two" is 3 bytes: a limit of 3 still reads it, a limit of 2 does not.
  bool tooLarge = true;
  EXPECT_EQ(Files::ReadAllAtMost(p, 3, &tooLarge), "two");
  EXPECT_FALSE(tooLarge);
  EXPECT_FALSE(Files::ReadAllAtMost(p, 2, &tooLarge));
  EXPECT_TRUE(tooLarge);
  // The flag is still true from the call before; an absent file must reset it, so that a caller
  // can tell "missing" from "too large".
  EXPECT_FALSE(Files::ReadAllAtMost(dir / "absent", 10, &tooLarge));
  EXPECT_FALSE(tooLarge);
}

// Files from outside (a shared cloud folder) are read only when they are plain files,
// and never past their limit: a pipe, a device or a folder put in a file's place is
// refused without being read, so it can neither stall the reader nor feed it forever.
TEST(OutsideFiles, OnlyPlainFilesAreReadAndNeverPastTheLimit) {
  TempDir dir;
  WriteBytes(dir / "plain", "abc");
  WriteBytes(dir / "large", std::string(11, 'x'));
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "device").c_str()), 0);
  fs::create_directory(dir / "folder");
  const struct {
    const char* name;
    std::optional<std::string> read;
    bool tooLarge;
    const char* why;
  } cases[] = {
      {"plain", "abc", false, ""},
      {"large", std::nullopt, true, "is larger than 10 bytes"},
      {"pipe", std::nullopt, false, "is not a plain file (a pipe, a device or a socket)"},
      {"device", std::nullopt, false, "is not a plain file (a pipe, a device or a socket)"},
      {"folder", std::nullopt, false, "is a folder, not a file"},
      {"absent", std::nullopt, false, "no such file"},
  };
  // In a child: a reader that opens the pipe waits for a writer that never comes.
  const int status = InChildWithin(10, [&] {
    int failed = 0;
    for (const auto& c : cases) {
      bool tooLarge = !c.tooLarge;
      std::string why;
      const auto read = Files::ReadAllAtMost(dir / c.name, 10, &tooLarge, &why);
      if (read != c.read || tooLarge != c.tooLarge || why != c.why) {
        std::fprintf(stderr, "%s: read %s, tooLarge %d, why \"%s\"\n", c.name, read ? read->c_str() : "(none)",
                     tooLarge, why.c_str());
        failed = 1;
      }
    }
    return failed;
  });
  EXPECT_EQ(status, 0) << (status == 128 + SIGALRM ? "a read hung" : "a case failed (see above)");
  // A file named on the command line may be a pipe or a device on purpose.
  EXPECT_EQ(Files::ReadStreamAtMost("/dev/null", 10), "");
}

// A save's lock is held by one holder at a time, in one program as between programs,
// and a lock file that is not a plain file is refused.
TEST(FileLocks, OneHolderAtATime) {
  TempDir dir;
  const std::string path = dir / "saves.lock";
  std::string why;
  auto first = Files::FileLock::Acquire(path, 0, &why);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_EQ(Files::FileLock::Acquire(path, 20, &why), nullptr);
  EXPECT_EQ(why, "another program holds the lock");
  EXPECT_EQ(InChildWithin(20, [&] { return Files::FileLock::Acquire(path, 0) == nullptr ? 0 : 1; }), 0)
      << "another program took it";
  first.reset();
  EXPECT_NE(Files::FileLock::Acquire(path, 0, &why), nullptr) << why;
  ASSERT_EQ(mkfifo((dir / "pipe.lock").c_str(), 0644), 0);
  EXPECT_EQ(Files::FileLock::Acquire(dir / "pipe.lock", 0, &why), nullptr);
  EXPECT_EQ(why, "the lock file is not a plain file");
}

// What killed durable writes leave behind is known by its name, and only that goes.
TEST(DurableFiles, TemporariesOfKilledWritesAreRemovedAndNothingElse) {
  TempDir dir;
  for (const char* name : {"a.json", "a.json.tmp-Ab12Cd", "b.json.tmp-XXXXXX", "a.json.tmp-1234", "a.json.tmp-12345!",
                           "a.json.tmp", "notes.txt"})
    WriteBytes(dir / name, "x");
  fs::create_directory(dir / "c.json.tmp-abcdef");
  EXPECT_TRUE(Files::IsDurableTemporary("a.json.tmp-Ab12Cd"));
  EXPECT_FALSE(Files::IsDurableTemporary(".tmp-Ab12Cd"));
  EXPECT_EQ(Files::RemoveDurableTemporaries(dir.path()), 2);
  EXPECT_EQ(Files::ListDirectory(dir.path()),
            (std::vector<std::string>{"a.json", "a.json.tmp", "a.json.tmp-1234", "a.json.tmp-12345!",
                                      "c.json.tmp-abcdef", "notes.txt"}));
  // A write made now leaves none of its own.
  std::string why;
  ASSERT_TRUE(Files::WriteAllTextDurable(dir / "a.json", "y", &why)) << why;
  EXPECT_EQ(Files::RemoveDurableTemporaries(dir.path()), 0);
}

TEST(DurableFiles, MoveAsideTakesTheFirstFreeName) {
  TempDir dir;
  std::string why;
  for (const char* aside : {"acct.json.damaged-1", "acct.json.damaged-2"}) {
    WriteBytes(dir / "acct.json", aside);
    EXPECT_EQ(Files::MoveAside(dir / "acct.json", "damaged", &why), dir / aside) << why;
    EXPECT_EQ(Files::ReadAll(dir / aside), aside);
  }
  EXPECT_FALSE(Files::Exists(dir / "acct.json"));
  EXPECT_EQ(Files::MoveAside(dir / "acct.json", "damaged", &why), "");
  EXPECT_FALSE(why.empty());
}
