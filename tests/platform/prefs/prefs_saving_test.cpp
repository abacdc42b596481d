// A store that cannot save: a read-only file, a disk that fills, a second program on
// the same file. The game runs on from memory, hears of it once, and saves again once
// it can; a second store on one file is refused.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "testing/file_size_limit.h"
#include "testing/other_user.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(PrefsSaving, ASecondStoreOnTheSameFileIsRefused) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  auto first = PrefsStore::Open(path);
  ASSERT_NE(first, nullptr);
  first->SetInt("Hint", 5);
  ASSERT_TRUE(first->Commit());
  {
    LogCapture log;
    EXPECT_EQ(PrefsStore::Open(path), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(path + " is in use by another program", LogLevel::Error));
    // Another file in the same folder is another store.
    EXPECT_NE(PrefsStore::Open(dir / "other.db"), nullptr);
  }
  first.reset();  // the lock goes with the store
  auto second = PrefsStore::Open(path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetInt("Hint"), 5);
}

// A full disk in the middle of play: the failure is said once; the writes wait in memory,
// later commits fail quietly, and the first one after space is back saves them all.
TEST(PrefsSaving, ADiskThatFillsKeepsTheWritesForWhenItCanSave) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  auto store = PrefsStore::Open(path);
  ASSERT_NE(store, nullptr);
  store->SetInt("Maze_1", 1);
  ASSERT_TRUE(store->Commit());
  LogCapture log;
  {
    FileSizeLimit full(64 * 1024);
    store->SetString("save", std::string(300000, 's'));
    store->SetInt("Maze_1", 3);
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->saving());
    for (int frame = 0; frame < 50; ++frame) {
      store->SetInt("Hint", frame);
      EXPECT_FALSE(store->Commit());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("cannot save progress", LogLevel::Error));
    EXPECT_EQ(store->GetInt("Maze_1"), 3);  // the game plays on from memory
  }
  EXPECT_TRUE(store->Commit());
  EXPECT_TRUE(store->saving());
  EXPECT_TRUE(log.Contains("saving works again; 3 writes", LogLevel::Warning));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  store.reset();
  auto reopened = PrefsStore::Open(path);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("Maze_1"), 3);
  EXPECT_EQ(reopened->GetInt("Hint"), 49);
  EXPECT_EQ(reopened->GetString("save").size(), 300000u);
}

// A disk already full when the game starts: a store there is read as its file lies (SQLite
// has no room for the shared-memory file it reads through), one that cannot even be made
// starts empty in memory. Either plays on, hears of it once, and saves (making the new
// store) at the first commit after room is back.
TEST(PrefsSaving, ADiskFullAtTheStartPlaysOnAndSavesOnceThereIsRoom) {
  const struct {
    const char* what;
    bool made;  // the store exists from an earlier run
    const char* says;
  } cases[] = {
      {"an existing store", true, " cannot be written ("},
      {"a new store", false, "cannot make "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "prefs.db";
    if (c.made) {
      auto store = PrefsStore::Open(path);
      ASSERT_NE(store, nullptr);
      store->SetInt("Maze_1", 2);
      ASSERT_TRUE(store->Commit());
    }
    LogCapture log;
    std::unique_ptr<PrefsStore> store;
    {
      // No file may grow past 16 KiB: less than SQLite's 32 KiB shared-memory file, and
      // less than a new store's first write to its log.
      FileSizeLimit full(16 * 1024);
      store = PrefsStore::Open(path);
      ASSERT_NE(store, nullptr);
      EXPECT_FALSE(store->saving());
      EXPECT_EQ(log.Count(LogLevel::Error), 1);
      EXPECT_TRUE(log.Contains(c.says, LogLevel::Error)) << log.lines().front().text;
      EXPECT_EQ(store->GetInt("Maze_1", -9), c.made ? 2 : -9);
      store->SetInt("Maze_1", 3);
      store->SetInt("Install", 1);
      for (int retry = 0; retry < 20; ++retry) EXPECT_FALSE(store->Commit());
      EXPECT_EQ(log.Count(LogLevel::Error), 1);
      EXPECT_EQ(store->GetInt("Maze_1"), 3);  // the game plays on from memory
    }
    EXPECT_TRUE(store->Commit());
    EXPECT_TRUE(store->saving());
    EXPECT_TRUE(log.Contains("saving works again; 2 writes", LogLevel::Warning));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    store->SetInt("Hint", 5);  // and every frame after
    EXPECT_TRUE(store->Commit());
    store.reset();
    auto reopened = PrefsStore::Open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("Maze_1"), 3);
    EXPECT_EQ(reopened->GetInt("Install"), 1);
    EXPECT_EQ(reopened->GetInt("Hint"), 5);
  }
}

