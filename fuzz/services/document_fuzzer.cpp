// Feeds any text to the cloud save reader as a load from the cloud would. A refused text
// must come with a message; a read one is merged with a local document and restored, and
// then: the merged document reads back, has every member of a full build, and keeps at
// least the local progress; every restored key is inside its range.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "services/cloud_document.h"
#include "services/progress.h"

namespace {

const CloudSave::RewardRows kRows{{3, 7, 1000}, {2, 999}};
constexpr size_t kMembers = 2004 + 5;

PrefsStore* Store() {
  static std::unique_ptr<PrefsStore> store = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "document-fuzz-XXXXXX").string();
    const char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) abort();
    return PrefsStore::Open(std::string(dir) + "/prefs.db");
  }();
  return store.get();
}

// A player part-way: the first 30 classic levels cleared, a few fish, a best time.
const CloudSave::Document& Local() {
  static const CloudSave::Document doc = [] {
    PrefsStore* s = Store();
    for (int n = 1; n <= 1000; ++n) {
      Progress::SetLevel(Progress::kClassic, n, n <= 30 ? n % 3 + 1 : -1, s);
      Progress::SetLevel(Progress::kDark, n, n == 1 ? 0 : -1, s);
    }
    Progress::SetFish(Progress::kClassic, 7, 1, s);
    Progress::Set(Progress::Hint, 4, s);
    Progress::Set(Progress::TimeModeMaze, 12, s);
    Progress::Set(Progress::TimeModeBest, 52.5f, s);
    CloudSave::Document d;
    CloudSave::Build(d, "0123456789abcdef", kRows, s);
    return d;
  }();
  return doc;
}

void CheckRanges(const PrefsStore* s) {
  for (int mode : {Progress::kClassic, Progress::kDark})
    for (int n = 1; n <= 1000; ++n) {
      const int32_t v = Progress::GetLevel(mode, n, s);
      if (v < -1 || v > 3) abort();
    }
  for (int i : kRows.classic)
    if (const int32_t f = Progress::GetFish(Progress::kClassic, i, s); f < 0 || f > 1) abort();
  for (int i : kRows.dark)
    if (const int32_t f = Progress::GetFish(Progress::kDark, i, s); f < 0 || f > 1) abort();
  if (Progress::Get(Progress::Hint, s) < 0) abort();
  if (const int32_t m = Progress::Get(Progress::TimeModeMaze, s); m < 0 || m > 30) abort();
  if (const float b = Progress::Get(Progress::TimeModeBest, s); !std::isfinite(b) || b < 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    Debug::SetStderrLevel(LogLevel::Error);
    return true;
  }();
  (void)quiet;
  const CloudSave::Document& local = Local();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto doc = CloudSave::Read(text, error);
  if (!doc) {
    if (error.empty()) abort();
    return 0;
  }
  PrefsStore* s = Store();
  CloudSave::Restore(*doc, kRows, s);
  CheckRanges(s);

  const CloudSave::Document merged = CloudSave::Merge(*doc, local, kRows);
  if (merged.size() != kMembers) abort();
  auto again = CloudSave::Read(merged.Text(), error);
  if (!again || again->size() != kMembers) abort();
  CloudSave::Restore(*again, kRows, s);
  CheckRanges(s);
  for (int n = 1; n <= 30; ++n)
    if (Progress::GetLevel(Progress::kClassic, n, s) < n % 3 + 1) abort();  // a cleared level kept
  if (Progress::GetFish(Progress::kClassic, 7, s) != 1 || Progress::Get(Progress::Hint, s) < 4) abort();
  if (Progress::Get(Progress::TimeModeMaze, s) != 12) abort();
  const float best = Progress::Get(Progress::TimeModeBest, s);
  if (best <= 0 || best > 52.5f) abort();
  return 0;
}
