// The preferences store against SQLite used directly, on the game's worst bursts:
// the first-run setup writes about 2,000 keys in one frame, the level lists read
// 1,000. The raw SQLite cases use the same table, journal mode and sync level, so the
// difference is what the store itself costs (or saves).
//
// The burst cases also report the slowest single burst: WAL checkpoints (with their
// fsync) land on some frames, and the frame budget is about the worst one, not the mean.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"

namespace {

namespace fs = std::filesystem;
constexpr int kBurst = 2004;
constexpr int kReads = 1000;

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int i = 1; i <= kBurst; ++i) k.push_back((i % 2 ? "Maze_" : "Maze_Dark_") + std::to_string(i));
    return k;
  }();
  return keys;
}

// Writes burst `n`: ints, floats and texts in turn, every value new.
void WriteBurst(PrefsStore& store, int n) {
  const auto& keys = Keys();
  for (int i = 0; i < kBurst; ++i) {
    switch (i % 3) {
      case 0: store.SetInt(keys[i], n); break;
      case 1: store.SetFloat(keys[i], static_cast<float>(n) + 0.5f); break;
      default: store.SetString(keys[i], std::to_string(n)); break;
    }
  }
}

class WorstTime {
 public:
  void Start() { t0_ = std::chrono::steady_clock::now(); }
  void Stop() {
    worst_ = std::max(worst_,
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count());
  }
  void Report(benchmark::State& state) const { state.counters["worst_ms"] = worst_; }

 private:
  std::chrono::steady_clock::time_point t0_;
  double worst_ = 0;
};

void BM_Store_Burst2004AndCommit(benchmark::State& state) {
  ScratchDir dir;
  auto store = PrefsStore::Open(dir.File("prefs.db"));
  if (!store) return state.SkipWithError("open failed");
  int n = 0;
  WorstTime worst;
  for (auto _ : state) {
    worst.Start();
    WriteBurst(*store, ++n);
    if (!store->Commit()) return state.SkipWithError("commit failed");
    worst.Stop();
  }
  worst.Report(state);
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_Store_Burst2004AndCommit)->Unit(benchmark::kMillisecond);

void BM_Store_Read1000(benchmark::State& state) {
  ScratchDir dir;
  auto store = PrefsStore::Open(dir.File("prefs.db"));
  if (!store) return state.SkipWithError("open failed");
  WriteBurst(*store, 1);
  store->Commit();
  const auto& keys = Keys();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kReads; ++i) {
      const std::string& k = keys[(i * 2) % kBurst];
      switch ((i * 2) % kBurst % 3) {
        case 0: sum += store->GetInt(k, -1); break;
        case 1: sum += static_cast<int64_t>(store->GetFloat(k, -1.0f)); break;
        default: sum += static_cast<int64_t>(store->GetString(k).size()); break;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_Store_Read1000)->Unit(benchmark::kMicrosecond);

void BM_Store_CommitNothingPending(benchmark::State& state) {
  ScratchDir dir;
  auto store = PrefsStore::Open(dir.File("prefs.db"));
  if (!store) return state.SkipWithError("open failed");
  for (auto _ : state) benchmark::DoNotOptimize(store->Commit());
}
BENCHMARK(BM_Store_CommitNothingPending);

// Every flush to disk the process asks for (SQLite's and the store's own), counted by
// standing in for the C library's calls: what a fresh store costs at the first start.
std::atomic<long> g_syncs{0};
}  // namespace
extern "C" int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  ++g_syncs;
  return real(fd);
}
extern "C" int fdatasync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
  ++g_syncs;
  return real(fd);
}
namespace {

// A first start: no store yet. Counts the flushes of one open, the close included.
void BM_Store_OpenFresh(benchmark::State& state) {
  ScratchDir dir;
  int n = 0;
  long syncs = 0;
  for (auto _ : state) {
    const std::string path = dir.File("fresh" + std::to_string(n++) + ".db");
    const long before = g_syncs;
    auto store = PrefsStore::Open(path);
    if (!store) return state.SkipWithError("open failed");
    store.reset();
    syncs += g_syncs - before;
  }
  state.counters["syncs"] = benchmark::Counter(static_cast<double>(syncs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Store_OpenFresh)->Unit(benchmark::kMillisecond);

// Opening loads and checks the whole store: the cost at start-up for a full game's keys.
void BM_Store_Open4008Keys(benchmark::State& state) {
  ScratchDir dir;
  const std::string path = dir.File("prefs.db");
  {
    auto store = PrefsStore::Open(path);
    WriteBurst(*store, 1);
    for (int i = 1; i <= kBurst; ++i) store->SetInt("Maze_Fish_" + std::to_string(i), 1);
    store->Commit();
  }
  for (auto _ : state) benchmark::DoNotOptimize(PrefsStore::Open(path));
}
BENCHMARK(BM_Store_Open4008Keys)->Unit(benchmark::kMillisecond);

// --- the same work with SQLite directly -------------------------------------------

struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                 " value NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
  }
  ~RawDb() { sqlite3_close(db); }
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return s;
  }
};

bool RawBurst(const RawDb& raw, sqlite3_stmt* put, int n) {
  const auto& keys = Keys();
  if (sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  for (int i = 0; i < kBurst; ++i) {
    sqlite3_bind_text(put, 1, keys[i].data(), static_cast<int>(keys[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(put, 2, i % 3);
    std::string text;
    switch (i % 3) {
      case 0: sqlite3_bind_int64(put, 3, n); break;
      case 1: sqlite3_bind_int64(put, 3, std::bit_cast<uint32_t>(static_cast<float>(n) + 0.5f)); break;
      default:
        text = std::to_string(n);
        sqlite3_bind_text(put, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    if (sqlite3_step(put) != SQLITE_DONE) return false;
    sqlite3_reset(put);
  }
  return sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void BM_Sqlite_Burst2004InOneTransaction(benchmark::State& state) {
  ScratchDir dir;
  RawDb raw(dir.File("raw.db"));
  sqlite3_stmt* put = raw.Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
  int n = 0;
  WorstTime worst;
  for (auto _ : state) {
    worst.Start();
    if (!RawBurst(raw, put, ++n)) {
      sqlite3_finalize(put);
      return state.SkipWithError("burst failed");
    }
    worst.Stop();
  }
  sqlite3_finalize(put);
  worst.Report(state);
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_Sqlite_Burst2004InOneTransaction)->Unit(benchmark::kMillisecond);

void BM_Sqlite_Select1000(benchmark::State& state) {
  ScratchDir dir;
  RawDb raw(dir.File("raw.db"));
  sqlite3_stmt* put = raw.Prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
  RawBurst(raw, put, 1);
  sqlite3_finalize(put);
  sqlite3_stmt* get = raw.Prepare("SELECT kind, value FROM prefs WHERE key = ?1");
  const auto& keys = Keys();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kReads; ++i) {
      const std::string& k = keys[(i * 2) % kBurst];
      sqlite3_bind_text(get, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      if (sqlite3_step(get) == SQLITE_ROW) {
        if (sqlite3_column_int(get, 0) == 2)
          sum += sqlite3_column_bytes(get, 1);
        else
          sum += sqlite3_column_int64(get, 1);
      }
      sqlite3_reset(get);
    }
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(get);
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_Sqlite_Select1000)->Unit(benchmark::kMicrosecond);

}  // namespace
