// What the game-services server keeps, behind one interface with two implementations:
// SQLite (one file, the default) and PostgreSQL (several servers on one database). The
// server holds no state of its own beyond it: sessions and the failure counters of the
// rate limits live here too, so any server in front of the same database answers alike.
//
// Every operation is safe to call from several threads at once. A store that cannot reach
// its database throws StoreUnavailable (the server answers 503); a write that returned has
// been made durable.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// The database cannot be reached or refused the operation for a reason of its own.
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Account {
  int64_t id = 0;
  std::string name;          // as shown
  std::string passwordHash;  // libsodium's crypto_pwhash_str form
};

struct SavedGame {
  std::string body;
  int64_t version = 0;  // the ETag is made from it; a replace bumps it
};

// A PUT of a saved game: created, replaced, or refused because it was not what the
// writer last read (or, for a new one, because it exists already).
enum class PutResult { Created, Replaced, Conflict };
struct PutOutcome {
  PutResult result = PutResult::Conflict;
  int64_t version = 0;  // the version now stored (for Conflict, none: 0)
};

// How a leaderboard ranks: lowest first (times) or highest first (levels).
enum class Order { LowestFirst, HighestFirst };

struct ScoreRow {
  int64_t rank = 0;  // 1 for the best; ties share a rank
  std::string name;
  int64_t score = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // Accounts. `key` is the case-folded name that makes a name unique.
  // The new account's id, or none when the name is taken.
  virtual std::optional<int64_t> CreateAccount(const std::string& name, const std::string& key,
                                               const std::string& passwordHash) = 0;
  virtual std::optional<Account> FindAccount(const std::string& key) = 0;
  virtual std::optional<Account> AccountById(int64_t id) = 0;
  virtual void SetPasswordHash(int64_t id, const std::string& passwordHash) = 0;
  // The account with its sessions, saved games, achievements and scores.
  virtual void DeleteAccount(int64_t id) = 0;

  // Sessions, by the hash of their token; times in seconds since the epoch.
  virtual void AddSession(const std::string& tokenHash, int64_t playerId, int64_t now) = 0;
  // The player of a session used within `idleSeconds`; marks it used at `now` (at most
  // once a `touchSeconds`, so a busy player does not write at every call).
  virtual std::optional<int64_t> SessionPlayer(const std::string& tokenHash, int64_t now, int64_t idleSeconds,
                                               int64_t touchSeconds) = 0;
  virtual void DeleteSession(const std::string& tokenHash) = 0;
  // Every session of the player but `keepHash`'s.
  virtual void DeleteOtherSessions(int64_t playerId, const std::string& keepHash) = 0;

  // Failure counters of the rate limits, by key ("name:<key>", "addr:<address>").
  virtual int64_t CountFailures(const std::string& key, int64_t since) = 0;
  virtual void AddFailure(const std::string& key, int64_t now) = 0;
  virtual void ClearFailures(const std::string& key) = 0;

  // Saved games by player and name.
  virtual std::optional<SavedGame> GetSave(int64_t playerId, const std::string& name) = 0;
  // `expected` none: create only when absent; else replace only when the stored version
  // is `*expected`.
  virtual PutOutcome PutSave(int64_t playerId, const std::string& name, const std::string& body,
                             std::optional<int64_t> expected) = 0;

  // Achievement progress 0 to 100, the highest reported kept; returns what is kept.
  virtual int ReportAchievement(int64_t playerId, const std::string& id, int progress) = 0;
  virtual std::vector<std::pair<std::string, int>> Achievements(int64_t playerId) = 0;

  // A score on a board, the best kept by the board's order; returns the best.
  virtual int64_t ReportScore(int64_t playerId, const std::string& board, int64_t score, Order order) = 0;
  // The player's rank on the board (none without a score there).
  virtual std::optional<int64_t> Rank(int64_t playerId, const std::string& board, Order order) = 0;
  // The best `limit` rows.
  virtual std::vector<ScoreRow> Top(const std::string& board, Order order, int limit) = 0;
  // `limit` rows around the player's own (the player's row among them), or none without one.
  virtual std::vector<ScoreRow> Around(int64_t playerId, const std::string& board, Order order, int limit) = 0;
};

// Opens the store a URL names: "sqlite:PATH" or "postgresql://...". Migrates its schema to
// the newest version. Null with `why` set when it cannot.
std::unique_ptr<Store> OpenStore(const std::string& url, std::string* why);

}  // namespace server
