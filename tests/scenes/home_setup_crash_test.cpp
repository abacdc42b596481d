// Kills the game while its home scene runs the first-run setup, and checks that the store
// then holds either none of the setup or all of it, and that the next start finishes it.
//
// A child process starts the home scene on fresh stores one after another (store k is
// "home<k>.db"), each for one frame, the frame whose end commits the setup, and reports k
// down a pipe once that store is closed. The parent SIGKILLs it after a random delay.
// Every reported store must hold the whole setup; the store the child was working on
// when it died must hold all of it or none, and a new start on it must leave it whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "scenes/registry.h"
#include "services/progress.h"
#include "testing/headless_game.h"
#include "testing/kill_harness.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kRuns = 12;
constexpr unsigned kSeed = 20261224;
constexpr int kMaxDelayUs = 250000;

std::string StorePath(const TempDir& dir, int k) { return dir / ("home" + std::to_string(k) + ".db"); }

// Starts the home scene on the store at `path` and runs one frame.
void StartHomeOnce(const std::string& path) {
  HeadlessGame game({.storePath = path});
  if (!game.store) _exit(2);
  RegisterGameScenes(*game.engine);
  if (!game.engine->LoadSceneNow("HomeScene")) _exit(3);
  game.engine->Step();
}

[[noreturn]] void RunChild(const TempDir& dir, int reportFd) {
  for (int k = 0; k < 100000; ++k) {
    StartHomeOnce(StorePath(dir, k));
    Report(reportFd, k);
  }
  _exit(5);
}

enum class SetupSeen { None, Whole, Torn };

SetupSeen SetupState(const PrefsStore& s) {
  using namespace Progress;
  int present = 0, right = 0, total = 0;
  auto count = [&](bool has, bool ok) {
    ++total;
    present += has;
    right += has && ok;
  };
  for (int mode : {kClassic, kDark})
    for (int n = kFirstLevel; n <= kLastLevel; ++n) {
      const std::string key = LevelKey(mode, n);
      count(s.HasKey(key), s.GetInt(key, 9) == (n == 1 ? kOpen : kLocked));
    }
  count(Has(Hint.name, &s), Get(Hint, &s) == 5);
  count(Has(TimeModeMaze.name, &s), Get(TimeModeMaze, &s) == 0);
  count(Has(TimeModeBest.name, &s), Has(TimeModeBest.name, &s) && Get(TimeModeBest, &s) == 0.0f);
  count(Has(Install.name, &s), Get(Install, &s) == 1);
  if (present == 0) return SetupSeen::None;
  return right == total ? SetupSeen::Whole : SetupSeen::Torn;
}

TEST(HomeSetupCrash, AKillDuringTheSetupLeavesAllOfItOrNone) {
  std::mt19937 rng(kSeed);
  std::uniform_int_distribution<int> delayUs(0, kMaxDelayUs);
  int noneAtKill = 0, wholeAtKill = 0, stores = 0;
  for (int run = 0; run < kRuns; ++run) {
    TempDir dir;
    const int delay = delayUs(rng);
    SCOPED_TRACE("run " + std::to_string(run) + " (seed " + std::to_string(kSeed) + "), delay " +
                 std::to_string(delay) + " us");
    const KilledChild child = RunAndKill([&](int reportFd) { RunChild(dir, reportFd); }, delay);
    ASSERT_TRUE(child.killed) << "child exited by itself with status " << child.exitStatus;
    const int reported = child.reports.empty() ? -1 : child.reports.back();

    for (int k = 0; k <= reported; ++k) {
      auto s = PrefsStore::Open(StorePath(dir, k));
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(SetupState(*s), SetupSeen::Whole) << "store " << k << " was reported done";
      ++stores;
    }
    // The store the kill interrupted (absent if the kill came before it was opened).
    const std::string cut = StorePath(dir, reported + 1);
    if (!std::filesystem::exists(cut)) continue;
    {
      auto s = PrefsStore::Open(cut);
      ASSERT_NE(s, nullptr);
      const SetupSeen state = SetupState(*s);
      ASSERT_NE(state, SetupSeen::Torn) << "the kill left half a setup";
      (state == SetupSeen::None ? noneAtKill : wholeAtKill)++;
    }
    // The next start runs the setup in full, or finds it whole and leaves it.
    StartHomeOnce(cut);
    auto s = PrefsStore::Open(cut);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SetupState(*s), SetupSeen::Whole);
  }
  std::printf(
      "[ crash    ] %d runs, %d stores set up before the kill; the interrupted one held none %d times, "
      "all %d times\n",
      kRuns, stores, noneAtKill, wholeAtKill);
}

}  // namespace
