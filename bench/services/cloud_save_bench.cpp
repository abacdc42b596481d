// The cloud save document against one frame (16.7 ms): building it from the progress
// store (2,004 members plus 90 fish rows, as the shipped stage table has), its text form,
// writing it to the cloud folder durably (temporary file, flush to disk, rename), reading
// and checking it, and restoring it (merge with the local progress, then every key into
// the store and the store's commit), as a load from the options popup does in one frame.
// Beside them, the achievement figures a clear reads twice (before and after it): every
// level of both modes counted from the same store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/prefs/prefs_store.h"
#include "services/achievements.h"
#include "services/cloud_document.h"
#include "services/progress.h"

namespace {

namespace fs = std::filesystem;

CloudSave::RewardRows Rows() {
  CloudSave::RewardRows rows;
  for (int i = 11; i <= 1000; i += 22) rows.classic.push_back(i);  // 45 a mode, 90 in all
  for (int i = 11; i <= 1000; i += 22) rows.dark.push_back(i);
  return rows;
}

class Scratch {
 public:
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "cloud-bench-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
    store_ = PrefsStore::Open(path_ + "/prefs.db");
    // A player half-way: 400 classic levels cleared, 120 dark ones, the rest locked.
    for (int mode : {Progress::kClassic, Progress::kDark})
      for (int n = 1; n <= 1000; ++n)
        Progress::SetLevel(mode, n, n <= (mode == 0 ? 400 : 120) ? n % 3 + 1 : -1, store_.get());
    Progress::Set(Progress::Hint, 7, store_.get());
    Progress::Set(Progress::TimeModeBest, 48.25f, store_.get());
    Progress::Set(Progress::Install, 1, store_.get());
    store_->Commit();
  }
  ~Scratch() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrefsStore* store() { return store_.get(); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::unique_ptr<PrefsStore> store_;
};

void BM_Build(benchmark::State& state) {
  Scratch s;
  const auto rows = Rows();
  CloudSave::Document doc;
  CloudSave::Build(doc, "0123456789abcdef", rows, s.store());  // the first build adds the members
  for (auto _ : state) {
    CloudSave::Build(doc, "0123456789abcdef", rows, s.store());  // later ones overwrite in place
    benchmark::DoNotOptimize(doc);
  }
  state.counters["members"] = static_cast<double>(doc.size());
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
  Scratch s;
  CloudSave::Document doc;
  CloudSave::Build(doc, "0123456789abcdef", Rows(), s.store());
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = doc.Text();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

void BM_WriteDurable(benchmark::State& state) {
  Scratch s;
  CloudSave::Document doc;
  CloudSave::Build(doc, "0123456789abcdef", Rows(), s.store());
  const std::string text = doc.Text(), path = s.file("save.json");
  for (auto _ : state) {
    if (!Files::WriteAllTextDurable(path, text)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteDurable)->Unit(benchmark::kMillisecond);

// The baseline of the same write without the flushes to disk (the file survives a kill
// of the game but not a power cut).
void BM_WriteWithoutFlush(benchmark::State& state) {
  Scratch s;
  CloudSave::Document doc;
  CloudSave::Build(doc, "0123456789abcdef", Rows(), s.store());
  const std::string text = doc.Text(), path = s.file("save.json");
  for (auto _ : state) {
    if (!Files::WriteAllText(path, text)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteWithoutFlush)->Unit(benchmark::kMillisecond);

void BM_ReadAndCheck(benchmark::State& state) {
  Scratch s;
  CloudSave::Document doc;
  CloudSave::Build(doc, "0123456789abcdef", Rows(), s.store());
  const std::string path = s.file("save.json");
  Files::WriteAllTextDurable(path, doc.Text());
  for (auto _ : state) {
    std::string error;
    auto text = Files::ReadAllAtMost(path, 4u << 20);
    auto read = CloudSave::Read(*text, error);
    if (!read) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond);

// A whole load after the read: build the local document, merge, every key of the merged
// document written, and the frame's commit.
void BM_MergeAndRestore(benchmark::State& state) {
  Scratch s;
  const auto rows = Rows();
  CloudSave::Document cloud, local;
  CloudSave::Build(cloud, "0123456789abcdef", rows, s.store());
  for (int n = 1; n <= 600; ++n) cloud.Set(Progress::LevelKey(Progress::kClassic, n), "3");
  bool flip = false;
  for (auto _ : state) {
    // Alternate the cloud so that every restore changes keys and the commit writes.
    cloud.Set(Progress::Hint.name, (flip = !flip) ? "9" : "8");
    CloudSave::Build(local, "0123456789abcdef", rows, s.store());
    const CloudSave::Document merged = CloudSave::Merge(cloud, local, rows);
    CloudSave::Restore(merged, rows, s.store());
    s.store()->Commit();
  }
}
BENCHMARK(BM_MergeAndRestore)->Unit(benchmark::kMillisecond);

void BM_AchievementFigures(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) benchmark::DoNotOptimize(Achievements::Now(scratch.store()));
}
BENCHMARK(BM_AchievementFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
