#include "server/postgres_store.h"

namespace server {
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* why) {
  if (why != nullptr) *why = "PostgreSQL is not built in yet";
  return nullptr;
}
}  // namespace server
