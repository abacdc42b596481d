/*
 * Turns counts from the progress store into percentages, one for each row of kAll, and compares
 * two such sets to name what was newly unlocked. A caller takes Now before and after a change and
 * hands both to Unlocked, which matches them by index.
 */
#include "services/achievements.h"

#include <algorithm>

#include "services/progress.h"

namespace Achievements {

int Count(Counts what, const PrefsStore* store) {
  switch (what) {
    case Counts::ClassicCleared: return Progress::CountCleared(Progress::kClassic, store);
    case Counts::DarkCleared: return Progress::CountCleared(Progress::kDark, store);
    case Counts::TimeClears: return Progress::Get(Progress::TimeModeClears, store);
    case Counts::PerfectLevels: return Progress::Get(Progress::PerfectLevels, store);
  }
  return 0;
}

int ProgressOf(int count, int target) {
  // A target below 1 counts as reached, which also keeps the division below from dividing by zero.
  if (target < 1 || count >= target) return 100;
  if (count <= 0) return 0;
  // Rounds down, so 100 appears only at the target: 30 of 31 gives 3000 / 31 = 96. The 64-bit
  // product cannot overflow.
  return static_cast<int>(static_cast<int64_t>(count) * 100 / target);
}

Figures Now(const PrefsStore* store) {
  // Each count is read once, however many achievements share it.
  int counts[4];
  for (Counts c : {Counts::ClassicCleared, Counts::DarkCleared, Counts::TimeClears, Counts::PerfectLevels})
    counts[static_cast<int>(c)] = Count(c, store);
  Figures out{};
  for (size_t i = 0; i < kAll.size(); ++i)
    out[i] = ProgressOf(counts[static_cast<int>(kAll[i].counts)], kAll[i].target);
  return out;
}

std::vector<std::string> Unlocked(const Figures& before, const Figures& after) {
  std::vector<std::string> titles;
  for (size_t i = 0; i < kAll.size(); ++i)
    if (before[i] < 100 && after[i] >= 100) titles.emplace_back(kAll[i].title);
  return titles;
}

}  // namespace Achievements
