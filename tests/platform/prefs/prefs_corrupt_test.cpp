// Opening a store over a file that is not one: the file is kept aside, never lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The standard fixes mt19937's output for a given seed, so equal arguments give equal bytes; a
// test can build the same content again to compare with.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// The bytes of a real, cleanly closed store with `n` level keys.
std::string RealStoreBytes(const TempDir& dir, int n) {
  const std::string path = dir / "real.db";
  {
    auto store = PrefsStore::Open(path);
    for (int i = 1; i <= n; ++i) store->SetInt("Maze_" + std::to_string(i), -1);
    store->SetString("Sfx", "True");
    store->Commit();
  }
  // Read only after the block above has destroyed the store, so that its file is closed. Removing
  // it leaves the folder to the test's own store.
  std::string bytes = ReadBytes(path);
  fs::remove(path);
  return bytes;
}

// SQLite keeps its header numbers big-endian: 00 00 10 00 reads as 4096. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended over the higher bits.
uint32_t BigEndian32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// A store whose rows all read fine but whose list of free pages is garbage: only an
// integrity check finds it, and the next commit would have built on it.
std::string BrokenFreeListBytes(const TempDir& dir) {
  const std::string path = dir / "freelist.db";
  {
    auto store = PrefsStore::Open(path);
    store->SetString("save", std::string(200000, 'x'));  // overflow pages...
    store->SetInt("Maze_1", 2);
    // The long value has to be committed on its own first: only pages already in the file can end
    // up on the free list when the short value replaces it.
    store->Commit();
    store->SetString("save", "short");  // ...freed here
    store->Commit();
  }
  std::string bytes = ReadBytes(path);
  fs::remove(path);
  const uint32_t pageSize = BigEndian32(bytes, 16) >> 16;  // 2 bytes at offset 16
  // Offset 32 of the header holds the number of the first free-list page, 0 if there is none.
  // Pages count from 1, so with 4096-byte pages page 5 starts at 4 * 4096 = 16384.
  const uint32_t trunk = BigEndian32(bytes, 32);
  if (trunk == 0) return "";  // no free pages: the fixture did not do its job
  bytes.replace((trunk - 1) * pageSize, pageSize, std::string(pageSize, '\xff'));
  return bytes;
}

// A sound SQLite database, so reading it raises no error; only its contents show that it is not a
// store. "Maze_1" appears as data here and must not turn up as a key.
std::string ForeignDatabaseBytes(const TempDir& dir) {
  const std::string path = dir / "foreign.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE scores(name TEXT, best REAL); INSERT INTO scores VALUES('Maze_1', 3)", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadBytes(path);
  fs::remove(path);
  return bytes;
}

// A database with our application id and format, made by hand: `sql` gives it its
// tables (not the ones a store has).
std::string OursByHeaderBytes(const TempDir& dir, const char* sql) {
  const std::string path = dir / "ours.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA application_id=1297764422; PRAGMA user_version=1;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadBytes(path);
  fs::remove(path);
  return bytes;
}

// Files named "<store>.corrupt-..." in the folder that are not journal files.
std::vector<std::string> AsideFiles(const std::string& dir, const std::string& store) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(store + ".corrupt-", 0) != 0) continue;
    // Journal files moved along with a store carry its new name plus a suffix; leaving them out
    // makes one entry stand for one moved store.
    if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
    found.push_back(e.path().string());
  }
  return found;
}

struct CorruptCase {
  const char* name;
  // A function rather than ready bytes, as some cases must build a database in the test's own
  // folder first.
  std::function<std::string(const TempDir&)> bytes;
  std::map<std::string, std::string> companions;  // suffix -> bytes
};

