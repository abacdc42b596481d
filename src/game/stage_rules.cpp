/*
 * Pure functions that turn times, levels and counts into texts, stars and yes-or-no decisions;
 * they keep no state, so equal arguments give equal results.
 */
#include "game/stage_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace StageRules {

std::string FloatToTime(float seconds) {
  // Work in double: a float just under a whole minute must not round up to it.
  double t = static_cast<double>(seconds);
  if (!std::isfinite(t) || t < 0) t = 0;
  const double minutes = std::floor(t / 60.0);
  double secs = std::floor(t - minutes * 60.0);
  if (secs < 0) secs = 0;
  if (secs > 59) secs = 59;
  char buf[32];
  // Minutes are printed from the double, so a huge time cannot overflow an int, and snprintf cuts
  // the text to fit buf.
  std::snprintf(buf, sizeof buf, "%.0f:%02d", minutes, static_cast<int>(secs));
  return buf;
}

// levels[0], the full budget, plays no part. With the default levels 60 gives 3 stars, 59.9 and 40
// give 2, and 39.9 gives 1, as does a clear at 0.
int StarsForTimeLeft(float timeLeft, const std::array<float, 3>& levels) {
  if (timeLeft >= levels[1]) return 3;
  if (timeLeft >= levels[2]) return 2;
  return 1;
}

GaugeMarks GaugeMarksFor(float timeLeft, const std::array<float, 3>& levels) {
  GaugeMarks m;
  // With the default levels, 50 seconds left greys only the first step; 15 greys two and shows the
  // warning; 0 greys all three.
  m.stepGrey[0] = timeLeft < levels[1];
  m.stepGrey[1] = timeLeft < levels[2];
  m.warning = timeLeft <= kWarningSeconds;
  m.stepGrey[2] = timeLeft <= 0;
  return m;
}

std::string RemainingText(float timeLeft) {
  if (!std::isfinite(timeLeft)) return "0";
  // The cast to an integer also drops the sign of a fraction below zero: -0.5 reads "0", not "-0".
  return std::to_string(static_cast<long long>(std::trunc(static_cast<double>(timeLeft))));
}

bool OffersRatePrompt(int level, int hasRate) { return hasRate == 0 && level % 30 == 0; }

bool ShowsInterstitialOnClear(int level) { return level > 30 && level % 5 == 0; }

std::string ModeTitle(int modeFlag) { return modeFlag == 0 ? "CLASSIC" : "DARK"; }

// Equalling the best is not a new best; 0 stands for no time yet, so any first clear counts.
bool IsNewBestTime(float best, float clearTime) { return best == 0.0f || clearTime < best; }

std::string TimeMazeText(int maze) {
  return "MAZE " + std::to_string(maze + 1) + " / " + std::to_string(Progress::kTimeMazeCount);
}

std::string TimeBestsText(float mazeBest, float overallBest) {
  return "MAZE BEST " + FloatToTime(mazeBest) + " - OVERALL " + FloatToTime(overallBest);
}

std::string SwipesText(int swipes, int fewest) {
  std::string out = std::to_string(swipes) + (swipes == 1 ? " swipe" : " swipes");
  if (fewest > 0) out += " - fewest " + std::to_string(fewest);
  return out;
}

std::string NextHintText(int clears) {
  if (clears <= 1) return "Free hint at your next new clear";
  return "Free hint in " + std::to_string(clears) + " more new clears";
}

std::string ToastText(bool hintEarned, const std::vector<std::string>& unlocked) {
  std::string text = hintEarned ? "+1 hint" : "";
  if (unlocked.empty()) return text;
  // The newline goes in only between two parts, as ShowToast sizes the pill by counting newlines.
  // A hint with two unlocks gives "+1 hint", then "2 achievements unlocked".
  if (!text.empty()) text += "\n";
  return text + (unlocked.size() == 1 ? "Unlocked: " + unlocked.front()
                                      : std::to_string(unlocked.size()) + " achievements unlocked");
}

}  // namespace StageRules
