/*
 * Exercises a key-value store of integers, floats and texts through its public calls, and beside
 * them through raw SQLite connections that read or disturb the same file. Each test works in its
 * own scratch folder, so no state on disk passes between tests. The usual path is open, write to
 * memory, commit, destroy the store, then open the file again and compare what came back. The
 * store has to be destroyed before that second open, because a file already held by a live store
 * is refused. Log capture runs beside these steps, as the messages and how often they appear are
 * part of what is checked.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "testing/temp_dir.h"

namespace {

using namespace std::string_literals;

// Floats are compared by their bits because == cannot do it: it calls -0.0 and 0.0 equal, and a
// NaN unequal to itself.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The integer `key` holds on disk, read beside a live store (which a second store may
// not open); none when the key is not there.
std::optional<int64_t> OnDisk(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  // Stays empty when the file does not open, when the statement cannot be prepared (SQLite's calls
  // then return an error on the null statement) and when no row matches, so an empty result alone
  // does not tell these apart.
  std::optional<int64_t> value;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    // The length is passed so that a key with a zero byte inside is bound whole. SQLITE_STATIC
    // makes SQLite use the caller's bytes without a copy, which holds because the statement is
    // finalized before key can go away.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  // Runs after a failed open too, since SQLite usually hands back a handle even then; closing a
  // null one does nothing.
  sqlite3_close(db);
  return value;
}

// Every case writes to a fresh store, then its check runs twice: on the live store
// (memory) and on a reopened one after Commit (what came back from disk).
struct KindCase {
  const char* name;
  std::function<void(PrefsStore&)> write;
  // Takes the store as const and must hold no matter how often it runs, since the same check
  // serves both the live and the reopened store.
  std::function<void(const PrefsStore&)> check;
};

// Pasted into a statement between quotes, this key would end the text and drop the table; it does
// no harm only when it is bound as a value.
const std::string kSqlKey = "k'); DROP TABLE prefs; --";
// Holds both kinds of quote and each form of SQLite parameter (?1, :a, @b, $c), so a key that
// became part of the SQL text would show up as a syntax error or an unbound parameter.
const std::string kQuotedKey = "say \"hi\" 'there' ?1 :a @b $c";

std::vector<KindCase> KindCases() {
  return {
      {"absent key reads the default", [](PrefsStore&) {},
       [](const PrefsStore& s) {
         EXPECT_FALSE(s.HasKey("Hint"));
         EXPECT_EQ(s.GetInt("Hint", 7), 7);
         EXPECT_EQ(s.GetInt("Hint"), 0);
         EXPECT_EQ(s.GetFloat("Hint", 1.5f), 1.5f);
         EXPECT_EQ(s.GetString("Hint", "d"), "d");
         EXPECT_EQ(s.GetString("Hint"), "");
       }},
      {"integer read as another kind reads the default", [](PrefsStore& s) { s.SetInt("n", 5); },
       [](const PrefsStore& s) {
         // The default passed for the matching kind differs from the stored value, so a read that
         // wrongly fell back to it would give 9 instead of 5.
         EXPECT_EQ(s.GetInt("n", 9), 5);
         EXPECT_EQ(s.GetFloat("n", 2.0f), 2.0f);
         EXPECT_EQ(s.GetString("n", "d"), "d");
       }},
      {"float read as another kind reads the default", [](PrefsStore& s) { s.SetFloat("f", 3.0f); },
       [](const PrefsStore& s) {
         EXPECT_EQ(s.GetInt("f", 9), 9);
         EXPECT_EQ(s.GetString("f", "d"), "d");
         EXPECT_EQ(s.GetFloat("f", 1.0f), 3.0f);
       }},
      {"numeric text is not parsed", [](PrefsStore& s) { s.SetString("t", "12"); },
       [](const PrefsStore& s) {
         EXPECT_EQ(s.GetInt("t", -1), -1);
         EXPECT_EQ(s.GetFloat("t", -1.0f), -1.0f);
         EXPECT_EQ(s.GetString("t"), "12");
       }},
      {"overwrite changes the kind",
       [](PrefsStore& s) {
         // Three keys go round the kinds: a from integer to text, b from text to float, c from
         // float to integer. Only the last write may remain, so reading by the earlier kind has to
         // give the default.
         s.SetInt("a", 1);
         s.SetString("a", "x");
         s.SetString("b", "x");
         s.SetFloat("b", 0.5f);
         s.SetFloat("c", 0.5f);
         s.SetInt("c", 4);
       },
       [](const PrefsStore& s) {
         EXPECT_EQ(s.GetInt("a", -1), -1);
         EXPECT_EQ(s.GetString("a"), "x");
         EXPECT_EQ(s.GetString("b", "d"), "d");
         EXPECT_EQ(s.GetFloat("b"), 0.5f);
         EXPECT_EQ(s.GetFloat("c", -1.0f), -1.0f);
         EXPECT_EQ(s.GetInt("c"), 4);
       }},
      {"keys are case-sensitive",
       [](PrefsStore& s) {
         s.SetInt("Hint", 5);
         s.SetInt("hint", 1);
       },
       [](const PrefsStore& s) {
         EXPECT_EQ(s.GetInt("Hint"), 5);
         EXPECT_EQ(s.GetInt("hint"), 1);
         EXPECT_FALSE(s.HasKey("HINT"));
       }},
      {"integer extremes",
       [](PrefsStore& s) {
         s.SetInt("min", std::numeric_limits<int32_t>::min());
         s.SetInt("max", std::numeric_limits<int32_t>::max());
         s.SetInt("neg", -1);
       },
       [](const PrefsStore& s) {
         EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int32_t>::min());
         EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int32_t>::max());
         EXPECT_EQ(s.GetInt("neg"), -1);
       }},
      {"floats come back bit for bit",
       [](PrefsStore& s) {
         // Each value is stored under "f" plus its index, and the check finds its expected bits by
         // the same index, so the two lists must be changed together and keep one order.
         const float values[] = {0.1f,
                                 -0.0f,
                                 0.0f,
                                 3.4e38f,
                                 -std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 -1.0e-40f,
                                 std::numeric_limits<float>::infinity(),
                                 16777217.0f,
                                 80.0f,
                                 std::bit_cast<float>(0x7FC01234u),   // quiet NaN with a payload
                                 std::bit_cast<float>(0xFF800001u)};  // signalling NaN
         for (size_t i = 0; i < std::size(values); ++i) s.SetFloat("f" + std::to_string(i), values[i]);
       },
       [](const PrefsStore& s) {
         // Some bits are written out by hand: -0.0f has only the sign bit, 0x80000000, the
         // smallest denormal is 1, and infinity is 0x7F800000. 16777217 is 2^24 + 1, which a float
         // cannot hold; the literal is already rounded to 16777216 before it is stored, and both
         // lists round it alike.
         const uint32_t want[] = {Bits(0.1f),  0x80000000u,     0u,          Bits(3.4e38f),     0xFF7FFFFFu,
                                  1u,          Bits(-1.0e-40f), 0x7F800000u, Bits(16777217.0f), Bits(80.0f),
                                  0x7FC01234u, 0xFF800001u};
         // 42.0f is not among the expected values, so a missing key or one of another kind fails
         // here instead of passing by chance.
         for (size_t i = 0; i < std::size(want); ++i)
           EXPECT_EQ(Bits(s.GetFloat("f" + std::to_string(i), 42.0f)), want[i]) << "f" << i;
       }},
      {"empty key and empty, unicode and binary texts",
       [](PrefsStore& s) {
         s.SetString("", "under the empty key");
         s.SetString("empty", "");
         s.SetString("uni", "Größe ✓ 迷路 🐟");
         // The s suffix makes std::string literals that keep their full length; as plain C strings
         // they would end at the zero byte, leaving the key "nul" and the text "a". The 0xff byte
         // is not valid UTF-8, so the text has to come back as raw bytes.
         s.SetString("nul\0key"s, "a\0b\xff"s);
         s.SetInt("nul", 3);  // a prefix of the key above, not the same key
       },
       [](const PrefsStore& s) {
         EXPECT_EQ(s.GetString(""), "under the empty key");
         // An empty text is a stored value, not an absent key: HasKey is true and the default "d"
         // is not used.
         EXPECT_TRUE(s.HasKey("empty"));
         EXPECT_EQ(s.GetString("empty", "d"), "");
         EXPECT_EQ(s.GetString("uni"), "Größe ✓ 迷路 🐟");
         EXPECT_EQ(s.GetString("nul\0key"s), "a\0b\xff"s);
         EXPECT_EQ(s.GetInt("nul"), 3);
       }},
      {"keys and texts that look like SQL are stored literally",
       [](PrefsStore& s) {
         // An ordinary row beside the hostile ones: if either the key or the text ran as SQL, this
         // one would be lost.
         s.SetInt("victim", 1);
         s.SetString(kSqlKey, "'); DELETE FROM prefs; --");
         s.SetInt(kQuotedKey, 2);
       },
       [](const PrefsStore& s) {
         EXPECT_EQ(s.GetInt("victim"), 1);
         EXPECT_EQ(s.GetString(kSqlKey), "'); DELETE FROM prefs; --");
         EXPECT_EQ(s.GetInt(kQuotedKey), 2);
       }},
      {"a long text", [](PrefsStore& s) { s.SetString("save", std::string(200000, 'x') + "end"); },
       [](const PrefsStore& s) { EXPECT_EQ(s.GetString("save"), std::string(200000, 'x') + "end"); }},
  };
}

TEST(PrefsStore, KindsAndDefaultsInMemoryAndAfterReopen) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "prefs.db";
    // Declared before the stores, so it also catches what the first one logs while closing.
    LogCapture log;
    {
      // The inner block destroys this store before the file is opened again; without it the second
      // open would be refused and give null.
      auto store = PrefsStore::Open(path);
      ASSERT_NE(store, nullptr);
      c.write(*store);
      {
        SCOPED_TRACE("live store");
        c.check(*store);
      }
      ASSERT_TRUE(store->Commit());
    }
    auto reopened = PrefsStore::Open(path);
    ASSERT_NE(reopened, nullptr);
    {
      SCOPED_TRACE("reopened store");
      c.check(*reopened);
    }
    // Any message at all fails the case, since ordinary values must be written, closed and read
    // back in silence. The streamed text is evaluated only on failure, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  }
}

TEST(PrefsStore, WritesReachTheDiskOnlyAtCommit) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  auto store = PrefsStore::Open(path);
  ASSERT_NE(store, nullptr);
  store->SetInt("Hint", 5);
  store->SetString("Sfx", "True");
  // Two different keys were written, hence two pending writes.
  EXPECT_EQ(store->PendingCount(), 2u);
  EXPECT_EQ(store->GetInt("Hint"), 5);  // served from memory before the commit

  // Looks at the file through a separate read-only connection, because GetInt on the live store
  // would answer 5 from memory and prove nothing about the disk.
  EXPECT_FALSE(OnDisk(path, "Hint"));
  ASSERT_TRUE(store->Commit());
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_EQ(OnDisk(path, "Hint"), 5);

  // Writes dropped with the store never arrive, and closing says so.
  store->SetInt("Hint", 4);
  {
    LogCapture log;
    // Destroying the store does not commit: the 4 is dropped with an error, and the reopened file
    // below still gives the 5 of the last commit.
    store.reset();
    EXPECT_TRUE(log.Contains("1 uncommitted", LogLevel::Error));
  }
  EXPECT_EQ(PrefsStore::Open(path)->GetInt("Hint"), 5);
}

TEST(PrefsStore, PendingSetHoldsOnlyRealChanges) {
  struct Case {
    const char* name;
    std::function<void(PrefsStore&)> committed;  // on disk before
    std::function<void(PrefsStore&)> then;
    // The count expected after the second step alone, as the commit between the two steps has
    // emptied the pending set.
    size_t pending;
  };
  // Sameness goes by kind and bits, not by numeric value: integer 1 and float 1.0 differ, -0 and
  // +0 differ, while a NaN with the same bits is no change although it compares unequal to itself.
  const Case cases[] = {
      {"same integer again", [](PrefsStore& s) { s.SetInt("k", 3); }, [](PrefsStore& s) { s.SetInt("k", 3); }, 0},
      {"same text again", [](PrefsStore& s) { s.SetString("k", "True"); },
       [](PrefsStore& s) { s.SetString("k", "True"); }, 0},
      {"other value", [](PrefsStore& s) { s.SetInt("k", 3); }, [](PrefsStore& s) { s.SetInt("k", 4); }, 1},
      {"same number, other kind", [](PrefsStore& s) { s.SetInt("k", 1); }, [](PrefsStore& s) { s.SetFloat("k", 1.0f); },
       1},
      {"-0 over +0 is a change", [](PrefsStore& s) { s.SetFloat("k", 0.0f); },
       [](PrefsStore& s) { s.SetFloat("k", -0.0f); }, 1},
      {"same NaN again", [](PrefsStore& s) { s.SetFloat("k", std::bit_cast<float>(0x7FC00001u)); },
       [](PrefsStore& s) { s.SetFloat("k", std::bit_cast<float>(0x7FC00001u)); }, 0},
      {"one key written many times counts once", [](PrefsStore&) {},
       [](PrefsStore& s) {
         // The count is of keys, not of calls: 101 writes, the last of another kind, leave one
         // pending entry.
         for (int i = 0; i < 100; ++i) s.SetInt("k", i);
         s.SetString("k", "last");
       },
       1},
      {"changed then changed back is still written", [](PrefsStore& s) { s.SetInt("k", 3); },
       [](PrefsStore& s) {
         // Disk holds 3, memory goes to 4 and back to 3. The key stays pending although it matches
         // the disk again, so the count is 1, not 0.
         s.SetInt("k", 4);
         s.SetInt("k", 3);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto store = PrefsStore::Open(dir / "prefs.db");
    ASSERT_NE(store, nullptr);
    c.committed(*store);
    ASSERT_TRUE(store->Commit());
    c.then(*store);
    EXPECT_EQ(store->PendingCount(), c.pending);
    ASSERT_TRUE(store->Commit());
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_TRUE(store->Commit());  // nothing pending: still fine
  }
}

TEST(PrefsStore, FailedCommitKeepsEverythingForTheRetry) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  auto store = PrefsStore::Open(path);
  ASSERT_NE(store, nullptr);
  store->SetInt("Maze_1", 0);
  ASSERT_TRUE(store->Commit());

  // Another connection holding the write lock makes our commit fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without a write of its own; a plain BEGIN would
  // wait for the first statement and leave the store's commit free to succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store->SetInt("Maze_1", 3);
  store->SetInt("Maze_2", 0);
  store->SetFloat("TimeModeBest", 12.5f);
  LogCapture log;
  EXPECT_FALSE(store->Commit());
  EXPECT_TRUE(log.Contains("cannot save progress (commit of 3 writes failed", LogLevel::Error));
  EXPECT_FALSE(store->saving());
  // A failed commit removes nothing from the pending set: the same three keys are still waiting,
  // and reads still give their new values.
  EXPECT_EQ(store->PendingCount(), 3u);
  EXPECT_EQ(store->GetInt("Maze_1"), 3);
  // A fourth key joins the three that failed, which is why the message after recovery speaks of 4
  // writes.
  store->SetInt("Hint", 5);  // more writes pile on while it cannot commit
  for (int retry = 0; retry < 5; ++retry) EXPECT_FALSE(store->Commit());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);  // said once, not at every retry

  // Releases the write lock; the next commit then succeeds on the same store, with no need to open
  // it again.
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store->Commit());
  EXPECT_TRUE(store->saving());
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_TRUE(log.Contains("saving works again; 4 writes kept in memory are saved", LogLevel::Warning));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  store.reset();

  auto reopened = PrefsStore::Open(path);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("Maze_1"), 3);
  // The default -1 tells a stored 0 from a key that was lost; GetInt without a default would give
  // 0 for both.
  EXPECT_EQ(reopened->GetInt("Maze_2", -1), 0);
  EXPECT_EQ(reopened->GetFloat("TimeModeBest"), 12.5f);
  EXPECT_EQ(reopened->GetInt("Hint"), 5);
}

TEST(PrefsStore, CurrentNeverDangles) {
  TempDir dir;
  auto a = PrefsStore::Open(dir / "a.db");
  auto b = PrefsStore::Open(dir / "b.db");
  ASSERT_TRUE(a && b);
  PrefsStore::SetCurrent(a.get());
  // Destroying a store that is not the current one must leave the current pointer alone;
  // destroying the current one, below, must clear it to null.
  b.reset();
  EXPECT_EQ(PrefsStore::current(), a.get());
  a.reset();
  EXPECT_EQ(PrefsStore::current(), nullptr);
}

TEST(PrefsStore, OpenMakesTheFolderAndDefaultPathIsInTheDataFolder) {
  TempDir dir;
  // The data path is shared by the whole process, so it is put back as soon as DefaultPath has
  // been read, before any check could leave the test early.
  const std::string saved = Files::persistentDataPath();
  Files::SetPersistentDataPath(dir / "player/data");
  const std::string path = PrefsStore::DefaultPath();
  Files::SetPersistentDataPath(saved);
  EXPECT_EQ(path, dir / "player/data/prefs.db");

  // Neither player nor player/data exists yet, so opening has to create both levels before it can
  // make the file.
  auto store = PrefsStore::Open(path);
  ASSERT_NE(store, nullptr);
  store->SetInt("Install", 1);
  EXPECT_TRUE(store->Commit());
  EXPECT_TRUE(Files::Exists(path));
}

TEST(PrefsStore, OpenFailsLoudlyWhenNoStoreCanBeMade) {
  TempDir dir;
  WriteBytes(dir / "file", "a plain file where a folder should be");
  LogCapture log;
  // A plain file stands where the path needs a folder, so the open fails before there is any
  // database to speak of.
  EXPECT_EQ(PrefsStore::Open(dir / "file/prefs.db"), nullptr);
  EXPECT_TRUE(log.Contains("cannot create the folder", LogLevel::Error));

  // Cleared so that the next search can only match what the second open logs.
  log.Clear();
  // Here the parent folder is fine, but the store's own path is taken by a folder, which SQLite
  // cannot open as a database.
  std::filesystem::create_directory(dir / "folder.db");
  EXPECT_EQ(PrefsStore::Open(dir / "folder.db"), nullptr);
  EXPECT_TRUE(log.Contains("cannot open", LogLevel::Error));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.db"));  // not moved aside
}

TEST(PrefsStore, MalformedRowsAreSkippedAndTheRestKept) {
  TempDir dir;
  const std::string path = dir / "prefs.db";
  {
    auto store = PrefsStore::Open(path);
    ASSERT_NE(store, nullptr);
    store->SetInt("good", 7);
    ASSERT_TRUE(store->Commit());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Each row breaks the format in its own way: an unknown kind 7, text under kind 0, an integer of
  // 2^32 that does not fit 32 bits, negative float bits under kind 1, and a number under kind 2.
  // They go in through raw SQL because the store's typed setters offer no way to write them.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES('bad kind', 7, 1),"
                         "('int as text', 0, 'x'), ('too big', 0, 4294967296),"
                         "('float bits negative', 1, -1), ('text as int', 2, 5)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // This connection is closed before the store opens, so that it cannot get in the way of that
  // open.
  sqlite3_close(db);

  LogCapture log;
  auto store = PrefsStore::Open(path);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(log.Contains("ignored 5 malformed entries", LogLevel::Error));
  EXPECT_EQ(store->GetInt("good"), 7);
  EXPECT_FALSE(store->HasKey("too big"));
  EXPECT_FALSE(store->HasKey("text as int"));
  // Writing such a key replaces the bad row.
  store->SetInt("too big", 1);
  ASSERT_TRUE(store->Commit());
  store.reset();
  log.Clear();
  // Skipped rows are left in the file, not deleted: of the five, only "too big" was overwritten,
  // so the next open still counts four.
  EXPECT_EQ(PrefsStore::Open(path)->GetInt("too big"), 1);
  EXPECT_TRUE(log.Contains("ignored 4 malformed entries", LogLevel::Error));
}

}  // namespace

// Boolean settings: an absent key gives the default, a stored text is parsed (any
// text but a true in some letter case reads false, including one the game never writes).
TEST(PrefsStore, BooleanSettingsReadFromTheirText) {
  TempDir dir;
  auto store = PrefsStore::Open(dir / "b.db");
  ASSERT_TRUE(store);
  // The two absent keys are read with opposite defaults, so an answer fixed at true or at false
  // would fail one of them.
  EXPECT_TRUE(store->GetBool("Sfx", true));
  EXPECT_FALSE(store->GetBool("NoAds", false));
  store->SetString("Sfx", " false ");
  // From here on each default is the opposite of the expected answer, so falling back to it
  // instead of parsing the stored text would fail.
  EXPECT_FALSE(store->GetBool("Sfx", true));
  store->SetString("Sfx", "TRUE");
  EXPECT_TRUE(store->GetBool("Sfx", false));
  store->SetString("Sfx", "on");
  EXPECT_FALSE(store->GetBool("Sfx", true));
  store->SetInt("Sfx", 1);  // another kind: the text read gives "", which is false
  EXPECT_FALSE(store->GetBool("Sfx", true));
}
