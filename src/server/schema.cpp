/*
 * Builds the list of schema migrations for each engine from one shared SQL text. A small table of
 * engine-specific words fills the placeholders in that text, and each accessor builds its list on
 * first call and returns the same one after that. The SQLite store walks the list in order at
 * start-up.
 */
#include "server/schema.h"

#include <string>

namespace server {
namespace {

// The words the two engines spell differently: an id that numbers itself, a 64-bit whole
// number, a run of bytes.
struct Dialect {
  // Carries PRIMARY KEY itself, since the template writes nothing after {ID}.
  const char* id;
  const char* integer;
  const char* bytes;
};

// Migration 1, written once for both engines.
std::string Version1(const Dialect& d) {
  // accounts comes first because PostgreSQL refuses a REFERENCES to a table that does not exist
  // yet. The UNIQUE and PRIMARY KEY columns are also the ON CONFLICT targets of the SQLite store's
  // inserts, which fail without them.
  std::string sql = R"sql(
CREATE TABLE accounts (
  id {ID},
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  player_id {INT} NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  created {INT} NOT NULL,
  last_used {INT} NOT NULL
);
CREATE INDEX sessions_player ON sessions (player_id);
CREATE TABLE failures (key TEXT NOT NULL, at {INT} NOT NULL);
CREATE INDEX failures_key ON failures (key, at);
CREATE TABLE saves (
  player_id {INT} NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  body {BYTES} NOT NULL,
  version {INT} NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE achievements (
  player_id {INT} NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  progress INTEGER NOT NULL,
  PRIMARY KEY (player_id, id)
);
CREATE TABLE scores (
  player_id {INT} NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  board TEXT NOT NULL,
  score {INT} NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE INDEX scores_rank ON scores (board, score);
)sql";
  // Each search resumes where the last replacement began, so a spelling must not contain its own
  // placeholder or the loop never ends. The braces keep plain words apart: "{INT}" becomes BIGINT
  // for PostgreSQL, while the bare INTEGER of progress stays.
  for (const auto& [word, spelled] : {std::pair{"{ID}", d.id}, {"{INT}", d.integer}, {"{BYTES}", d.bytes}})
    for (size_t at = sql.find(word); at != std::string::npos; at = sql.find(word, at))
      sql.replace(at, std::string(word).size(), spelled);
  return sql;
}

// Keep versions rising: the SQLite store runs them in list order and resumes above the highest one
// recorded. An empty database reads as 0, so 1 runs.
std::vector<Migration> MigrationsOf(const Dialect& d) { return {{1, Version1(d)}}; }

}  // namespace

const std::vector<Migration>& SqliteMigrations() {
  // AUTOINCREMENT keeps SQLite from giving a deleted account's id to a new one.
  static const std::vector<Migration> m = MigrationsOf({"INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER", "BLOB"});
  return m;
}

const std::vector<Migration>& PostgresMigrations() {
  static const std::vector<Migration> m = MigrationsOf({"BIGSERIAL PRIMARY KEY", "BIGINT", "BYTEA"});
  return m;
}

}  // namespace server
