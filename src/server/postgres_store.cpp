// The store on PostgreSQL through libpq: a pool of connections, one per request in flight,
// every statement with its values as parameters (never in the SQL text), each write its own
// transaction. A connection that broke is reset once; a database that cannot be reached is
// StoreUnavailable, so the server answers 503 until it is back.
#include "server/postgres_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/schema.h"

namespace server {
namespace {

// One result, cleared when it goes.
class Result {
 public:
  // Takes ownership of the result, so nobody else may clear it.
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int rows() const { return PQntuples(r_); }
  // The length comes from libpq rather than from a closing NUL, so a body with zero bytes in it
  // survives. An SQL NULL reads as an empty string.
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
  }
  // Needs the column as decimal text; std::stoll throws on anything that does not start with a
  // number, an empty string included.
  int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }

 private:
  PGresult* r_;
};

// A statement's parameters, all sent as text but `binary` ones (bytea) as raw bytes.
struct Params {
  // The two vectors grow together, one entry for each parameter, and the order of appending is the
  // numbering: the first value is $1.
  std::vector<std::string> values;
  std::vector<int> binary;
  Params& operator<<(int64_t v) {
    values.push_back(std::to_string(v));
    binary.push_back(0);
    return *this;
  }
  Params& operator<<(const std::string& v) {
    values.push_back(v);
    binary.push_back(0);
    return *this;
  }
  // Format 1 tells libpq to send the bytes by their length, so zero bytes and backslashes need no
  // bytea escaping.
  Params& Bytes(const std::string& v) {
    values.push_back(v);
    binary.push_back(1);
    return *this;
  }
};

