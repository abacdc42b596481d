// The small rules of both playing scenes, free of any scene object: the clock text,
// the stars a clear earns, the gauge steps, when a clear brings the rate prompt or an
// interstitial, the progress keys, the time-mode maze rotation and the best-time rule.
// The controllers (GameSceneManager, TimeSceneManager) apply them; tests check them here.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace StageRules {

// Time budget of a stage and the remaining-time thresholds for 3 and 2 stars.
inline constexpr std::array<float, 3> kPlayTimeLevel{80.0f, 60.0f, 40.0f};
// Remaining seconds at or below which the warning sign shows.
inline constexpr float kWarningSeconds = 15.0f;
inline constexpr int kMaxClassicLevel = 1000;
inline constexpr int kMaxDarkLevel = 1000;
// Time-mode mazes are numbered 0 to this.
inline constexpr int kLastTimeModeMaze = 30;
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

// Progress key prefix of a stage mode: "Maze_" for 0 (classic), "Maze_Dark_" for 1
// (dark), empty for anything else.
std::string ModeKeyPrefix(int modeFlag);
// "CLASSIC" for 0, "DARK" otherwise.
std::string ModeTitle(int modeFlag);
// prefix + level in decimal, e.g. "Maze_12", "Maze_Dark_12".
std::string LevelKey(std::string_view prefix, int level);
// prefix + "Fish_" + level, e.g. "Maze_Fish_12".
std::string FishKey(std::string_view prefix, int level);

// The time-mode maze after `current`: current + 1, or 0 past the last one.
int NextTimeModeMaze(int current);
// A clear time replaces the best when there is none yet (0) or it is strictly lower.
bool IsNewBestTime(float best, float clearTime);

// The store's boolean text: "True"/"False" in any letter case, white space around
// ignored; anything else reads false.
bool ParseBoolText(std::string_view text);
inline const char* BoolText(bool on) { return on ? "True" : "False"; }

}  // namespace StageRules
