/*
 * Pins the rules of a stage down as inputs and expected results: how times read, what the time
 * left earns and shows, which levels bring a prompt or an advert, and what a clear reports. The
 * time tables put values on both sides of a threshold, so a changed comparison fails here.
 */
#include "game/stage_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using namespace StageRules;

TEST(StageRules, FloatToTimeFormatsMinutesAndTwoDigitSeconds) {
  // Seconds are cut, not rounded: 75.4 is one minute and 15 seconds, and 3599.99 stays at 59:59.
  // Minutes run past 59 with no hours, and negative or NaN input reads as zero.
  const struct {
    float t;
    const char* text;
  } cases[] = {
      {0, "0:00"},
      {5, "0:05"},
      {59.9f, "0:59"},
      {60.0f, "1:00"},
      {75.4f, "1:15"},
      {600, "10:00"},
      {3599.99f, "59:59"},
      {6000, "100:00"},
      // The float just below two minutes must not round up into "2:-1" or "1:60".
      {std::nextafter(120.0f, 0.0f), "1:59"},
      {-3, "0:00"},
      {std::numeric_limits<float>::quiet_NaN(), "0:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToTime(c.t), c.text) << c.t;
}

TEST(StageRules, StarsFollowTheTimeLeft) {
  // Exactly 60 and exactly 40 still earn the higher count, and one star is the least, even with no
  // time left.
  const struct {
    float left;
    int stars;
  } cases[] = {{80, 3}, {60.0f, 3}, {59.99f, 2}, {40.0f, 2}, {39.99f, 1}, {0.01f, 1}, {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(StarsForTimeLeft(c.left), c.stars) << c.left;
}

TEST(StageRules, GaugeStepsGreyAsThresholdsPass) {
  // The first two steps turn grey just below 60 and 40, but the third only at 0. The warning is
  // already on at exactly 15.
  const struct {
    float left;
    bool g0, g1, g2, warn;
  } cases[] = {
      {80, false, false, false, false},   {60.0f, false, false, false, false}, {59.99f, true, false, false, false},
      {40.0f, true, false, false, false}, {39.99f, true, true, false, false},  {15.01f, true, true, false, false},
      {15.0f, true, true, false, true},   {0.5f, true, true, false, true},     {0, true, true, true, true},
  };
  for (const auto& c : cases) {
    const GaugeMarks m = GaugeMarksFor(c.left);
    EXPECT_EQ(m.stepGrey[0], c.g0) << c.left;
    EXPECT_EQ(m.stepGrey[1], c.g1) << c.left;
    EXPECT_EQ(m.stepGrey[2], c.g2) << c.left;
    EXPECT_EQ(m.warning, c.warn) << c.left;
  }
}

TEST(StageRules, RemainingSecondsTruncate) {
  EXPECT_EQ(RemainingText(79.99f), "79");
  // Half a second is still left although the text shows 0.
  EXPECT_EQ(RemainingText(0.5f), "0");
  EXPECT_EQ(RemainingText(80), "80");
  EXPECT_EQ(RemainingText(0), "0");
}

TEST(StageRules, RatePromptAndAdvertLevels) {
  // In these rows the prompt falls on multiples of 30 while hasRate is 0, and the advert on
  // multiples of 5 above 30. Level 60 gets both, and hasRate takes away only the prompt.
  const struct {
    int level, hasRate;
    bool prompt, advert;
  } cases[] = {
      {25, 0, false, false}, {30, 0, true, false},   {30, 1, false, false}, {31, 0, false, false},
      {35, 0, false, true},  {36, 0, false, false},  {60, 0, true, true},   {60, 1, false, true},
      {5, 0, false, false},  {1000, 0, false, true}, {990, 0, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OffersRatePrompt(c.level, c.hasRate), c.prompt) << c.level;
    EXPECT_EQ(ShowsInterstitialOnClear(c.level), c.advert) << c.level;
  }
}

TEST(StageRules, ModeTitles) {
  // The same numbers that --mode classic and --mode dark parse to.
  EXPECT_EQ(ModeTitle(0), "CLASSIC");
  EXPECT_EQ(ModeTitle(1), "DARK");
}

TEST(StageRules, BestTimeNeedsAStrictlyLowerTime) {
  // A best of 0 stands for no time yet; taken as a real time, it could never be beaten.
  EXPECT_TRUE(IsNewBestTime(0, 42.5f));
  EXPECT_FALSE(IsNewBestTime(30.0f, 30.0f));
  EXPECT_TRUE(IsNewBestTime(30.0f, 29.99f));
  EXPECT_FALSE(IsNewBestTime(30.0f, 31.0f));
}

// What a clear's toast says for what the clear earned besides its stars.
TEST(StageRules, TheToastSaysTheHintAndWhatWasUnlocked) {
  // One unlock is named, two are only counted, and the line break appears only when a hint comes
  // before them.
  const struct {
    bool hint;
    std::vector<std::string> unlocked;
    const char* says;
  } cases[] = {
      {false, {}, ""},
      {true, {}, "+1 hint"},
      {false, {"Into the dark"}, "Unlocked: Into the dark"},
      {true, {"10 mazes"}, "+1 hint\nUnlocked: 10 mazes"},
      {false, {"10 mazes", "Sharp eye"}, "2 achievements unlocked"},
      {true, {"10 mazes", "Sharp eye"}, "+1 hint\n2 achievements unlocked"},
  };
  for (const auto& c : cases) EXPECT_EQ(StageRules::ToastText(c.hint, c.unlocked), c.says);
}

}  // namespace