// Requests may call this concurrently: each statement borrows a connection of its own, and the
// pool is the shared state, under mu_. Races between requests are settled inside single SQL
// statements (ON CONFLICT, the version test), so such a decision must not be split into a read and
// a later write.
class PostgresStore final : public Store {
 public:
  // Brings the schema up to date before the store can be used. It calls Run on one held connection
  // instead of Exec, because the advisory lock and the open transaction both belong to a single
  // database session.
  explicit PostgresStore(std::string url) : url_(std::move(url)) {
    Connection c(*this);
    Result lock(Run(c.get(), "SELECT pg_advisory_lock(8787)", {}));  // one server migrates at a time
    try {
      Result table(Run(c.get(), kSchemaVersionTable, {}));
      // An empty table reads as version 0. With 2 recorded, migrations 1 and 2 are skipped below
      // and 3 runs.
      Result v(Run(c.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_version", {}));
      const int64_t version = v.Int(0, 0);
      for (const Migration& m : PostgresMigrations()) {
        if (m.version <= version) continue;
        Result begin(Run(c.get(), "BEGIN", {}));
        Result migrate(Run(c.get(), m.sql.c_str(), {}));
        // Recorded in the same transaction as the migration, so the schema and its version number
        // change together or not at all.
        Result mark(Run(c.get(), "INSERT INTO schema_version (version) VALUES ($1)", Params() << m.version));
        Result commit(Run(c.get(), "COMMIT", {}));
      }
    } catch (...) {
      // Plain PQexec, since Run could throw here and hide the first error. The rollback comes
      // first because a failed transaction refuses other commands until it ends; the unlock
      // matters because this connection may go back to the pool still alive.
      PQclear(PQexec(c.get().conn, "ROLLBACK"));
      PQclear(PQexec(c.get().conn, "SELECT pg_advisory_unlock(8787)"));
      throw;
    }
    Result unlock(Run(c.get(), "SELECT pg_advisory_unlock(8787)", {}));
  }

  ~PostgresStore() override = default;

  std::optional<int64_t> CreateAccount(const std::string& name, const std::string& key,
                                       const std::string& passwordHash) override {
    Result r(Exec(
        "INSERT INTO accounts (name, name_key, password_hash) VALUES ($1, $2, $3) ON CONFLICT (name_key) DO NOTHING "
        "RETURNING id",
        Params() << name << key << passwordHash));
    // DO NOTHING returns no row, so an empty result means the key is already taken.
    if (r.rows() == 0) return std::nullopt;
    return r.Int(0, 0);
  }

  std::optional<Account> FindAccount(const std::string& key) override {
    Result r(Exec("SELECT id, name, password_hash FROM accounts WHERE name_key = $1", Params() << key));
    if (r.rows() == 0) return std::nullopt;
    return Account{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
  }

  std::optional<Account> AccountById(int64_t id) override {
    Result r(Exec("SELECT id, name, password_hash FROM accounts WHERE id = $1", Params() << id));
    if (r.rows() == 0) return std::nullopt;
    return Account{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
  }

  void SetPasswordHash(int64_t id, const std::string& passwordHash) override {
    Result r(Exec("UPDATE accounts SET password_hash = $1 WHERE id = $2", Params() << passwordHash << id));
  }

  void DeleteAccount(int64_t id) override { Result r(Exec("DELETE FROM accounts WHERE id = $1", Params() << id)); }

  void AddSession(const std::string& tokenHash, int64_t playerId, int64_t now) override {
    Result r(Exec("INSERT INTO sessions (token_hash, player_id, created, last_used) VALUES ($1, $2, $3, $3)",
                  Params() << tokenHash << playerId << now));
  }

  // Looks a session up and refreshes its time only when that is at least touchSeconds old. With
  // 3600, a token used every minute causes about one write an hour; the price is that last_used
  // may lag the real last use by up to that long, and the idle limit counts from the stored time.
  std::optional<int64_t> SessionPlayer(const std::string& tokenHash, int64_t now, int64_t idleSeconds,
                                       int64_t touchSeconds) override {
    Result r(Exec("SELECT player_id, last_used FROM sessions WHERE token_hash = $1", Params() << tokenHash));
    if (r.rows() == 0) return std::nullopt;
    const int64_t player = r.Int(0, 0), lastUsed = r.Int(0, 1);
    // An idle time of exactly idleSeconds still passes. The expired row is refused but not deleted
    // here.
    if (now - lastUsed > idleSeconds) return std::nullopt;
    if (now - lastUsed >= touchSeconds)
      Result touched(Exec("UPDATE sessions SET last_used = $1 WHERE token_hash = $2", Params() << now << tokenHash));
    return player;
  }

  void DeleteSession(const std::string& tokenHash) override {
    Result r(Exec("DELETE FROM sessions WHERE token_hash = $1", Params() << tokenHash));
  }

  void DeleteOtherSessions(int64_t playerId, const std::string& keepHash) override {
    Result r(Exec("DELETE FROM sessions WHERE player_id = $1 AND token_hash <> $2", Params() << playerId << keepHash));
  }

  int64_t CountFailures(const std::string& key, int64_t since) override {
    Result r(Exec("SELECT COUNT(*) FROM failures WHERE key = $1 AND at >= $2", Params() << key << since));
    return r.Int(0, 0);
  }

  // Also drops this key's rows older than a day (86400 seconds), so a CountFailures window longer
  // than that would miss some. Other keys' old rows stay.
  void AddFailure(const std::string& key, int64_t now) override {
    // One statement, so the insert and the clean-up are one transaction.
    Result r(Exec(
        "WITH gone AS (DELETE FROM failures WHERE key = $1 AND at < $3) INSERT INTO failures (key, at) VALUES ($1, $2)",
        Params() << key << now << (now - 86400)));
  }

  void ClearFailures(const std::string& key) override {
    Result r(Exec("DELETE FROM failures WHERE key = $1", Params() << key));
  }

  // The result format applies to the whole row. An integer in binary form would arrive as raw
  // bytes that std::stoll cannot read, hence the cast of the version to text.
  std::optional<SavedGame> GetSave(int64_t playerId, const std::string& name) override {
    // Binary results: the body's bytes as they are, the version as the text it is.
    Result r(Exec("SELECT body, version::text FROM saves WHERE player_id = $1 AND name = $2",
                  Params() << playerId << name, 1));
    if (r.rows() == 0) return std::nullopt;
    return SavedGame{r.Text(0, 0), std::stoll(r.Text(0, 1))};
  }

  // Writes only if the save is in the state the caller last saw. Without `expected` it must not
  // exist yet; with it, the stored version must be equal. If two writers both hold version 3, the
  // first makes it 4 and the second matches no row and gets a default PutOutcome.
  PutOutcome PutSave(int64_t playerId, const std::string& name, const std::string& body,
                     std::optional<int64_t> expected) override {
    Params p;
    p << playerId << name;
    p.Bytes(body);
    if (!expected) {
      Result r(
          Exec("INSERT INTO saves (player_id, name, body, version) VALUES ($1, $2, $3, 1) "
               "ON CONFLICT (player_id, name) DO NOTHING RETURNING version",
               p));
      if (r.rows() == 0) return {};
      return {PutResult::Created, 1};
    }
    // Becomes $4, and is added only on this path: the insert above has three parameters, and the
    // server rejects a call whose count differs from the statement's.
    p << *expected;
    Result r(
        Exec("UPDATE saves SET body = $3, version = version + 1 WHERE player_id = $1 AND name = $2 AND version = $4 "
             "RETURNING version",
             p));
    if (r.rows() == 0) return {};
    return {PutResult::Replaced, r.Int(0, 0)};
  }

  // Progress never goes down: with 60 stored, a report of 40 leaves 60 and returns 60.
  int ReportAchievement(int64_t playerId, const std::string& id, int progress) override {
    Result r(Exec(
        "INSERT INTO achievements (player_id, id, progress) VALUES ($1, $2, $3) ON CONFLICT (player_id, id) DO UPDATE "
        "SET progress = GREATEST(achievements.progress, excluded.progress) RETURNING progress",
        Params() << playerId << id << int64_t{progress}));
    return static_cast<int>(r.Int(0, 0));
  }

  std::vector<std::pair<std::string, int>> Achievements(int64_t playerId) override {
    Result r(Exec("SELECT id, progress FROM achievements WHERE player_id = $1 ORDER BY id", Params() << playerId));
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < r.rows(); ++i) out.emplace_back(r.Text(i, 0), static_cast<int>(r.Int(i, 1)));
    return out;
  }

  // Keeps the better of the old and new score and returns it: under LowestFirst, 95 reported over
  // a stored 90 returns 90. Only fixed words chosen by `order` are joined into the SQL, so there
  // are two texts, each prepared separately.
  int64_t ReportScore(int64_t playerId, const std::string& board, int64_t score, Order order) override {
    const std::string sql = std::string(
                                "INSERT INTO scores (player_id, board, score) VALUES ($1, $2, $3) ON CONFLICT (board, "
                                "player_id) DO UPDATE SET score = ") +
                            (order == Order::LowestFirst ? "LEAST" : "GREATEST") +
                            "(scores.score, excluded.score) RETURNING score";
    Result r(Exec(sql.c_str(), Params() << playerId << board << score));
    return r.Int(0, 0);
  }

  // The rank is one more than the number of strictly better scores: 50, 50 and 70 under
  // LowestFirst rank 1, 1 and 3. A player with no score on the board gives no row, and so no rank.
  std::optional<int64_t> Rank(int64_t playerId, const std::string& board, Order order) override {
    const std::string sql = std::string("SELECT (SELECT COUNT(*) + 1 FROM scores s WHERE s.board = $1 AND s.score ") +
                            Better(order) + " me.score) FROM scores me WHERE me.board = $1 AND me.player_id = $2";
    Result r(Exec(sql.c_str(), Params() << board << playerId));
    if (r.rows() == 0) return std::nullopt;
    return r.Int(0, 0);
  }

  std::vector<ScoreRow> Top(const std::string& board, Order order, int limit) override {
    return Rows(board, order, limit, 0);
  }

  // Counts the rows ahead of the player, ties broken by player_id, which must match the ORDER BY
  // in Rows or the window misses its player.
  std::vector<ScoreRow> Around(int64_t playerId, const std::string& board, Order order, int limit) override {
    const std::string at = std::string("SELECT (SELECT COUNT(*) FROM scores s WHERE s.board = $1 AND (s.score ") +
                           Better(order) +
                           " me.score OR (s.score = me.score AND s.player_id < me.player_id))) FROM scores me "
                           "WHERE me.board = $1 AND me.player_id = $2";
    Result p(Exec(at.c_str(), Params() << board << playerId));
    if (p.rows() == 0) return {};
    // With limit 5 and 7 rows ahead, the offset is 5 and the player lands in the middle; with 1
    // ahead, -1 is raised to 0. Near the board's end fewer than `limit` rows come back.
    const int64_t offset = std::max<int64_t>(0, p.Int(0, 0) - limit / 2);
    return Rows(board, order, limit, offset);
  }

 private:
  // Strict on purpose: equal scores are not better, which is what makes ties share a rank.
  static const char* Better(Order order) { return order == Order::LowestFirst ? "<" : ">"; }

  // `limit` rows from `offset` in board order, ranked (ties share the first one's rank).
  std::vector<ScoreRow> Rows(const std::string& board, Order order, int limit, int64_t offset) {
    // Ordering by player_id after the score makes the order total, so offsets mean the same row in
    // each query. The rank is counted over the whole board, not the returned window, so it holds
    // at any offset.
    const std::string sql =
        std::string("SELECT a.name, s.score, (SELECT COUNT(*) + 1 FROM scores b WHERE b.board = s.board AND b.score ") +
        Better(order) + " s.score) FROM scores s JOIN accounts a ON a.id = s.player_id WHERE s.board = $1 ORDER BY " +
        (order == Order::LowestFirst ? "s.score ASC" : "s.score DESC") + ", s.player_id ASC LIMIT $2 OFFSET $3";
    Result r(Exec(sql.c_str(), Params() << board << int64_t{limit} << offset));
    std::vector<ScoreRow> rows;
    for (int i = 0; i < r.rows(); ++i) rows.push_back({r.Int(i, 2), r.Text(i, 0), r.Int(i, 1)});
    return rows;
  }

  // A connection with the statements prepared on it, each by its text, once for its life:
  // the database parses and plans each statement once, not at every call.
  struct Link {
    // Prepared statements live in the database session, so the map must last exactly as long as
    // this connection.
    PGconn* conn = nullptr;
    std::unordered_map<std::string, std::string> prepared;  // text -> name
    ~Link() { PQfinish(conn); }
  };

  // A pooled connection, given back when it goes.
  class Connection {
   public:
    // Take may throw; then this object was never built, its destructor does not run and nothing is
    // given back.
    explicit Connection(PostgresStore& s) : s_(s), c_(s.Take()) {}
    ~Connection() { s_.GiveBack(std::move(c_)); }
    Link& get() const { return *c_; }

   private:
    PostgresStore& s_;
    std::unique_ptr<Link> c_;
  };

  // Reuses the connection returned last, or opens a new one. Connecting happens outside the lock,
  // so a slow database does not hold up requests that could use an idle connection.
  std::unique_ptr<Link> Take() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!idle_.empty()) {
        std::unique_ptr<Link> c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
    }
    auto c = std::make_unique<Link>();
    c->conn = PQconnectdb(url_.c_str());
    // libpq hands back an object even when connecting fails; the throw destroys the Link, which
    // frees it.
    if (PQstatus(c->conn) != CONNECTION_OK)
      throw StoreUnavailable(std::string("postgresql: ") + PQerrorMessage(c->conn));
    // The server's notices ("already exists, skipping" at a second start) are not errors.
    PQsetNoticeProcessor(
        c->conn, [](void*, const char*) {}, nullptr);
    return c;
  }

  void GiveBack(std::unique_ptr<Link> c) {
    // A broken connection is not pooled: `c` closes it on return, and its record of prepared
    // statements goes too.
    if (PQstatus(c->conn) != CONNECTION_OK) return;
    std::lock_guard<std::mutex> lock(mu_);
    idle_.push_back(std::move(c));
  }

  // On failure it clears `r` and throws; on success `r` stays the caller's to clear. A null result
  // counts as a fatal error and takes its message from the connection.
  static void Check(PGconn* c, PGresult* r) {
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      // Copied before the clear, as the message belongs to the result.
      std::string why = r != nullptr ? PQresultErrorMessage(r) : PQerrorMessage(c);
      PQclear(r);
      throw StoreUnavailable("postgresql: " + why);
    }
  }

