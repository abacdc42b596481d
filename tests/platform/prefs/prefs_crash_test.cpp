// Kills a writer at random moments and checks that no commit is ever torn or lost.
//
// A child process runs "frames" like the game does at its worst: every frame sets all of
// kFrameKeys keys (ints, floats and texts in turn) to the frame number, then commits,
// then reports the frame number down a pipe. The parent SIGKILLs it after a random delay,
// reopens the store and requires that every key holds the same frame F, where F is the
// last reported frame R or R + 1 (that commit finished but was not reported yet).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "testing/kill_harness.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kFrameKeys = 2004;
constexpr int kRuns = 30;
constexpr int kStoreFiles = 3;  // runs take turns, so each file is crashed and recovered 10 times
constexpr unsigned kSeed = 20240611;
constexpr int kMaxDelayUs = 60000;  // a handful of frames under the sanitizers

std::vector<std::string> FrameKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kFrameKeys; ++i) keys.push_back("k" + std::to_string(i));
  return keys;
}

[[noreturn]] void RunWriter(const std::string& path, const std::vector<std::string>& keys, int reportFd) {
  auto store = PrefsStore::Open(path);
  if (!store) _exit(2);
  int32_t frame = store->GetInt("k0", 0);
  for (int n = 0; n < 100000; ++n) {
    ++frame;
    for (int i = 0; i < kFrameKeys; ++i) {
      switch (i % 3) {
        case 0: store->SetInt(keys[i], frame); break;
        case 1: store->SetFloat(keys[i], static_cast<float>(frame)); break;
        default: store->SetString(keys[i], std::to_string(frame)); break;
      }
    }
    if (!store->Commit()) _exit(3);
    Report(reportFd, frame);
  }
  _exit(5);  // ran out of frames before the kill came
}

// The frame every key agrees on, or -1 (with a failure) if they disagree.
int32_t CommonFrame(const PrefsStore& store, const std::vector<std::string>& keys) {
  if (!store.HasKey("k0")) {
    for (const auto& k : keys)
      if (store.HasKey(k)) {
        ADD_FAILURE() << "k0 absent but " << k << " present";
        return -1;
      }
    return 0;
  }
  const int32_t frame = store.GetInt("k0", -1);
  int wrong = 0;
  std::string first;
  for (int i = 0; i < kFrameKeys; ++i) {
    bool ok = false;
    switch (i % 3) {
      case 0: ok = store.GetInt(keys[i], -1) == frame; break;
      case 1: ok = store.GetFloat(keys[i], -1.0f) == static_cast<float>(frame); break;
      default: ok = store.GetString(keys[i]) == std::to_string(frame); break;
    }
    if (!ok && wrong++ == 0) first = keys[i];
  }
  if (wrong > 0) {
    ADD_FAILURE() << wrong << " keys differ from k0 = " << frame << ", first " << first;
    return -1;
  }
  return frame;
}

TEST(PrefsStoreCrash, KilledWriterNeverLeavesAHalfFrame) {
  TempDir dir;
  const std::vector<std::string> keys = FrameKeys();
  std::vector<std::string> files;
  for (int f = 0; f < kStoreFiles; ++f) files.push_back(dir / ("crash" + std::to_string(f) + ".db"));
  std::vector<int32_t> frameOf(kStoreFiles, 0);
  std::mt19937 rng(kSeed);
  std::uniform_int_distribution<int> delayUs(0, kMaxDelayUs);
  int runsWithCommits = 0, runsOneAhead = 0;

  for (int run = 0; run < kRuns; ++run) {
    const int f = run % kStoreFiles;
    const int delay = delayUs(rng);
    SCOPED_TRACE("run " + std::to_string(run) + " (seed " + std::to_string(kSeed) + "), delay " +
                 std::to_string(delay) + " us, " + files[f]);
    // Even runs count the delay from the start, so some kills land while the writer
    // opens (and recovers) the store; odd runs from its first commit, so that however
    // slow the machine, they land among the frames.
    const KilledChild writer = RunAndKill([&](int reportFd) { RunWriter(files[f], keys, reportFd); }, delay,
                                          run % 2 == 1);
    if (!writer.killed) FAIL() << "writer exited by itself with status " << writer.exitStatus;
    const int32_t reported = writer.reports.empty() ? frameOf[f] : writer.reports.back();
    runsWithCommits += !writer.reports.empty();

    LogCapture log;
    auto store = PrefsStore::Open(files[f]);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.lines().empty()) << "reopening after the kill logged: " << log.lines().front().text;
    const int32_t frame = CommonFrame(*store, keys);
    ASSERT_GE(frame, 0);
    EXPECT_TRUE(frame == reported || frame == reported + 1)
        << "store holds frame " << frame << ", writer reported " << reported << " committed";
    runsOneAhead += frame == reported + 1;
    frameOf[f] = frame;
  }
  std::printf("[ crash    ] %d runs, %d with commits, %d killed between commit and report; frames reached:", kRuns,
              runsWithCommits, runsOneAhead);
  for (int32_t fr : frameOf) std::printf(" %d", fr);
  std::printf("\n");

  const char* kSqlite = "/usr/bin/sqlite3";
  if (!std::filesystem::exists(kSqlite)) GTEST_SKIP() << kSqlite << " not installed: integrity check skipped";
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string cmd = std::string(kSqlite) + " '" + file + "' 'PRAGMA integrity_check' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(out, "ok\n");
  }
}

}  // namespace
