// The store on one SQLite file: WAL, synchronous FULL, and group commit. Every write is a
// job for the one writer thread, which runs whatever jobs are waiting in one transaction
// (each in a savepoint of its own, so one failing job does not undo the others) and commits
// them with one sync: many clients writing at once cost one fsync per batch, not per write.
// A thread beside it wakes a committed batch's writers while the next batch runs.
// Reads run on a small pool of read connections beside it (WAL lets them). Between two
// batches, once the log has grown long enough, the writer copies it back into the database
// file (a checkpoint) with the reads held back for that moment, so the log is written from
// its start again rather than growing for as long as the server runs.
#include "server/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "server/schema.h"

namespace server {
namespace {

// A connection with its prepared statements, each prepared once and kept for its life.
struct Db {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  ~Db() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
};

// One use of a prepared statement of `db`, reset and unbound when it goes.
class Statement {
 public:
  Statement(Db& db, const std::string& sql) : db_(db.db) {
    sqlite3_stmt*& cached = db.statements[sql];
    if (cached == nullptr &&
        sqlite3_prepare_v3(db.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr) != SQLITE_OK) {
      db.statements.erase(sql);
      Throw();
    }
    stmt_ = cached;
  }
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Throw();
    return false;
  }
  void Run() {
    while (Step()) {
    }
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
    return p != nullptr ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  bool Null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

 private:
  [[noreturn]] void Throw() const { throw StoreUnavailable(std::string("sqlite: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err != nullptr ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    throw StoreUnavailable("sqlite: " + why);
  }
}

std::unique_ptr<Db> OpenConnection(const std::string& path, bool readOnly) {
  sqlite3* db = nullptr;
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw StoreUnavailable("sqlite: cannot open " + path + ": " + why);
  }
  auto out = std::make_unique<Db>();
  out->db = db;
  sqlite3_busy_timeout(db, 5000);
  Exec(db, "PRAGMA foreign_keys=ON");
  return out;
}

// Ranks of `rows` read in board order from position `offset`: ties share the rank of the
// first of them, the next score takes its position.
std::vector<ScoreRow> Ranked(Statement& q, int64_t offset, int64_t firstRank) {
  std::vector<ScoreRow> rows;
  while (q.Step()) {
    ScoreRow r;
    r.name = q.Text(0);
    r.score = q.Int(1);
    const int64_t position = offset + static_cast<int64_t>(rows.size());
    r.rank = rows.empty() ? firstRank : (r.score == rows.back().score ? rows.back().rank : position + 1);
    rows.push_back(std::move(r));
  }
  return rows;
}

const char* OrderBy(Order order) {
  return order == Order::LowestFirst ? "s.score ASC, s.player_id ASC" : "s.score DESC, s.player_id ASC";
}
const char* Better(Order order) { return order == Order::LowestFirst ? "<" : ">"; }

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(std::string path) : path_(std::move(path)) {
    writer_ = OpenConnection(path_, false);
    sqlite3* w = writer_->db;
    Exec(w, "PRAGMA journal_mode=WAL");
    Exec(w, "PRAGMA synchronous=FULL");
    // Checkpoints run on a thread of their own, not inside a batch's commit.
    Exec(w, "PRAGMA wal_autocheckpoint=0");
    Exec(w, kSchemaVersionTable);
    int64_t version = 0;
    {
      Statement q(*writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
      if (q.Step()) version = q.Int(0);
    }
    // Each migration and its version row in one transaction: a crash leaves the one before.
    for (const Migration& m : SqliteMigrations()) {
      if (m.version <= version) continue;
      Exec(w, "BEGIN IMMEDIATE");
      Exec(w, m.sql.c_str());
      Statement(*writer_, "INSERT INTO schema_version (version) VALUES (?)").Bind(1, m.version).Run();
      Exec(w, "COMMIT");
    }
    // Told the log's length after each commit, for the checkpoints between batches.
    sqlite3_wal_hook(
        w,
        [](void* self, sqlite3*, const char*, int frames) {
          static_cast<SqliteStore*>(self)->logFrames_ = frames;
          return SQLITE_OK;
        },
        this);
    waker_ = std::thread([this] { WakeLoop(); });
    thread_ = std::thread([this] { WriterLoop(); });
  }

  ~SqliteStore() override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    {
      std::lock_guard<std::mutex> lock(wakeMu_);
      wakerStopping_ = true;
    }
    wakeReady_.notify_all();
    waker_.join();
  }

  std::optional<int64_t> CreateAccount(const std::string& name, const std::string& key,
                                       const std::string& passwordHash) override {
    std::optional<int64_t> id;
    Write([&](Db& db) {
      Statement q(db,
                  "INSERT INTO accounts (name, name_key, password_hash) VALUES (?, ?, ?) "
                  "ON CONFLICT (name_key) DO NOTHING");
      q.Bind(1, name).Bind(2, key).Bind(3, passwordHash).Run();
      if (sqlite3_changes(db.db) == 1) id = sqlite3_last_insert_rowid(db.db);
    });
    return id;
  }

  std::optional<Account> FindAccount(const std::string& key) override {
    return Read([&](Db& db) -> std::optional<Account> {
      Statement q(db, "SELECT id, name, password_hash FROM accounts WHERE name_key = ?");
      q.Bind(1, key);
      if (!q.Step()) return std::nullopt;
      return Account{q.Int(0), q.Text(1), q.Text(2)};
    });
  }

  std::optional<Account> AccountById(int64_t id) override {
    return Read([&](Db& db) -> std::optional<Account> {
      Statement q(db, "SELECT id, name, password_hash FROM accounts WHERE id = ?");
      q.Bind(1, id);
      if (!q.Step()) return std::nullopt;
      return Account{q.Int(0), q.Text(1), q.Text(2)};
    });
  }

  void SetPasswordHash(int64_t id, const std::string& passwordHash) override {
    Write([&](Db& db) {
      Statement(db, "UPDATE accounts SET password_hash = ? WHERE id = ?").Bind(1, passwordHash).Bind(2, id).Run();
    });
  }

  void DeleteAccount(int64_t id) override {
    Write([&](Db& db) { Statement(db, "DELETE FROM accounts WHERE id = ?").Bind(1, id).Run(); });
  }

  void AddSession(const std::string& tokenHash, int64_t playerId, int64_t now) override {
    Write([&](Db& db) {
      Statement(db, "INSERT INTO sessions (token_hash, player_id, created, last_used) VALUES (?, ?, ?, ?)")
          .Bind(1, tokenHash)
          .Bind(2, playerId)
          .Bind(3, now)
          .Bind(4, now)
          .Run();
    });
  }

  std::optional<int64_t> SessionPlayer(const std::string& tokenHash, int64_t now, int64_t idleSeconds,
                                       int64_t touchSeconds) override {
    std::optional<std::pair<int64_t, int64_t>> found = Read([&](Db& db) -> std::optional<std::pair<int64_t, int64_t>> {
      Statement q(db, "SELECT player_id, last_used FROM sessions WHERE token_hash = ?");
      q.Bind(1, tokenHash);
      if (!q.Step()) return std::nullopt;
      return std::make_pair(q.Int(0), q.Int(1));
    });
    if (!found || now - found->second > idleSeconds) return std::nullopt;
    if (now - found->second >= touchSeconds) {
      Write([&](Db& db) {
        Statement(db, "UPDATE sessions SET last_used = ? WHERE token_hash = ?").Bind(1, now).Bind(2, tokenHash).Run();
      });
    }
    return found->first;
  }

  void DeleteSession(const std::string& tokenHash) override {
    Write([&](Db& db) { Statement(db, "DELETE FROM sessions WHERE token_hash = ?").Bind(1, tokenHash).Run(); });
  }

  void DeleteOtherSessions(int64_t playerId, const std::string& keepHash) override {
    Write([&](Db& db) {
      Statement(db, "DELETE FROM sessions WHERE player_id = ? AND token_hash <> ?")
          .Bind(1, playerId)
          .Bind(2, keepHash)
          .Run();
    });
  }

  int64_t CountFailures(const std::string& key, int64_t since) override {
    return Read([&](Db& db) {
      Statement q(db, "SELECT COUNT(*) FROM failures WHERE key = ? AND at >= ?");
      q.Bind(1, key).Bind(2, since);
      return q.Step() ? q.Int(0) : int64_t{0};
    });
  }

  void AddFailure(const std::string& key, int64_t now) override {
    Write([&](Db& db) {
      Statement(db, "INSERT INTO failures (key, at) VALUES (?, ?)").Bind(1, key).Bind(2, now).Run();
      // Old failures count for nothing: keep the table small.
      Statement(db, "DELETE FROM failures WHERE key = ? AND at < ?").Bind(1, key).Bind(2, now - 86400).Run();
    });
  }

  void ClearFailures(const std::string& key) override {
    Write([&](Db& db) { Statement(db, "DELETE FROM failures WHERE key = ?").Bind(1, key).Run(); });
  }

  std::optional<SavedGame> GetSave(int64_t playerId, const std::string& name) override {
    return Read([&](Db& db) -> std::optional<SavedGame> {
      Statement q(db, "SELECT body, version FROM saves WHERE player_id = ? AND name = ?");
      q.Bind(1, playerId).Bind(2, name);
      if (!q.Step()) return std::nullopt;
      return SavedGame{q.Text(0), q.Int(1)};
    });
  }

  PutOutcome PutSave(int64_t playerId, const std::string& name, const std::string& body,
                     std::optional<int64_t> expected) override {
    PutOutcome out;
    Write([&](Db& db) {
      if (!expected) {
        Statement(db,
                  "INSERT INTO saves (player_id, name, body, version) VALUES (?, ?, ?, 1) "
                  "ON CONFLICT (player_id, name) DO NOTHING")
            .Bind(1, playerId)
            .Bind(2, name)
            .Bind(3, body)
            .Run();
        if (sqlite3_changes(db.db) == 1) out = {PutResult::Created, 1};
        return;
      }
      Statement(db, "UPDATE saves SET body = ?, version = version + 1 WHERE player_id = ? AND name = ? AND version = ?")
          .Bind(1, body)
          .Bind(2, playerId)
          .Bind(3, name)
          .Bind(4, *expected)
          .Run();
      if (sqlite3_changes(db.db) == 1) out = {PutResult::Replaced, *expected + 1};
    });
    return out;
  }

  int ReportAchievement(int64_t playerId, const std::string& id, int progress) override {
    int kept = progress;
    Write([&](Db& db) {
      Statement(db,
                "INSERT INTO achievements (player_id, id, progress) VALUES (?, ?, ?) "
                "ON CONFLICT (player_id, id) DO UPDATE SET progress = MAX(progress, excluded.progress)")
          .Bind(1, playerId)
          .Bind(2, id)
          .Bind(3, progress)
          .Run();
      Statement q(db, "SELECT progress FROM achievements WHERE player_id = ? AND id = ?");
      q.Bind(1, playerId).Bind(2, id);
      if (q.Step()) kept = static_cast<int>(q.Int(0));
    });
    return kept;
  }

  std::vector<std::pair<std::string, int>> Achievements(int64_t playerId) override {
    return Read([&](Db& db) {
      Statement q(db, "SELECT id, progress FROM achievements WHERE player_id = ? ORDER BY id");
      q.Bind(1, playerId);
      std::vector<std::pair<std::string, int>> out;
      while (q.Step()) out.emplace_back(q.Text(0), static_cast<int>(q.Int(1)));
      return out;
    });
  }

  int64_t ReportScore(int64_t playerId, const std::string& board, int64_t score, Order order) override {
    int64_t best = score;
    Write([&](Db& db) {
      const std::string sql = std::string(
                                  "INSERT INTO scores (player_id, board, score) VALUES (?, ?, ?) "
                                  "ON CONFLICT (board, player_id) DO UPDATE SET score = ") +
                              (order == Order::LowestFirst ? "MIN" : "MAX") + "(score, excluded.score)";
      Statement(db, sql).Bind(1, playerId).Bind(2, board).Bind(3, score).Run();
      Statement q(db, "SELECT score FROM scores WHERE player_id = ? AND board = ?");
      q.Bind(1, playerId).Bind(2, board);
      if (q.Step()) best = q.Int(0);
    });
    return best;
  }

  std::optional<int64_t> Rank(int64_t playerId, const std::string& board, Order order) override {
    return Read([&](Db& db) -> std::optional<int64_t> {
      const std::string sql = std::string("SELECT COUNT(*) + 1 FROM scores s, scores me WHERE me.board = ?1 AND ") +
                              "me.player_id = ?2 AND s.board = ?1 AND s.score " + Better(order) + " me.score";
      Statement q(db, sql);
      q.Bind(1, board).Bind(2, playerId);
      Statement has(db, "SELECT 1 FROM scores WHERE board = ? AND player_id = ?");
      has.Bind(1, board).Bind(2, playerId);
      if (!has.Step() || !q.Step()) return std::nullopt;
      return q.Int(0);
    });
  }

  std::vector<ScoreRow> Top(const std::string& board, Order order, int limit) override {
    return Read([&](Db& db) {
      const std::string sql = std::string(
                                  "SELECT a.name, s.score FROM scores s JOIN accounts a ON a.id = s.player_id "
                                  "WHERE s.board = ? ORDER BY ") +
                              OrderBy(order) + " LIMIT ?";
      Statement q(db, sql);
      q.Bind(1, board).Bind(2, limit);
      return Ranked(q, 0, 1);
    });
  }

  std::vector<ScoreRow> Around(int64_t playerId, const std::string& board, Order order, int limit) override {
    const std::optional<int64_t> rank = Rank(playerId, board, order);
    if (!rank) return {};
    return Read([&](Db& db) {
      // The player's position in board order (ties broken by id, as the rows are read).
      const std::string at = std::string("SELECT COUNT(*) FROM scores s, scores me WHERE me.board = ?1 AND ") +
                             "me.player_id = ?2 AND s.board = ?1 AND (s.score " + Better(order) +
                             " me.score OR (s.score = me.score AND s.player_id < me.player_id))";
      Statement p(db, at);
      p.Bind(1, board).Bind(2, playerId);
      const int64_t position = p.Step() ? p.Int(0) : 0;
      const int64_t offset = std::max<int64_t>(0, position - limit / 2);
      const std::string sql = std::string(
                                  "SELECT a.name, s.score FROM scores s JOIN accounts a ON a.id = s.player_id "
                                  "WHERE s.board = ? ORDER BY ") +
                              OrderBy(order) + " LIMIT ? OFFSET ?";
      Statement q(db, sql);
      q.Bind(1, board).Bind(2, limit).Bind(3, offset);
      // The first row's rank: one more than the rows strictly better than its score.
      std::vector<ScoreRow> rows = Ranked(q, offset, 0);
      if (!rows.empty()) {
        const std::string first = std::string("SELECT COUNT(*) + 1 FROM scores s WHERE s.board = ? AND s.score ") +
                                  Better(order) + " ?";
        Statement f(db, first);
        f.Bind(1, board).Bind(2, rows.front().score);
        const int64_t firstRank = f.Step() ? f.Int(0) : 1;
        for (ScoreRow& r : rows) {
          if (r.rank == 0) r.rank = firstRank;
        }
      }
      return rows;
    });
  }

 private:
  // The writes gathered while the batch before ran, committed together. Each writer waits
  // on `done`; the waker wakes them all at once when the batch is durable.
  struct Batch {
    std::vector<std::function<void(Db&)>> jobs;
    std::vector<std::exception_ptr> failed;  // by job
    std::atomic<int> done{0};
  };

  // Runs `fn` on the writer thread inside the next batch; returns once it is durable.
  void Write(std::function<void(Db&)> fn) {
    std::shared_ptr<Batch> batch;
    size_t index = 0;
    {
      std::lock_guard<std::mutex> lock(mu_);
      batch = open_;
      index = batch->jobs.size();
      batch->jobs.push_back(std::move(fn));
    }
    wake_.notify_one();
    batch->done.wait(0, std::memory_order_acquire);
    if (batch->failed[index]) std::rethrow_exception(batch->failed[index]);
  }

  void WriterLoop() {
    for (;;) {
      std::shared_ptr<Batch> batch = std::make_shared<Batch>();
      {
        std::unique_lock<std::mutex> lock(mu_);
        wake_.wait(lock, [this] { return stopping_ || !open_->jobs.empty(); });
        if (open_->jobs.empty()) return;  // stopping, nothing left
        open_.swap(batch);
      }
      Commit(*batch);
      {
        std::lock_guard<std::mutex> lock(wakeMu_);
        committed_.push_back(std::move(batch));
      }
      wakeReady_.notify_one();
      // The log starts again at the commit after a checkpoint that copied all of it; one that
      // could not (a reader in another process) is tried again once the log grows as much.
      if (logFrames_ < checkpointedAt_) checkpointedAt_ = 0;
      if (logFrames_ - checkpointedAt_ >= kCheckpointFrames) {
        Checkpoint();
        checkpointedAt_ = logFrames_;
      }
    }
  }

  // Wakes the writers of each committed batch, off the writer thread: waking a hundred
  // sleeping threads takes a while, and the next batch need not wait for it.
  void WakeLoop() {
    std::unique_lock<std::mutex> lock(wakeMu_);
    for (;;) {
      wakeReady_.wait(lock, [this] { return !committed_.empty() || wakerStopping_; });
      if (committed_.empty()) return;
      std::vector<std::shared_ptr<Batch>> batches;
      batches.swap(committed_);
      lock.unlock();
      for (const std::shared_ptr<Batch>& b : batches) {
        b->done.store(1, std::memory_order_release);
        b->done.notify_all();
      }
      lock.lock();
    }
  }

  // The batch's jobs in one transaction, each in a savepoint of its own.
  void Commit(Batch& batch) {
    batch.failed.resize(batch.jobs.size());
    Db& w = *writer_;
    try {
      Statement(w, "BEGIN IMMEDIATE").Run();
      for (size_t i = 0; i < batch.jobs.size(); ++i) {
        Statement(w, "SAVEPOINT job").Run();
        try {
          batch.jobs[i](w);
          Statement(w, "RELEASE job").Run();
        } catch (...) {
          batch.failed[i] = std::current_exception();
          Statement(w, "ROLLBACK TO job").Run();
          Statement(w, "RELEASE job").Run();
        }
      }
      Statement(w, "COMMIT").Run();
    } catch (...) {
      const std::exception_ptr whole = std::current_exception();
      sqlite3_exec(w.db, "ROLLBACK", nullptr, nullptr, nullptr);
      std::fill(batch.failed.begin(), batch.failed.end(), whole);
    }
  }

  // Copies the log back into the database file between two batches, so that the next
  // commit writes the log from its start again. Reads are held back while it runs: with
  // reads always under way, their snapshots would pin the log's old frames, no checkpoint
  // would finish and the log would grow without end.
  void Checkpoint() {
    {
      std::unique_lock<std::mutex> lock(poolMu_);
      gateClosed_ = true;
      drained_.wait(lock, [this] { return reading_ == 0; });
    }
    sqlite3_wal_checkpoint_v2(writer_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> lock(poolMu_);
      gateClosed_ = false;
    }
    gateOpen_.notify_all();
  }

  // Runs `fn` on a read connection of the pool.
  template <class F>
  auto Read(F&& fn) -> decltype(fn(std::declval<Db&>())) {
    struct Reading {
      SqliteStore* self;
      Db* db = nullptr;
      ~Reading() {
        std::lock_guard<std::mutex> lock(self->poolMu_);
        if (db != nullptr) self->idle_.push_back(db);
        if (--self->reading_ == 0 && self->gateClosed_) self->drained_.notify_one();
      }
    };
    Reading r{this};
    {
      std::unique_lock<std::mutex> lock(poolMu_);
      gateOpen_.wait(lock, [this] { return !gateClosed_; });
      ++reading_;
      if (!idle_.empty()) {
        r.db = idle_.back();
        idle_.pop_back();
      }
    }
    if (r.db == nullptr) {
      std::unique_ptr<Db> fresh = OpenConnection(path_, true);
      std::lock_guard<std::mutex> lock(poolMu_);
      r.db = fresh.get();
      readers_.push_back(std::move(fresh));
    }
    return fn(*r.db);
  }

  // The log's length that starts a checkpoint: about 16 MB of pages.
  static constexpr int kCheckpointFrames = 4096;

  std::string path_;
  std::unique_ptr<Db> writer_;
  int logFrames_ = 0;       // in the log after the last commit (the writer thread's)
  int checkpointedAt_ = 0;  // the log's length at the last checkpoint since it started again
  std::mutex mu_;
  std::condition_variable wake_;
  std::shared_ptr<Batch> open_ = std::make_shared<Batch>();  // the one new writes join
  bool stopping_ = false;
  std::thread thread_;  // the writer
  std::mutex wakeMu_;
  std::condition_variable wakeReady_;
  std::vector<std::shared_ptr<Batch>> committed_;  // for the waker to wake their writers
  bool wakerStopping_ = false;
  std::thread waker_;
  std::mutex poolMu_;
  std::vector<std::unique_ptr<Db>> readers_;  // every read connection, closed at the end
  std::vector<Db*> idle_;                     // those not in use
  int reading_ = 0;                           // reads under way
  bool gateClosed_ = false;                   // no read starts while a checkpoint runs
  std::condition_variable gateOpen_, drained_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* why) {
  // Debian's library is built without lookaside memory, so every value a statement makes is
  // an allocation; counting them (the default) takes one lock that all connections share,
  // and the writer waited on it behind the readers. Nothing here reads the count. It can be
  // set only before the library starts: later it is refused and changes nothing.
  static const int uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)uncounted;
  try {
    return std::make_unique<SqliteStore>(path);
  } catch (const StoreUnavailable& e) {
    if (why != nullptr) *why = e.what();
    return nullptr;
  }
}

}  // namespace server