  // A statement with parameters runs prepared (prepared on the connection at its first use);
  // one without runs as it is.
  static PGresult* Run(Link& link, const char* sql, const Params& p, int resultFormat = 0) {
    PGconn* c = link.conn;
    // PQexec returns text only, so a request for binary results takes the prepared path even
    // without parameters.
    if (p.values.empty() && resultFormat == 0) {
      PGresult* r = PQexec(c, sql);
      Check(c, r);
      return r;
    }
    auto it = link.prepared.find(sql);
    if (it == link.prepared.end()) {
      // Entries are never removed, so the map's size gives a fresh name: s0, s1 and so on. The
      // entry is added only after Check passes, so a failed prepare is not remembered.
      const std::string name = "s" + std::to_string(link.prepared.size());
      PGresult* made = PQprepare(c, name.c_str(), sql, static_cast<int>(p.values.size()), nullptr);
      Check(c, made);
      PQclear(made);
      it = link.prepared.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const std::string& v : p.values) {
      // Points into `p`, which must stay unchanged until the call below returns. For text values
      // libpq ignores the length and reads to the NUL.
      values.push_back(v.data());
      lengths.push_back(static_cast<int>(v.size()));
    }
    PGresult* r = PQexecPrepared(c, it->second.c_str(), static_cast<int>(values.size()), values.data(), lengths.data(),
                                 p.binary.data(), resultFormat);
    Check(c, r);
    return r;
  }

