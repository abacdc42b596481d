// The player's persistent key-value preferences: 32-bit integers, 32-bit floats and
// texts by case-sensitive text key. Everything the game keeps across runs lives here.
//
// The whole store is read into memory when it is opened; reads never touch the disk.
// Writes change memory at once and are remembered as pending; Commit() puts every
// pending write on disk in one SQLite transaction, so after a crash the store holds
// either all of a commit or none of it. The game commits at the end of each frame,
// at focus loss, when the app goes to the background and at quit. Nothing is ever
// deleted.
//
// When the store cannot save (a read-only file, a full disk), the game runs on from
// memory: saving() turns false, one error line says so, and the writes stay pending
// until a later Commit() works, which says so too. The store is held with a lock
// for its whole life: a second store on the same file, in this program or another,
// is refused.
//
// Single-threaded, like the rest of the game.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class PrefsStore {
 public:
  // Opens (creating as needed, with its folder) the store at `path`. Never fails silently:
  // a file that is not a database, not one of our stores (another program's, or ours
  // without its table or a column of it) or is corrupt is moved aside (with its
  // -wal/-shm/-journal files) to a name beside it, an error line is logged, and a fresh
  // store starts there. A new store is made whole beside `path` and renamed onto it.
  // A store that opens but cannot be written opens with saving() false (one error
  // line). So does one on a full disk: a store there is read as its file lies (SQLite
  // cannot make the files it reads through), and one that cannot even be made starts
  // empty in memory and is made at the first commit that can. Returns null, with an
  // error line, only when no store can be had at `path` at all (the folder cannot be
  // made, the file cannot be read, or another store holds it: the lock file
  // "<path>.lock").
  static std::unique_ptr<PrefsStore> Open(const std::string& path);
  static std::string DefaultPath();  // Files::persistentDataPath() + "/prefs.db"

  ~PrefsStore();  // drops uncommitted writes, with an error line if there were any
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  const std::string& path() const { return path_; }

  bool HasKey(const std::string& key) const;
  // Each returns `def` when the key is absent or holds another kind.
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;  // bit-exact (NaN payloads, -0)
  std::string GetString(const std::string& key, const std::string& def = "") const;
  // Boolean settings are the texts "True" and "False": letter case and white space
  // around are ignored, and any other text reads as false.
  static bool ParseBoolText(std::string_view text);
  // The boolean setting `key`: `def` when absent, else its text parsed as above.
  bool GetBool(const std::string& key, bool def) const;
  // Create or overwrite; the kind may change. Writing the value (and kind) a key already
  // holds on disk adds nothing to the pending set.
  void SetInt(const std::string& key, int32_t v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);

  // Writes everything set since the last commit in ONE transaction. On failure keeps
  // the pending writes for a retry and returns false; the first failure logs an error
  // line and makes saving() false, later ones are quiet. While not saving, each call
  // retries (opening the file again if it was read-only); the one that works logs so
  // and makes saving() true. With nothing pending and saving it returns true at once
  // without touching the database.
  bool Commit();
  size_t PendingCount() const { return pending_.size(); }
  // False while the store cannot save: from a failed commit (or an open that found the
  // file cannot be written) until a commit works again.
  bool saving() const { return saving_; }

  // The store the game uses; set by the app, by tests for their own. Cleared when that
  // store is destroyed (never dangles).
  static PrefsStore* current();
  static void SetCurrent(PrefsStore* store);

 private:
  // The stored kind is the variant's index: 0 integer, 1 float, 2 text (also on disk).
  using Value = std::variant<int32_t, float, std::string>;
  struct Entry {
    Value value;
    bool pending = false;
  };
  using Map = std::unordered_map<std::string, Entry>;

  PrefsStore(std::string path, sqlite3* db, int lockFd);
  bool Prepare(bool log);  // `log`: say in an error line what could not be prepared
  void Finalize();
  // Why the connection cannot write ("" when it can): read-only, or the write lock
  // cannot be taken.
  std::string WriteFault();
  // Makes the store able to write again where it can (the lock, a read-only
  // connection opened again); "" when it now can.
  std::string Reconnect();
  bool Write();
  void CannotSave(const std::string& why);
  void Set(const std::string& key, Value v);
  const Entry* Find(const std::string& key) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  int lockFd_ = -1;  // the lock file, held while the store lives
  bool saving_ = true;
  Map entries_;
  // Entries with writes not yet on disk, in the order first written. Map nodes never
  // move and are never erased, so the pointers stay valid.
  std::vector<Map::value_type*> pending_;

  friend struct PrefsOpener;
};
