// A scratch progress store for one benchmark: a fresh store in a temporary folder, made
// the current one, and removed with its folder afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/prefs_store.h"

struct ScratchStore {
  ScratchStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    store = PrefsStore::Open(dir + "/prefs.db");
    PrefsStore::SetCurrent(store.get());
  }
  ~ScratchStore() {
    PrefsStore::SetCurrent(nullptr);
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;
  std::string dir;
  std::unique_ptr<PrefsStore> store;
};
