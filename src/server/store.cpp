/*
 * Chooses the store by the URL's prefix: SQLite receives only the path after "sqlite:", PostgreSQL
 * the whole URL, and other text yields null with a reason.
 */
#include "server/store.h"

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace server {

std::unique_ptr<Store> OpenStore(const std::string& url, std::string* why) {
  if (url.rfind("sqlite:", 0) == 0) return OpenSqliteStore(url.substr(7), why);
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return OpenPostgresStore(url, why);
  if (why != nullptr) *why = "a database is sqlite:PATH or postgresql://...";
  return nullptr;
}

}  // namespace server
