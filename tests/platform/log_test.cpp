#include <gtest/gtest.h>

#include "platform/log.h"

TEST(Log, CapturesNestAndSeeEveryLevel) {
  LogCapture outer;
  {
    LogCapture inner;
    Debug::Log("plain line");
    Debug::LogWarning("a warning");
    EXPECT_TRUE(inner.Contains("plain", LogLevel::Info));
    EXPECT_FALSE(inner.Contains("plain", LogLevel::Error));
  }
  Debug::LogError("after inner");
  EXPECT_EQ(outer.lines().size(), 3u);
  EXPECT_EQ(outer.Count(LogLevel::Error), 1);
}

TEST(Log, QuoteKeepsAValueOnOneShortLine) {
  const struct {
    std::string value;
    size_t limit;
    std::string quoted;
  } cases[] = {
      {"GameScene", 60, "\"GameScene\""},
      {"", 60, "\"\""},
      {"say \"hi\" \\ there", 60, "\"say \\\"hi\\\" \\\\ there\""},
      {"two\nlines\r\t\x7f", 60, "\"two\\x0alines\\x0d\\x09\\x7f\""},
      {"abcdefgh", 3, "\"abc...\" (8 bytes)"},
      {std::string(100000, 'x'), 5, "\"xxxxx...\" (100000 bytes)"},
      // Cut before a character that would be split: "é" is two bytes.
      {"ab\xc3\xa9z", 3, "\"ab...\" (5 bytes)"},
      {"ab\xc3\xa9z", 4, "\"ab\xc3\xa9...\" (5 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Debug::Quote(c.value, c.limit), c.quoted) << c.value.substr(0, 20);
}
