#include "platform/prefs/prefs_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/files.h"
#include "platform/log.h"

namespace fs = std::filesystem;

// On disk: one row per key in a WITHOUT ROWID table,
//   prefs(key TEXT PRIMARY KEY, kind INTEGER, value)
// kind 0: value is the integer; kind 1: value is the float's 32 bit pattern as an
// unsigned integer; kind 2: value is the text. Floats are not stored as REAL because
// SQLite turns a NaN into NULL and may keep an integral REAL (such as -0.0) as an
// integer; the bit pattern comes back exactly, whatever it is.
//
// Journal: WAL with synchronous=FULL. In WAL mode every commit is atomic whatever
// happens: a torn commit fails its checksums and is ignored at the next open. The sync
// level decides what a commit that returned survives. NORMAL leaves it in the OS's
// cache: safe from an app crash or kill, but a power cut or OS crash may roll back the
// last commits (never corrupting the file). FULL also syncs the log at each commit, so
// it survives a power cut too. The cost is one sync per commit that wrote anything;
// the game writes on events (a level cleared, a switch toggled), and an empty commit
// never reaches SQLite. FULL also spreads the syncing over the commits, where NORMAL
// saves it all up for the periodic checkpoint, which then stalls the frame it lands in.
namespace {

constexpr int32_t kApplicationId = 0x4D5A5046;  // "MZPF" in the file header
constexpr int kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 50;  // another writer on our file: give up inside a frame
constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

PrefsStore* g_current = nullptr;

bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool SameStored(const auto& a, const auto& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

// A non-empty file that does not start with the SQLite header is not a database. Caught
// here, before SQLite sees it, so that SQLite does not try to recover from (and so
// rewrite or delete) journal files lying beside it.
bool HasForeignHeader(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) return false;
  std::ifstream in(path, std::ios::binary);
  char head[sizeof kSqliteMagic] = {};
  in.read(head, sizeof head);
  return in.gcount() < static_cast<std::streamsize>(sizeof head) ||
         std::memcmp(head, kSqliteMagic, sizeof head) != 0;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the store and its journal files to "<path>.corrupt-<time>[-n]" (journal
// suffixes kept, so SQLite still pairs them if someone opens the copy). Returns the new
// name of the main file, or "" with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
  const std::string stem = path + ".corrupt-" + Timestamp();
  std::string aside = stem;
  for (int n = 2;; ++n) {
    bool taken = Files::Exists(aside);
    for (const char* s : kCompanionSuffixes) taken = taken || Files::Exists(aside + s);
    if (!taken) break;
    aside = stem + "-" + std::to_string(n);
  }
  std::error_code ec;
  if (Files::Exists(path)) {
    fs::rename(path, aside, ec);
    if (ec) {
      error = "cannot rename it to " + aside + ": " + ec.message();
      return "";
    }
  }
  for (const char* s : kCompanionSuffixes) {
    if (!Files::Exists(path + s)) continue;
    fs::rename(path + s, aside + s, ec);
    if (ec) {
      error = "cannot rename " + path + s + ": " + ec.message();
      return "";
    }
  }
  return aside;
}

enum class Outcome { Ok, Corrupt, Failed };

// A prepared statement, finalised on scope exit.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

}  // namespace

// Opening, kept out of the class so the header stays free of it.
struct PrefsOpener {
  std::string path;
  sqlite3* db = nullptr;
  PrefsStore::Map entries;
  int skipped = 0;
  std::string why;  // on Corrupt or Failed

  ~PrefsOpener() { sqlite3_close_v2(db); }

  Outcome Fail(int rc, const std::string& what) {
    why = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return IsCorruption(rc) ? Outcome::Corrupt : Outcome::Failed;
  }

