#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/compat.h"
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
constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

PrefsStore* g_current = nullptr;

bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool SameStored(const auto& a, const auto& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return Compat::BitCast<uint32_t>(*fa) == Compat::BitCast<uint32_t>(std::get<float>(b));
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
  return in.gcount() < static_cast<std::streamsize>(sizeof head) || std::memcmp(head, kSqliteMagic, sizeof head) != 0;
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

enum class Outcome { Ok, Fresh, Corrupt, Failed };

// Holds the store's lock file ("<path>.lock") with an exclusive advisory lock for as
// long as the store lives, so that a second program (or a second store in this one)
// on the same file gets no store. The lock goes with the process, however it ends.
// -1: another holds it (`busy` set), or the folder cannot hold the lock file (a
// read-only folder, where nothing can be written anyway).
int TakeLock(const std::string& path, bool& busy) {
  busy = false;
  const std::string lock = path + ".lock";
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    busy = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
  }
  return fd;
}

// Flushes a file to disk.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fdatasync(fd) == 0;
  ::close(fd);
  return ok;
}

// A new, empty store made whole beside `path` and renamed onto it: one flush of the
// file and one of the folder, where making it in place in WAL mode flushes about ten
// times. A crash before the rename leaves `path` as it was (absent or empty, so fresh
// again) and a stray "<path>.new", which the next creation replaces.
bool CreateFresh(const std::string& path, std::string& why) {
  const std::string tmp = path + ".new";
  for (const char* s : {"", "-wal", "-shm", "-journal"}) std::remove((tmp + s).c_str());
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    // Nothing here needs flushing: the file counts only once it is renamed.
    rc = sqlite3_exec(db,
                      "PRAGMA synchronous=OFF;"
                      "PRAGMA journal_mode=WAL;"
                      "BEGIN IMMEDIATE;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                      " value NOT NULL) WITHOUT ROWID;"
                      "PRAGMA application_id=1297764422;"
                      "PRAGMA user_version=1;"
                      "COMMIT;",
                      nullptr, nullptr, nullptr);
    static_assert(kApplicationId == 1297764422 && kFormatVersion == 1);
  }
  if (rc != SQLITE_OK) why = std::string("create: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_close_v2(db);  // the last connection: the log is folded into the file and removed
  if (rc != SQLITE_OK) {
    std::remove(tmp.c_str());
    return false;
  }
  if (!SyncFile(tmp) || std::rename(tmp.c_str(), path.c_str()) != 0) {
    why = "create: " + std::string(std::strerror(errno));
    std::remove(tmp.c_str());
    return false;
  }
  Files::SyncFolderOf(path);
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool HasContent(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0;
}

// A store file with content and no log beside it holding commits not yet folded into
// the file: the file alone is the whole store.
bool WholeOnDisk(const std::string& path) {
  std::error_code ec;
  const std::string wal = path + "-wal";
  return HasContent(path) && (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0);
}

// Such a store in a folder that cannot be written.
bool InFrozenFolder(const std::string& path) {
  return ::access(FolderOf(path).c_str(), W_OK) != 0 && WholeOnDisk(path);
}

// The store as an SQLite URI that reads the file as it is, taking no locks and making
// no files: "file:/path/prefs.db?immutable=1", the path's special characters escaped.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + "?immutable=1";
}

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
  bool asOnDisk = false;  // read the file as it lies, writing nothing (see Run)
  std::string why;        // on Corrupt or Failed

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
  // loads it; then sets the journal mode and tests that it can be written. An empty
  // database (a new file) is Fresh: the caller makes the store and opens it again.
  Outcome Run() {
    // In a folder that cannot be written (or on a full disk) SQLite cannot make the log
    // files it reads a store through; a store with no log to fold in is then read as it
    // lies on disk.
    const bool frozen = asOnDisk || InFrozenFolder(path);
    // A store is used from one thread only, so its connection takes no locks of its own
    // (NOMUTEX: every call would otherwise lock and unlock the connection's mutex).
    int rc = frozen ? sqlite3_open_v2(ImmutableUri(path).c_str(), &db,
                                      SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                    : sqlite3_open_v2(path.c_str(), &db,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first statement reads the header: "file is not a database" shows here.
    std::string appId, version;
    if (Outcome o = Query("PRAGMA application_id", &appId); o != Outcome::Ok) return o;
    if (Outcome o = Query("PRAGMA user_version", &version); o != Outcome::Ok) return o;
    if (appId == "0") {
      // No id: a new, empty database, or another program's.
      std::string tables;
      if (Outcome o = Query("SELECT count(*) FROM sqlite_master", &tables); o != Outcome::Ok) return o;
      if (tables == "0") return Outcome::Fresh;
    }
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

    if (frozen) return Outcome::Ok;  // read-only: nothing to set up for writing
    std::string mode;
    if (Outcome o = Query("PRAGMA journal_mode=WAL", &mode); o != Outcome::Ok) return o;
    if (mode != "wal")
      Debug::LogWarning("PrefsStore: " + path + ": write-ahead log unavailable, journal mode is " + mode);
    if (Outcome o = Query("PRAGMA synchronous=FULL"); o != Outcome::Ok) return o;
    return Outcome::Ok;
  }

  Outcome Load() {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr);
    // Ours by its header, but without the table or a column of it ("no such table",
    // "no such column"): as unreadable as any other damage.
    if ((rc & 0xff) == SQLITE_ERROR) {
      why = std::string("its prefs table does not fit: ") + sqlite3_errmsg(db);
      return Outcome::Corrupt;
    }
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
        e.value = Compat::BitCast<float>(static_cast<uint32_t>(n));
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
  bool busy = false;
  const int lock = TakeLock(path, busy);
  if (busy) {
    Debug::LogError("PrefsStore: " + path + " is in use by another program; only one may use it at a time");
    return nullptr;
  }
  auto unlock = [lock] {
    if (lock >= 0) ::close(lock);
  };

  bool created = false, movedAside = false;
  // Why the store could not be opened for writing, when it is read as it lies on disk.
  std::string readOnlyWhy;
  for (;;) {
    PrefsOpener op;
    op.path = path;
    op.asOnDisk = !readOnlyWhy.empty();
    Outcome outcome = Outcome::Ok;
    if (HasForeignHeader(path)) {
      outcome = Outcome::Corrupt;
      op.why = "file is not a database";
    } else {
      outcome = op.Run();
    }

    if (outcome == Outcome::Ok) {
      if (op.skipped > 0)
        Debug::LogError("PrefsStore: " + path + ": ignored " + std::to_string(op.skipped) + " malformed entries");
      std::unique_ptr<PrefsStore> store(new PrefsStore(path, op.db, lock));
      op.db = nullptr;
      store->entries_ = std::move(op.entries);
      if (store->put_ == nullptr) return nullptr;  // logged by the constructor
      const std::string fault = readOnlyWhy.empty() ? store->WriteFault() : readOnlyWhy;
      if (!fault.empty()) {
        store->saving_ = false;
        Debug::LogError("PrefsStore: " + path + " cannot be written (" + fault +
                        "); progress is kept in memory until it can be saved");
      }
      return store;
    }
    sqlite3_close_v2(op.db);
    op.db = nullptr;
    if (outcome == Outcome::Failed && readOnlyWhy.empty() && WholeOnDisk(path)) {
      // A store that is there but cannot be opened as usual: on a full disk SQLite
      // cannot make the shared-memory file it reads through. Its file alone holds
      // everything: read it as it lies, and play on from memory.
      readOnlyWhy = op.why;
      continue;
    }
    if (outcome == Outcome::Fresh && !created) {
      // Nothing in it (a new or empty file): journal files beside it describe nothing
      // either, and must not be paired with the new store.
      for (const char* s : kCompanionSuffixes) std::remove((path + s).c_str());
      created = true;
      if (CreateFresh(path, op.why)) continue;
      // No room for even an empty store (a full disk): there is nothing on disk to
      // lose, so the game starts from memory, and the store is made at the first
      // commit that can make it.
      std::unique_ptr<PrefsStore> store(new PrefsStore(path, nullptr, lock));
      store->saving_ = false;
      Debug::LogError("PrefsStore: cannot make " + path + " (" + op.why +
                      "); progress is kept in memory until it can be saved");
      return store;
    }
    if (outcome != Outcome::Corrupt || movedAside) {
      if (outcome == Outcome::Fresh) op.why = "a new store reads as empty";
      Debug::LogError("PrefsStore: cannot open " + path + " (" + op.why + "); no preferences store");
      unlock();
      return nullptr;
    }

    // Corrupt: keep the bytes under another name, start afresh.
    std::string error;
    const std::string movedTo = MoveAside(path, error);
    if (movedTo.empty()) {
      Debug::LogError("PrefsStore: " + path + " is unreadable (" + op.why + ") and " + error +
                      "; no preferences store");
      unlock();
      return nullptr;
    }
    movedAside = true;
    Debug::LogError("PrefsStore: " + path + " is unreadable (" + op.why + "); moved it to " + movedTo +
                    " and started a fresh store");
  }
}

std::string PrefsStore::DefaultPath() { return Files::Combine(Files::persistentDataPath(), "prefs.db"); }

PrefsStore::PrefsStore(std::string path, sqlite3* db, int lockFd) : path_(std::move(path)), db_(db), lockFd_(lockFd) {
  if (db_ != nullptr) Prepare(true);
}

bool PrefsStore::Prepare(bool log) {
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
      if (log) Debug::LogError("PrefsStore: " + path_ + ": cannot prepare \"" + s.sql + "\": " + sqlite3_errmsg(db_));
      Finalize();
      return false;
    }
  }
  return true;
}

