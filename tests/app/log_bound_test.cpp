// The log file holds its bound over a long run: time mode played by the bot on the
// shipped mazes, maze after maze, each start logging the advert manager's lines.
#include <sys/stat.h>

#include <cstdio>

#include "game/hint_path_bot.h"
#include "level/load_map_data.h"
#include "testing/scene_fixture.h"

namespace {

size_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

class LongRunTest : public PlayingSceneTest {
 protected:
  LongRunTest() { Resources::SetRoot(oldRoot_); }  // the shipped mazes
  ~LongRunTest() override { Debug::CloseLogFile(); }
};

TEST_F(LongRunTest, TheLogFileStaysInItsBoundOverALongTimeModeRun) {
  if (LoadMapData::LoadMapResouceDataTimeMode(0).empty()) GTEST_SKIP() << "no shipped mazes in " << Resources::root();
  constexpr size_t kBound = 4096;
  const std::string path = dir / "mazegame.log";
  std::string why;
  ASSERT_TRUE(Debug::OpenLogFile(path, kBound, &why)) << why;
  LogCapture log;  // what the run logged, to compare with what the files kept

  OpenTime(0);
  GameObject* bot = NewObject("Bot");
  auto* player = bot->AddComponent<HintPathPlayer>();
  player->advance = true;
  player->closeAdvert = [this] { return ads->CloseFullScreen(); };
  DontDestroyOnLoad(bot);
  size_t largest = 0;
  for (int minute = 0; minute < 10; ++minute) {  // ten minutes of game time
    engine->RunFrames(3600);
    largest = std::max(largest, FileSize(path));
  }
  EXPECT_FALSE(player->stuck);
  EXPECT_GE(player->cleared, 20);
  std::printf("[ long run ] %d mazes cleared, %zu lines logged\n", player->cleared, log.lines().size());

  size_t logged = 0;
  for (const LogLine& l : log.lines()) logged += l.text.size() + 21;  // time stamp, line break
  ASSERT_GT(logged, 4 * kBound) << "the run did not log enough to fill the file several times";
  EXPECT_LE(largest, kBound);
  EXPECT_LE(FileSize(path), kBound);
  EXPECT_LE(FileSize(path + ".1"), kBound);
  EXPECT_GT(FileSize(path + ".1"), kBound / 2);
  // The newest lines are kept: the last one logged ends the file.
  const std::string text = ReadBytes(path);
  const std::string last = log.lines().back().text + "\n";
  EXPECT_TRUE(text.size() >= last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0)
      << "last line \"" << log.lines().back().text << "\" not at the end of the file";
}

}  // namespace
