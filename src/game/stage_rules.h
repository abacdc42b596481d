// The small rules of both playing scenes, free of any scene object: the clock text,
// the stars a clear earns, the gauge steps, when a clear brings the rate prompt or an
// interstitial and the best-time rule. The progress keys and their rules are in
// services/progress.h.
// The controllers (GameSceneManager, TimeSceneManager) apply them; tests check them here.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "services/progress.h"

namespace StageRules {

// Time budget of a stage and the remaining-time thresholds for 3 and 2 stars.
inline constexpr std::array<float, 3> kPlayTimeLevel{80.0f, 60.0f, 40.0f};
// Remaining seconds at or below which the warning sign shows.
inline constexpr float kWarningSeconds = 15.0f;
inline constexpr int kMaxClassicLevel = Progress::kLastLevel;
inline constexpr int kMaxDarkLevel = Progress::kLastLevel;
// Hints a rewarded video grants.
inline constexpr int kRewardHints = 2;

// "m:ss": whole minutes without leading zero, whole seconds as two digits
// (75.4 -> "1:15", 5 -> "0:05", 600 -> "10:00"). Negative or non-finite input reads 0.
std::string FloatToTime(float seconds);

// Stars for a clear with `timeLeft` seconds of the budget remaining: 3 at or above the
// 3-star threshold, 2 at or above the 2-star threshold, else 1.
int StarsForTimeLeft(float timeLeft, const std::array<float, 3>& levels = kPlayTimeLevel);

// Which of the three gauge step icons are grey with `timeLeft` remaining, and whether
// the warning sign shows. Each test stands on its own, so the result only depends on t.
struct GaugeMarks {
  bool stepGrey[3] = {false, false, false};
  bool warning = false;
};
GaugeMarks GaugeMarksFor(float timeLeft, const std::array<float, 3>& levels = kPlayTimeLevel);

// The remaining seconds as the HUD shows them: truncated toward zero (79.99 -> "79").
std::string RemainingText(float timeLeft);

// A clear of `level` offers the rate prompt: not rated yet and a multiple of 30.
bool OffersRatePrompt(int level, int hasRate);
// A clear of `level` shows an interstitial: above 30 and a multiple of 5.
bool ShowsInterstitialOnClear(int level);

// "CLASSIC" for 0, "DARK" otherwise.
std::string ModeTitle(int modeFlag);

// The swipes of a clear as the clear card says them: "7 swipes - fewest 5" ("1 swipe"
// for one); only the swipes when the fewest is unknown (0).
std::string SwipesText(int swipes, int fewest);
// A clear in the fewest swipes the board allows (none is when the fewest is unknown).
inline bool IsPerfect(int swipes, int fewest) { return fewest > 0 && swipes > 0 && swipes <= fewest; }

// How far the next earned hint is, as the no-hints panel says it, for `clears` first
// clears to go: "Free hint in 3 more new clears", "Free hint at your next new clear".
std::string NextHintText(int clears);

// What a clear's toast says: "+1 hint" when it earned a hint, then "Unlocked: " and the
// title of the achievement it unlocked ("2 achievements unlocked" for more), one per
// line; empty when it earned neither.
std::string ToastText(bool hintEarned, const std::vector<std::string>& unlocked);

// A clear time replaces the best when there is none yet (0) or it is strictly lower.
bool IsNewBestTime(float best, float clearTime);

// Time-mode maze `maze` (0..30) as the HUD names it, counted from 1: "MAZE 12 / 31".
std::string TimeMazeText(int maze);
// The two best times on the time-mode result: "MAZE BEST 0:38 - OVERALL 0:31" (0:00
// for none, as the HUD shows them).
std::string TimeBestsText(float mazeBest, float overallBest);

}  // namespace StageRules