void PrefsStore::Finalize() {
  for (sqlite3_stmt** s : {&begin_, &put_, &commit_, &rollback_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

PrefsStore::~PrefsStore() {
  if (!pending_.empty())
    Debug::LogError("PrefsStore: " + path_ + ": closed with " + std::to_string(pending_.size()) +
                    " uncommitted writes; they are lost");
  if (g_current == this) g_current = nullptr;
  Finalize();
  sqlite3_close_v2(db_);
  if (lockFd_ >= 0) ::close(lockFd_);  // after the database: the lock covers its last write
}

std::string PrefsStore::WriteFault() {
  if (db_ == nullptr) return "no database";
  if (sqlite3_db_readonly(db_, "main") == 1)
    return ::access(FolderOf(path_).c_str(), W_OK) != 0 ? "its folder is read-only" : "the file is read-only";
  // Takes the write lock (creating the log files as needed) and lets it go again,
  // through the statements a commit uses (prepared already).
  if (begin_ == nullptr || rollback_ == nullptr) return "cannot prepare its statements";
  const int rc = sqlite3_step(begin_);
  const std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_reset(begin_);
  if (rc != SQLITE_DONE) return why;
  sqlite3_step(rollback_);
  sqlite3_reset(rollback_);
  return "";
}

std::string PrefsStore::Reconnect() {
  if (lockFd_ < 0) {
    bool busy = false;
    lockFd_ = TakeLock(path_, busy);
    if (busy) return "in use by another program";
  }
  if (db_ != nullptr && begin_ != nullptr && sqlite3_db_readonly(db_, "main") == 0) return WriteFault();
  if (::access(FolderOf(path_).c_str(), W_OK) != 0) return "its folder is read-only";  // keep what reads
  // A connection opened on a read-only file (or read as the file lies) stays read-only,
  // and one that failed to open is no connection: open it again.
  Finalize();
  sqlite3_close_v2(db_);
  db_ = nullptr;
  if (!HasContent(path_)) {
    // Never made (no room for it when the game started): make it now.
    for (const char* s : kCompanionSuffixes) std::remove((path_ + s).c_str());
    if (std::string why; !CreateFresh(path_, why)) return why;
  }
  // SQLite makes the log files with the store file's mode: made while it was read-only,
  // they stay read-only after it is writable again.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && ::access(path_.c_str(), W_OK) == 0)
    for (const char* s : {"-wal", "-shm"})
      if (Files::Exists(path_ + s) && ::access((path_ + s).c_str(), W_OK) != 0)
        ::chmod((path_ + s).c_str(), st.st_mode & 0777);
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return why;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (!Prepare(false)) {
    // Quietly: a retry that fails is not news (the failure was said once).
    const std::string why = std::string("cannot prepare its statements: ") + sqlite3_errmsg(db_);
    return why;
  }
  return WriteFault();
}

void PrefsStore::CannotSave(const std::string& why) {
  if (!saving_) return;  // said when it began
  saving_ = false;
  Debug::LogError("PrefsStore: " + path_ + ": cannot save progress (" + why + "); " + std::to_string(pending_.size()) +
                  " writes are kept in memory until it can");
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
  if (pending_.empty() && saving_) return true;
  if (!saving_) {
    // A retry: first what kept the store from writing, quietly (it was said once).
    if (!Reconnect().empty()) return false;
  }
  const size_t writes = pending_.size();
  if (writes > 0 && !Write()) return false;
  if (!saving_) {
    saving_ = true;
    Debug::LogWarning("PrefsStore: " + path_ + ": saving works again; " + std::to_string(writes) +
                      " writes kept in memory are saved");
  }
  return true;
}

bool PrefsStore::Write() {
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
        sqlite3_bind_int64(put_, 3, Compat::BitCast<uint32_t>(*f));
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
    CannotSave("commit of " + std::to_string(pending_.size()) + " writes failed at " + failedAt + ": " + msg);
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
