// What a stage clear costs the local game services from 50 classic levels on: five
// reports of achievements already unlocked (the game repeats every achievement the
// count reaches), against one frame (16.7 ms). Every change is written durably to the
// cloud folder (temporary file, flush to disk, rename).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "sdk/local/local_game_services.h"

namespace {

namespace fs = std::filesystem;

void BM_StageClearReports(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "services-bench-XXXXXX").string();
  const std::string dir = mkdtemp(tmpl.data());
  LocalGameServicesConfig c;
  c.cloudDir = dir;
  c.signInAs = "player";
  auto s = LocalGameServices::Create(c);
  const char* ids[] = {"a10", "a20", "a30", "a40", "a50"};
  for (const char* id : ids) s->DefineAchievement({id, id, id});
  s->Authenticate({});
  s->Tick();
  for (const char* id : ids) s->ReportProgress(id, 100.0, {});
  for (auto _ : state) {
    for (const char* id : ids) s->ReportProgress(id, 100.0, {});
    s->Tick();
  }
  s.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_StageClearReports)->Unit(benchmark::kMillisecond);

}  // namespace