  // Runs a statement that returns at most one row; `row` gets the first column as text.
  Outcome Query(const char* sql, std::string* row = nullptr) {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, sql);
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
      if (row) {
        const unsigned char* t = sqlite3_column_text(st.s, 0);
        *row = t ? reinterpret_cast<const char*>(t) : "";
      }
      rc = sqlite3_step(st.s);
      while (rc == SQLITE_ROW) rc = sqlite3_step(st.s);
    }
    if (rc != SQLITE_DONE) return Fail(rc, sql);
    return Outcome::Ok;
  }

  // Reads (without writing anything to the file) whether it is one of our stores, and
  // loads it; then sets the journal mode and creates the table if the file was new.
  Outcome Run() {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first statement reads the header: "file is not a database" shows here.
    std::string appId, version, tables;
    if (Outcome o = Query("PRAGMA application_id", &appId); o != Outcome::Ok) return o;
    if (Outcome o = Query("PRAGMA user_version", &version); o != Outcome::Ok) return o;
    if (Outcome o = Query("SELECT count(*) FROM sqlite_master", &tables); o != Outcome::Ok) return o;

    const bool fresh = appId == "0" && tables == "0";
    if (!fresh) {
      if (appId != std::to_string(kApplicationId)) {
        why = "it is a database but not a preferences store";
        return Outcome::Corrupt;
      }
      if (version != std::to_string(kFormatVersion)) {
        why = "unknown store format " + version;
        return Outcome::Corrupt;
      }
      std::string check;
      if (Outcome o = Query("PRAGMA quick_check(1)", &check); o != Outcome::Ok) return o;
      if (check != "ok") {
        why = "integrity check: " + check;
        return Outcome::Corrupt;
      }
      if (Outcome o = Load(); o != Outcome::Ok) return o;
    }

    std::string mode;
    if (Outcome o = Query("PRAGMA journal_mode=WAL", &mode); o != Outcome::Ok) return o;
    if (mode != "wal")
      Debug::LogWarning("PrefsStore: " + path + ": write-ahead log unavailable, journal mode is " + mode);
    if (Outcome o = Query("PRAGMA synchronous=FULL"); o != Outcome::Ok) return o;

    if (fresh) {
      // Created in one transaction: a crash here leaves an empty file, which is fresh again.
      rc = sqlite3_exec(db,
                        "BEGIN IMMEDIATE;"
                        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                        " value NOT NULL) WITHOUT ROWID;"
                        "PRAGMA application_id=1297764422;"
                        "PRAGMA user_version=1;"
                        "COMMIT;",
                        nullptr, nullptr, nullptr);
      static_assert(kApplicationId == 1297764422 && kFormatVersion == 1);
      if (rc != SQLITE_OK) {
        Outcome o = Fail(rc, "create");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return o;
      }
    }
    return Outcome::Ok;
  }

  Outcome Load() {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "load");
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT) {
        ++skipped;
        continue;
      }
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
      const int64_t kind = sqlite3_column_int64(st.s, 1);
      const int type = sqlite3_column_type(st.s, 2);
      const int64_t n = type == SQLITE_INTEGER ? sqlite3_column_int64(st.s, 2) : 0;
      PrefsStore::Entry e;
      if (kind == 0 && type == SQLITE_INTEGER && n >= std::numeric_limits<int32_t>::min() &&
          n <= std::numeric_limits<int32_t>::max()) {
        e.value = static_cast<int32_t>(n);
      } else if (kind == 1 && type == SQLITE_INTEGER && n >= 0 && n <= 0xFFFFFFFFll) {
        e.value = std::bit_cast<float>(static_cast<uint32_t>(n));
      } else if (kind == 2 && type == SQLITE_TEXT) {
        const unsigned char* t = sqlite3_column_text(st.s, 2);
        e.value = std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st.s, 2)));
      } else {
        ++skipped;
        continue;
      }
      entries.emplace(std::move(key), std::move(e));
    }
    if (rc != SQLITE_DONE) return Fail(rc, "load");
    return Outcome::Ok;
  }
};

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  if (!folder.empty() && !Files::CreateDirectories(folder)) {
    Debug::LogError("PrefsStore: cannot create the folder " + folder + "; no preferences store");
    return nullptr;
  }

  std::string movedTo;
  for (int attempt = 0; attempt < 2; ++attempt) {
    PrefsOpener op;
    op.path = path;
    Outcome outcome = Outcome::Ok;
    if (HasForeignHeader(path)) {
      outcome = Outcome::Corrupt;
      op.why = "file is not a database";
    } else {
      outcome = op.Run();
    }

    if (outcome == Outcome::Ok) {
      if (op.skipped > 0)
        Debug::LogError("PrefsStore: " + path + ": ignored " + std::to_string(op.skipped) +
                        " malformed entries");
      std::unique_ptr<PrefsStore> store(new PrefsStore(path, op.db));
      op.db = nullptr;
      store->entries_ = std::move(op.entries);
      if (store->put_ == nullptr) return nullptr;  // logged by the constructor
      return store;
    }
    if (outcome == Outcome::Failed || attempt > 0) {
      Debug::LogError("PrefsStore: cannot open " + path + " (" + op.why + "); no preferences store");
      return nullptr;
    }

    // Corrupt: close it, keep the bytes under another name, start afresh.
    sqlite3_close_v2(op.db);
    op.db = nullptr;
    std::string error;
    movedTo = MoveAside(path, error);
    if (movedTo.empty()) {
      Debug::LogError("PrefsStore: " + path + " is unreadable (" + op.why + ") and " + error +
                      "; no preferences store");
      return nullptr;
    }
    Debug::LogError("PrefsStore: " + path + " is unreadable (" + op.why + "); moved it to " + movedTo +
                    " and started a fresh store");
  }
  return nullptr;
}

