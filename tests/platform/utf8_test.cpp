// The one reading of UTF-8 bytes: well-formed sequences of every length, and the byte
// runs that are not one, which the painter draws as U+FFFD and the name rule refuses.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, ReadsWellFormedSequencesAndRefusesTheRest) {
  const struct {
    const char* bytes;
    char32_t code;  // 0: not a well-formed sequence
    size_t length;  // bytes taken when well-formed
  } cases[] = {
      {"A", U'A', 1},
      {"\xc3\xa9", 0xE9, 2},
      {"\xe6\x9d\xb1", 0x6771, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
      {"\x80", 0, 0},              // a stray continuation byte
      {"\xc3", 0, 0},              // cut short at the end
      {"\xe6\x9d", 0, 0},          // cut short
      {"\xc3(", 0, 0},             // no continuation byte after the lead
      {"\xc0\xaf", 0, 0},          // an overlong '/'
      {"\xe0\x80\xaf", 0, 0},      // overlong again
      {"\xed\xa0\x80", 0, 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xf8\x88\x80\x80\x80", 0, 0},
  };
  for (const auto& c : cases) {
    const std::string text = c.bytes;
    size_t at = 0;
    const std::optional<char32_t> got = Utf8::Next(text, at);
    if (c.code == 0) {
      EXPECT_FALSE(got.has_value()) << text;
      EXPECT_EQ(0u, at) << text;
    } else {
      EXPECT_EQ(std::optional<char32_t>(c.code), got) << text;
      EXPECT_EQ(c.length, at) << text;
    }
  }
  size_t end = 3;
  EXPECT_FALSE(Utf8::Next("abc", end).has_value());
}

TEST(Utf8, CountsCodePointsAsTheLeadBytesSay) {
  EXPECT_EQ(0u, Utf8::CodePoints(""));
  EXPECT_EQ(5u, Utf8::CodePoints("Zo\xc3\xab \xe6\x9d\xb1"));
  EXPECT_EQ(2u, Utf8::CodePoints("\xf0\x9f\x98\x80!"));
  EXPECT_EQ(2u, Utf8::CodePoints("\x80\x80"));  // stray bytes count one each
}

}  // namespace
