#include "platform/log.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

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

// The file's bound: lines go on into a new file, the last one kept as ".1"; a line
// longer than a line may be is cut; a file already over the bound is begun afresh.
TEST(Log, TheLogFileKeepsItsBound) {
  TempDir dir;
  const std::string path = dir / "game.log";
  WriteBytes(path, std::string(3000, 'o') + "\n");  // left by an earlier run
  ASSERT_TRUE(Debug::OpenLogFile(path, 1000));
  {
    LogCapture quiet;  // keeps the terminal clear
    for (int i = 0; i < 100; ++i) Debug::Log("line " + std::to_string(i));
    Debug::LogWarning("the last one");
  }
  const std::string now = ReadBytes(path), before = ReadBytes(path + ".1");
  EXPECT_LE(now.size(), 1000u);
  EXPECT_LE(before.size(), 1000u);
  EXPECT_GT(before.size(), 900u);
  EXPECT_TRUE(now.ends_with(" warning: the last one\n")) << now;
  EXPECT_EQ(now.find("ooo"), std::string::npos);
  EXPECT_EQ(before.find("ooo"), std::string::npos);
  const std::string all = before + now;
  EXPECT_NE(all.find("line 99\n"), std::string::npos);
  EXPECT_EQ(all.find("line 0\n"), std::string::npos);  // long gone
  // Each line starts with its time: "2026-12-24 08:30:01 line 99".
  const size_t at = all.find("line 99\n");
  ASSERT_GE(at, 20u);
  EXPECT_EQ(all[at - 1], ' ');
  EXPECT_EQ(all[at - 10], ' ');
  EXPECT_EQ(all[at - 16], '-');

  // A line longer than the whole bound fills one file by itself.
  {
    LogCapture quiet;
    Debug::LogError(std::string(3000, 'x'));
  }
  Debug::CloseLogFile();
  const std::string cut = ReadBytes(path);
  EXPECT_EQ(cut.size(), 1000u);
  EXPECT_TRUE(cut.ends_with("xxx\n"));
}

TEST(Log, ALongLineIsCutOnTheTerminalAndInTheFile) {
  TempDir dir;
  const std::string path = dir / "game.log";
  ASSERT_TRUE(Debug::OpenLogFile(path, 1 << 20));
  testing::internal::CaptureStderr();
  Debug::LogError("huge " + std::string(100000, 'x'));
  const std::string terminal = testing::internal::GetCapturedStderr();
  Debug::CloseLogFile();
  const std::string file = ReadBytes(path);
  EXPECT_LT(terminal.size(), Debug::kMaxLineBytes + 100);
  EXPECT_TRUE(terminal.ends_with("xxx... (100005 bytes)\n")) << terminal.substr(terminal.size() - 40);
  EXPECT_LT(file.size(), Debug::kMaxLineBytes + 100);
  EXPECT_TRUE(file.ends_with("xxx... (100005 bytes)\n"));
  std::string why;
  EXPECT_FALSE(Debug::OpenLogFile(dir / "no/such/folder/game.log", 1000, &why));
  EXPECT_EQ(why, "No such file or directory");
}