  // Runs one statement on a pooled connection; a connection that broke meanwhile is
  // replaced once (a restarted database).
  PGresult* Exec(const char* sql, const Params& p, int resultFormat = 0) {
    for (int attempt = 0;; ++attempt) {
      Connection c(*this);
      try {
        return Run(c.get(), sql, p, resultFormat);
      } catch (const StoreUnavailable&) {
        // A connection still in order means the statement itself failed, and repeating it would
        // not help. Otherwise `c` is dropped as the loop turns and a second attempt takes another;
        // if that fails too, the error goes to the caller.
        if (PQstatus(c.get().conn) == CONNECTION_OK || attempt > 0) throw;
      }
    }
  }

  const std::string url_;
  std::mutex mu_;
  // Holds only connections nobody is using, guarded by mu_; a borrowed one belongs to its
  // Connection.
  std::vector<std::unique_ptr<Link>> idle_;
};

}  // namespace

// Turns a failed start, migrations included, into null with the reason in `why`, which may be
// null. StoreUnavailable texts from this store already carry the "postgresql: " prefix, so it is
// added only to other exceptions.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* why) {
  try {
    return std::make_unique<PostgresStore>(url);
  } catch (const StoreUnavailable& e) {
    if (why != nullptr) *why = e.what();
    return nullptr;
  } catch (const std::exception& e) {
    if (why != nullptr) *why = std::string("postgresql: ") + e.what();
    return nullptr;
  }
}

}  // namespace server