std::string PrefsStore::DefaultPath() { return Files::Combine(Files::persistentDataPath(), "prefs.db"); }

PrefsStore::PrefsStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {
  const struct {
    sqlite3_stmt** out;
    const char* sql;
  } stmts[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&put_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& s : stmts) {
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.out, nullptr) != SQLITE_OK) {
      Debug::LogError("PrefsStore: " + path_ + ": cannot prepare \"" + s.sql + "\": " + sqlite3_errmsg(db_));
      sqlite3_finalize(put_);
      put_ = nullptr;
      return;
    }
  }
}

PrefsStore::~PrefsStore() {
  if (!pending_.empty())
    Debug::LogWarning("PrefsStore: " + path_ + ": closed with " + std::to_string(pending_.size()) +
                      " uncommitted writes; they are lost");
  if (g_current == this) g_current = nullptr;
  for (sqlite3_stmt* s : {begin_, put_, commit_, rollback_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

const PrefsStore::Entry* PrefsStore::Find(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

bool PrefsStore::HasKey(const std::string& key) const { return Find(key) != nullptr; }

int32_t PrefsStore::GetInt(const std::string& key, int32_t def) const {
  const Entry* e = Find(key);
  const int32_t* v = e ? std::get_if<int32_t>(&e->value) : nullptr;
  return v ? *v : def;
}

float PrefsStore::GetFloat(const std::string& key, float def) const {
  const Entry* e = Find(key);
  const float* v = e ? std::get_if<float>(&e->value) : nullptr;
  return v ? *v : def;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& def) const {
  const Entry* e = Find(key);
  const std::string* v = e ? std::get_if<std::string>(&e->value) : nullptr;
  return v ? *v : def;
}

void PrefsStore::SetInt(const std::string& key, int32_t v) { Set(key, v); }
void PrefsStore::SetFloat(const std::string& key, float v) { Set(key, v); }
void PrefsStore::SetString(const std::string& key, const std::string& v) { Set(key, v); }

void PrefsStore::Set(const std::string& key, Value v) {
  auto [it, inserted] = entries_.try_emplace(key);
  Entry& e = it->second;
  // Not pending means memory matches the disk, so the same value needs no write.
  if (!inserted && !e.pending && SameStored(e.value, v)) return;
  e.value = std::move(v);
  if (!e.pending) {
    e.pending = true;
    pending_.push_back(&*it);
  }
}

bool PrefsStore::Commit() {
  if (pending_.empty()) return true;

  const char* failedAt = "begin";
  int rc = sqlite3_step(begin_);
  sqlite3_reset(begin_);
  if (rc == SQLITE_DONE) {
    failedAt = "write";
    for (const auto* kv : pending_) {
      const std::string& key = kv->first;
      const Value& value = kv->second.value;
      sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(put_, 2, static_cast<int>(value.index()));
      if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int64(put_, 3, *i);
      } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int64(put_, 3, std::bit_cast<uint32_t>(*f));
      } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
      rc = sqlite3_step(put_);
      sqlite3_reset(put_);
      if (rc != SQLITE_DONE) break;
    }
    if (rc == SQLITE_DONE) {
      failedAt = "commit";
      rc = sqlite3_step(commit_);
      sqlite3_reset(commit_);
    }
  }
  sqlite3_clear_bindings(put_);  // the bound texts belong to the entries

  if (rc != SQLITE_DONE) {
    const std::string msg = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
    Debug::LogError("PrefsStore: " + path_ + ": commit of " + std::to_string(pending_.size()) +
                    " writes failed at " + failedAt + " (" + msg + "); kept for the next commit");
    return false;
  }
  for (auto* kv : pending_) kv->second.pending = false;
  pending_.clear();
  return true;
}

PrefsStore* PrefsStore::current() { return g_current; }
void PrefsStore::SetCurrent(PrefsStore* store) { g_current = store; }

bool PrefsStore::ParseBoolText(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  constexpr std::string_view kTrue = "true";
  if (text.size() != kTrue.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kTrue[i]) return false;
  }
  return true;
}

bool PrefsStore::GetBool(const std::string& key, bool def) const {
  if (!HasKey(key)) return def;
  return ParseBoolText(GetString(key, ""));
}
