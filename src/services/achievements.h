// The game's achievements: what each one counts, the count that unlocks it, and the name
// and words its row on the achievements screen shows. Their ids are in gpgs_ids.h, which
// the services server shares.
//
// An achievement's progress is the whole percent of the way its count has come (0 to
// 100, 100 at its target), figured from the progress store, so it is the same whoever
// asks: the game manager reports it as it rises, the playing scenes compare it before and
// after a clear to say what a clear unlocked.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "services/gpgs_ids.h"

class PrefsStore;

namespace Achievements {

// What an achievement counts.
enum class Counts {
  ClassicCleared,  // classic levels holding stars
  DarkCleared,     // dark levels holding stars
  TimeClears,      // time-mode clears ("TimeModeClears")
  PerfectLevels,   // levels cleared in the fewest swipes ("PerfectLevels")
};

struct Achievement {
  std::string_view id;
  std::string_view title;        // short: the toast says "Unlocked: " + title
  std::string_view description;  // what to do, one line
  Counts counts;
  int target;  // the count that unlocks it (1 or more)
};

inline constexpr std::array<Achievement, GPGSIds::achievements.size()> kAll = {{
    {GPGSIds::stageClearAchievements[0], "10 mazes", "Clear 10 classic levels", Counts::ClassicCleared, 10},
    {GPGSIds::stageClearAchievements[1], "20 mazes", "Clear 20 classic levels", Counts::ClassicCleared, 20},
    {GPGSIds::stageClearAchievements[2], "30 mazes", "Clear 30 classic levels", Counts::ClassicCleared, 30},
    {GPGSIds::stageClearAchievements[3], "40 mazes", "Clear 40 classic levels", Counts::ClassicCleared, 40},
    {GPGSIds::stageClearAchievements[4], "50 mazes", "Clear 50 classic levels", Counts::ClassicCleared, 50},
    {GPGSIds::achievement_dark_clear_10, "Into the dark", "Clear 10 dark levels", Counts::DarkCleared, 10},
    {GPGSIds::achievement_dark_clear_50, "Night walker", "Clear 50 dark levels", Counts::DarkCleared, 50},
    {GPGSIds::achievement_time_clear_10, "Against the clock", "Clear 10 time-mode mazes", Counts::TimeClears, 10},
    {GPGSIds::achievement_time_clear_31, "Round the clock", "Clear 31 time-mode mazes", Counts::TimeClears, 31},
    {GPGSIds::achievement_perfect_10, "Sharp eye", "Clear 10 levels in the fewest swipes", Counts::PerfectLevels, 10},
    {GPGSIds::achievement_perfect_50, "Perfectionist", "Clear 50 levels in the fewest swipes", Counts::PerfectLevels,
     50},
}};

// The table lists every id the platforms know, in their order.
constexpr bool ListsEveryId() {
  for (size_t i = 0; i < kAll.size(); ++i)
    if (kAll[i].id != GPGSIds::achievements[i] || kAll[i].target < 1) return false;
  return true;
}
static_assert(ListsEveryId());

// The count `what` has come to in the store (the current one when null).
int Count(Counts what, const PrefsStore* store = nullptr);
// Whole percent of the way `count` has come to `target`: 0 to 100, 100 from the target on.
int ProgressOf(int count, int target);

// Every achievement's progress, in kAll's order.
using Figures = std::array<int, kAll.size()>;
Figures Now(const PrefsStore* store = nullptr);
// The titles of the achievements at 100 in `after` that were below it in `before`.
std::vector<std::string> Unlocked(const Figures& before, const Figures& after);

}  // namespace Achievements
