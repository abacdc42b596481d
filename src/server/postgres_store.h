// The store on PostgreSQL ("postgresql://..."), for several servers on one database.
#pragma once
#include <memory>
#include <string>

#include "server/store.h"

namespace server {
// Connects with libpq (`url` is a libpq connection URI) and migrates the schema; null with
// `why` set when it cannot.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* why);
}  // namespace server
