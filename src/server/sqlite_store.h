// The store on one SQLite file ("sqlite:PATH"): the default, for one server.
#pragma once
#include <memory>
#include <string>

#include "server/store.h"

namespace server {
// Opens (creating) the file at `path` and migrates it; null with `why` set when it cannot.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* why);
}  // namespace server