TEST(PrefsStoreCorrupt, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  // 3000 keys take over 25000 bytes in names alone, so cutting at 20000 surely loses rows. The
  // overwritten page keeps its first 100 bytes, the database header, so that file still starts
  // like a proper database and the damage shows only further in.
  const CorruptCase cases[] = {
      {"random bytes",
       [](const TempDir&) { return RandomBytes(8192, 1); },
       {{"-wal", RandomBytes(4096, 2)}, {"-shm", RandomBytes(32768, 3)}, {"-journal", RandomBytes(600, 4)}}},
      {"a text file",
       [](const TempDir&) { return std::string("Maze_1=3\nHint=5\nSfx=True\n"); },
       {{"-journal", "not a journal either\n"}}},
      {"shorter than a database header", [](const TempDir&) { return std::string("SQLite for"); }, {}},
      {"truncated store", [](const TempDir& d) { return RealStoreBytes(d, 3000).substr(0, 20000); }, {}},
      {"store with its first page overwritten",
       [](const TempDir& d) { return RealStoreBytes(d, 3000).replace(100, 3900, RandomBytes(3900, 5)); },
       {}},
      {"store with a broken free-page list", BrokenFreeListBytes, {}},
      {"another program's database", [](const TempDir& d) { return ForeignDatabaseBytes(d); }, {}},
      {"ours by its header, without the prefs table",
       [](const TempDir& d) { return OursByHeaderBytes(d, "CREATE TABLE foo(x)"); },
       {}},
      {"ours by its header, the prefs table without its kind column",
       [](const TempDir& d) {
         return OursByHeaderBytes(d,
                                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                                  "INSERT INTO prefs VALUES('Maze_1', 3)");
       },
       {}},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "prefs.db";
    const std::string original = c.bytes(dir);
    // Also catches a fixture that failed, such as BrokenFreeListBytes finding no free page.
    ASSERT_FALSE(original.empty());
    WriteBytes(path, original);
    for (const auto& [suffix, bytes] : c.companions) WriteBytes(path + suffix, bytes);

    // Begins after the files are built, since building some of them opens a store as well; the
    // count below is then for this Open alone.
    LogCapture log;
    auto store = PrefsStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(path + " is unreadable", LogLevel::Error));

    const auto aside = AsideFiles(dir.path(), "prefs.db");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.Contains("moved it to " + aside[0], LogLevel::Error));
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "moved-aside file changed";
    for (const auto& [suffix, bytes] : c.companions) {
      SCOPED_TRACE(suffix);
      // SQLite pairs a journal with its database by name. One left behind would sit next to the
      // fresh store and could be taken for its own.
      ASSERT_TRUE(fs::exists(aside[0] + suffix));
      EXPECT_TRUE(ReadBytes(aside[0] + suffix) == bytes) << "moved-aside journal file changed";
    }

    // A fresh, working store in its place.
    EXPECT_FALSE(store->HasKey("Maze_1"));
    EXPECT_FALSE(store->HasKey("Sfx"));
    store->SetInt("Maze_1", 0);
    ASSERT_TRUE(store->Commit());
    // Closes the store so that the next Open reads the file from disk; clearing the log then drops
    // the earlier error, and any line found later belongs to the reopening.
    store.reset();
    log.Clear();
    auto reopened = PrefsStore::Open(path);
    ASSERT_NE(reopened, nullptr);
    // The fallback is -1, so a 0 can only come from the stored value.
    EXPECT_EQ(reopened->GetInt("Maze_1", -1), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(AsideFiles(dir.path(), "prefs.db").size(), 1u);
  }
}

// Each round overwrites the fresh store left by the one before. Names made from the time alone
// would collide here, and a later copy would replace an earlier one.
TEST(PrefsStoreCorrupt, RepeatedCorruptionKeepsEveryCopy) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  LogCapture log;
  for (unsigned i = 0; i < 3; ++i) {  // all within the same second
    WriteBytes(path, RandomBytes(1000, i));
    // The store is destroyed at the end of this statement, so its file is closed before the next
    // round writes over it.
    ASSERT_NE(PrefsStore::Open(path), nullptr);
  }
  const auto aside = AsideFiles(dir.path(), "prefs.db");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& f : aside) contents.push_back(ReadBytes(f));
  // The folder is listed in no particular order, so each content is searched for rather than
  // compared by position; exactly one match means that none was lost or doubled.
  for (unsigned i = 0; i < 3; ++i)
    EXPECT_EQ(std::count(contents.begin(), contents.end(), RandomBytes(1000, i)), 1) << "copy " << i;
}

// SQLite itself treats a file of zero bytes as an empty database. There is nothing in it to keep,
// so it is neither logged nor moved, unlike the ten bytes of "SQLite for" above.
TEST(PrefsStoreCorrupt, EmptyFileIsANewStoreNotACorruptOne) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  WriteBytes(path, "");
  LogCapture log;
  auto store = PrefsStore::Open(path);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(AsideFiles(dir.path(), "prefs.db").empty());
  store->SetInt("Install", 1);
  EXPECT_TRUE(store->Commit());
}

}  // namespace
