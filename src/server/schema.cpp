#include "server/schema.h"

namespace server {

const std::vector<Migration>& SqliteMigrations() {
  static const std::vector<Migration> m = {
      {1, R"sql(
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  created INTEGER NOT NULL,
  last_used INTEGER NOT NULL
);
CREATE INDEX sessions_player ON sessions (player_id);
CREATE TABLE failures (key TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX failures_key ON failures (key, at);
CREATE TABLE saves (
  player_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  body BLOB NOT NULL,
  version INTEGER NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE achievements (
  player_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  progress INTEGER NOT NULL,
  PRIMARY KEY (player_id, id)
);
CREATE TABLE scores (
  player_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  board TEXT NOT NULL,
  score INTEGER NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE INDEX scores_rank ON scores (board, score);
)sql"},
  };
  return m;
}

const std::vector<Migration>& PostgresMigrations() {
  static const std::vector<Migration> m = {
      {1, R"sql(
CREATE TABLE accounts (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL
);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  created BIGINT NOT NULL,
  last_used BIGINT NOT NULL
);
CREATE INDEX sessions_player ON sessions (player_id);
CREATE TABLE failures (key TEXT NOT NULL, at BIGINT NOT NULL);
CREATE INDEX failures_key ON failures (key, at);
CREATE TABLE saves (
  player_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  body BYTEA NOT NULL,
  version BIGINT NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE achievements (
  player_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  progress INTEGER NOT NULL,
  PRIMARY KEY (player_id, id)
);
CREATE TABLE scores (
  player_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  board TEXT NOT NULL,
  score BIGINT NOT NULL,
  PRIMARY KEY (board, player_id)
);
CREATE INDEX scores_rank ON scores (board, score);
)sql"},
  };
  return m;
}

}  // namespace server
