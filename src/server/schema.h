// The server's schema, as numbered migrations: each store applies, in one transaction each,
// those newer than the highest version its schema_version table holds. A migration once
// shipped is never edited; a change is a new one. Both engines have the same versions, each
// written once with the few words the engines spell differently filled in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct Migration {
  int64_t version;
  std::string sql;  // one or more statements
};

inline constexpr const char* kSchemaVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";

const std::vector<Migration>& SqliteMigrations();
const std::vector<Migration>& PostgresMigrations();

}  // namespace server