// A read-only store file, or a store in a read-only folder: found out when it opens,
// not at the first commit; read as usual; saved once it can be written again.
TEST(PrefsSaving, AStoreThatCannotBeWrittenOpensNotSavingAndSavesOnceItCan) {
  const struct {
    const char* what;
    bool folder;  // the folder is read-only, else the file
    const char* why;
  } cases[] = {
      {"read-only file", false, "(the file is read-only)"},
      {"read-only folder", true, "(its folder is read-only)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir / "prefs.db";
    {
      auto store = PrefsStore::Open(path);
      ASSERT_NE(store, nullptr);
      store->SetInt("Maze_1", 2);
      ASSERT_TRUE(store->Commit());
    }
    if (test_user::IsRoot()) {
      if (const passwd* nobody = getpwnam("nobody")) {
        ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        for (const auto& e : fs::directory_iterator(dir.path()))
          ASSERT_EQ(chown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      }
    }
    const std::string locked = c.folder ? dir.path() : path;
    ASSERT_EQ(chmod(dir.path().c_str(), c.folder ? 0555 : 0777), 0);
    ASSERT_EQ(chmod(path.c_str(), c.folder ? 0644 : 0444), 0);
    int status = -1;
    const bool ran = AsPlainUser(
        [&] {
          {
            LogCapture log;
            auto store = PrefsStore::Open(path);
            if (store == nullptr) return 2;
            EXPECT_FALSE(store->saving());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(path + " cannot be written " + c.why, LogLevel::Error)) << log.lines()[0].text;
            EXPECT_EQ(store->GetInt("Maze_1"), 2);
            store->SetInt("Maze_1", 3);
            for (int retry = 0; retry < 20; ++retry) EXPECT_FALSE(store->Commit());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);

            EXPECT_EQ(chmod(locked.c_str(), c.folder ? 0755 : 0644), 0);
            EXPECT_TRUE(store->Commit());
            EXPECT_TRUE(store->saving());
            EXPECT_TRUE(log.Contains("saving works again; 1 writes", LogLevel::Warning));
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
          }
          auto reopened = PrefsStore::Open(path);
          EXPECT_TRUE(reopened && reopened->GetInt("Maze_1") == 3);
          return ::testing::Test::HasFailure() ? 1 : 0;
        },
        status);
    chmod(dir.path().c_str(), 0755);  // so that the scratch folder can go
    if (!ran) GTEST_SKIP() << "no user without root's power over file modes: the read-only store is not tried";
    EXPECT_EQ(status, 0) << "the plain user's part failed (its output is above)";
  }
}

// A new store is made whole and renamed into place; what a crash during that leaves
// (a half-made "<path>.new", log files of an empty database) is cleared without a word.
TEST(PrefsSaving, ANewStoreIsMadeWholeOverWhatACrashLeft) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  WriteBytes(path + ".new", "half a store");
  WriteBytes(path + "-journal", "");
  LogCapture log;
  auto store = PrefsStore::Open(path);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_TRUE(store->saving());
  EXPECT_FALSE(fs::exists(path + ".new"));
  EXPECT_FALSE(fs::exists(path + "-journal"));
  store->SetInt("Install", 1);
  ASSERT_TRUE(store->Commit());
  store.reset();

  // Made by hand, it reads as one of ours: the header, the table, WAL mode.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto one = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::string v = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    return v;
  };
  EXPECT_EQ(one("PRAGMA application_id"), "1297764422");
  EXPECT_EQ(one("PRAGMA user_version"), "1");
  EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(one("SELECT value FROM prefs WHERE key = 'Install'"), "1");
  sqlite3_close(db);
}

}  // namespace
