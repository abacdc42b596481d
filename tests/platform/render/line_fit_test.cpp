// Fitting one line into a box: kept when it fits, smaller down to the floor, then cut at
// a code point with "…". Measured here in a face where every code point is as wide as
// the size times its own width (ASCII 0.5, "W" 1, a wide letter of the CJK or Hangul
// blocks 1, "…" 1), so each case's width is worked out by hand.
#include "platform/render/line_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

float Em(const std::string& s) {
  float em = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    em += len > 1 || c == 'W' ? 1.0f : 0.5f;
    i += len;
  }
  return em;
}
const MeasureLine kMeasure = [](const std::string& s, int px) { return Em(s) * static_cast<float>(px); };

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(FitLine, KeepsShrinksOrCutsAsTheWidthAsks) {
  const struct {
    const char* name;
    std::string text;
    float width;
    LineFit fit;
    std::string shown;
    int size;
    bool cut;
  } cases[] = {
      // At size 20 in a box of 240: 24 em units of ASCII, 12 of "W".
      {"short", "Ann", 240, {10}, "Ann", 20, false},
      {"exactly as wide as the box", Times("a", 24), 240, {10}, Times("a", 24), 20, false},
      {"one pixel over: a size smaller", Times("a", 24), 239, {10}, Times("a", 24), 19, false},
      {"half again as wide: two thirds the size", Times("a", 36), 240, {10}, Times("a", 36), 13, false},
      {"as wide as the box at the floor", Times("W", 24), 240, {10}, Times("W", 24), 10, false},
      // 24 W at the floor of 12 need 288: 19 of them and "…" make 240.
      {"24 W, past the floor", Times("W", 24), 240, {12}, Times("W", 19) + kEllipsis, 12, true},
      {"24 wide letters, cut between letters",
       Times("\u6f22", 24),
       240,
       {12},
       Times("\u6f22", 19) + kEllipsis,
       12,
       true},
      {"Hangul too", Times("\ud55c", 24), 240, {12}, Times("\ud55c", 19) + kEllipsis, 12, true},
      {"no floor: cut at its own size", Times("W", 24), 240, {}, Times("W", 11) + kEllipsis, 20, true},
      {"a floor over the size: its own size", Times("W", 24), 240, {30}, Times("W", 11) + kEllipsis, 20, true},
      {"no space before the ellipsis", "WWWWWWWWWW WWWW", 240, {20}, "WWWWWWWWWW" + std::string(kEllipsis), 20, true},
      // The own row's " (you)" (3.5 em) is kept whole after the cut.
      {"its end kept", Times("W", 24) + " (you)", 240, {12, 6}, Times("W", 16) + kEllipsis + " (you)", 12, true},
      {"the end kept when it fits", "Ann (you)", 240, {12, 6}, "Ann (you)", 20, false},
      // A field being typed in keeps its end, the caret.
      {"cut at its start", Times("W", 23) + "Z|", 240, {12, 0, true}, kEllipsis + Times("W", 18) + "Z|", 12, true},
      {"a line break is a space", "Ann\nLee", 240, {10}, "Ann Lee", 20, false},
      {"a box too narrow for anything", "Ann", 5, {10}, kEllipsis, 10, true},
      {"nothing", "", 0, {10}, "", 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedLine f = FitLine(c.text, 20, c.width, c.fit, kMeasure);
    EXPECT_EQ(f.text, c.shown);
    EXPECT_EQ(f.pixelSize, c.size);
    EXPECT_EQ(f.cut, c.cut);
    if (c.width >= 10) EXPECT_LE(kMeasure(f.text, f.pixelSize), c.width);
    EXPECT_EQ(f.text.find('\n'), std::string::npos);
  }
}

// The size found is the largest that fits, however far the first guess from the widths
// is off: a face whose wide sizes run wider than in step with the size.
TEST(FitLine, FindsTheLargestSizeThatFitsInAFaceNotInStep) {
  const MeasureLine uneven = [](const std::string& s, int px) {
    return Em(s) * static_cast<float>(px) * (px > 15 ? 1.3f : 1.0f);
  };
  for (float width : {100.0f, 150.0f, 200.0f, 239.0f}) {
    SCOPED_TRACE(width);
    const FittedLine f = FitLine(Times("a", 24), 20, width, {8}, uneven);
    ASSERT_FALSE(f.cut);
    EXPECT_LE(uneven(f.text, f.pixelSize), width);
    EXPECT_GT(uneven(f.text, f.pixelSize + 1), width);
  }
}

}  // namespace
