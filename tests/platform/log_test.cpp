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
