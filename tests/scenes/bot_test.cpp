// The hint-path bot on the shipped maps: a few levels played through the real scenes,
// frame by frame, and every shipped map played on the board's slide rule.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "game/hint_path_bot.h"
#include "level/board_templates.h"
#include "level/line_renderer_data.h"
#include "level/load_map_data.h"
#include "level/maze_popup.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"

namespace {
using GS = GameSceneManager::GameState;
using TS = TimeSceneManager::GameState;

bool ShippedMapsPresent() {
  return !LoadMapData::LoadMapResouceData(1).empty() && !LoadMapData::LoadMapResouceDataTimeMode(0).empty();
}

// The real scenes on the shipped maps (not the test's own).
class ShippedSceneTest : public PlayingSceneTest {
 protected:
  ShippedSceneTest() { Resources::SetRoot(oldRoot_); }
  // Plays the open scene with the bot; true when it was cleared within `maxFrames`.
  bool BotClears(const std::function<bool()>& cleared, int maxFrames) {
    HintPathPlayer* bot = NewObject("Bot")->AddComponent<HintPathPlayer>();
    const bool ok = RunUntil([&] { return cleared() || bot->stuck; }, maxFrames) && cleared();
    EXPECT_FALSE(bot->stuck);
    return ok;
  }
};

TEST_F(ShippedSceneTest, BotClearsShippedLevelsThroughTheScenes) {
  if (!ShippedMapsPresent()) GTEST_SKIP() << "no shipped maps in " << Resources::root();
  // Level 1 classic runs the tutorial (each step's hand blocks swipes for 2 s); the
  // largest levels sit at the end of the set.
  const struct { int level, mode; } stages[] = {{1, 0}, {1, 1}, {2, 0}, {500, 1}, {1000, 0}};
  for (const auto& s : stages) {
    OpenStage(s.level, s.mode);
    EXPECT_TRUE(BotClears([this] { return gsm() != nullptr && gsm()->_gameState == GS::Clear; }, 4000))
        << "level " << s.level << " mode " << s.mode;
    EXPECT_GE(Progress::GetLevel(s.mode, s.level, store.get()), 1);
    if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
  }
  for (int maze : {0, 30}) {
    OpenTime(maze);
    EXPECT_TRUE(BotClears([this] { return tsm() != nullptr && tsm()->_gameState == TS::Clear; }, 4000))
        << "time maze " << maze;
    EXPECT_GT(store->GetFloat("TimeModeBest", 0), 0.0f);
    if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
  }
}

// Just the board: a floor template without wall pieces (the slide rule reads the wall
// flags, not the pieces), the hint line, the row parent and the board.
void BuildBoardOnly(Scene&) { MakeBoard(MakeBoardTemplates(false, false)); }

// A run of consecutive maps of one kind.
struct MapRange {
  int mode;  // 0 stage maps, 1 time-mode maps
  int first, last;
};
void PrintTo(const MapRange& r, std::ostream* os) {
  *os << (r.mode == 0 ? "stage maps " : "time-mode maps ") << r.first << " to " << r.last;
}
std::string PrintRange(const ::testing::TestParamInfo<MapRange>& info) {
  return std::string(info.param.mode == 0 ? "Maze_" : "MazeTimeMode_") + std::to_string(info.param.first) + "_" +
         std::to_string(info.param.last);
}

class ShippedMaps : public ::testing::TestWithParam<MapRange> {};

TEST_P(ShippedMaps, BotClearsEveryMapOnTheSlideRule) {
  if (!ShippedMapsPresent()) GTEST_SKIP() << "no shipped maps in " << Resources::root();
  const MapRange r = GetParam();
  // A long frame step: the board's load animation is over in a frame or two.
  Engine engine(std::make_unique<HeadlessBackend>(Vec2{540, 960}, 0.3));
  engine.RegisterScene("Board", BuildBoardOnly);
  const std::clock_t cpu0 = std::clock();
  int swipes = 0;
  for (int number = r.first; number <= r.last; ++number) {
    ASSERT_TRUE(engine.LoadSceneNow("Board"));
    LoadMaze* board = LoadMaze::instance;
    board->mazeMapNum = number;
    board->LoadMap(r.mode);
    ASSERT_TRUE(board->loadError.empty()) << board->loadError;
    ASSERT_TRUE(engine.RunUntil([board] { return board->IsLoadFinish; }, 20)) << "map " << number;
    const BotRun run = PlayOnBoard(*board);
    EXPECT_TRUE(run.cleared) << (r.mode == 0 ? "MazeData/Maze_" : "MazeData/MazeTimeMode_") << number << ": "
                             << run.why;
    swipes += run.swipes;
  }
  const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  std::printf("bot: %d maps cleared with %d swipes in %.2f s of CPU\n", r.last - r.first + 1, swipes, cpu);
}

// In shards, so that the suite's runner can spread them over the cores.
std::vector<MapRange> AllShippedMaps() {
  std::vector<MapRange> ranges;
  for (int first = 1; first <= 1000; first += 100) ranges.push_back({0, first, first + 99});
  ranges.push_back({1, 0, 30});
  return ranges;
}
INSTANTIATE_TEST_SUITE_P(All, ShippedMaps, ::testing::ValuesIn(AllShippedMaps()), PrintRange);

}  // namespace

namespace {
class BotAdvanceTest : public PlayingSceneTest {};

TEST_F(BotAdvanceTest, GoesOnFromEachResultAndStopsAfterTheLastLevel) {
  for (int level : {998, 999, 1000}) WriteStageMap(level, JunctionMap());
  OpenStage(998);
  GameObject* o = NewObject("Bot");
  HintPathPlayer* bot = o->AddComponent<HintPathPlayer>();
  bot->advance = true;
  bot->closeAdvert = [this] { return ads->CloseFullScreen(); };
  DontDestroyOnLoad(o);
  ASSERT_TRUE(RunUntil([&] { return bot->cleared == 3; }, 3000));
  EXPECT_EQ(gsm()->mazeLevelId, 1000);
  for (int level : {998, 999, 1000}) EXPECT_EQ(store->GetInt("Maze_" + std::to_string(level), 0), 3) << level;
  engine->RunFrames(300);  // no next level: it stays on the last result
  EXPECT_EQ(gsm()->mazeLevelId, 1000);
  EXPECT_EQ(gsm()->_gameState, GameSceneManager::GameState::Clear);

  for (int maze : {30, 0}) WriteTimeMap(maze, JunctionMap());
  OpenTime(30);
  ASSERT_TRUE(RunUntil([&] { return bot->cleared == 5; }, 3000));
  EXPECT_EQ(tsm()->timeMzeId, 0);
  EXPECT_FALSE(bot->stuck);
}

// An advert over a level in play leaves it paused once closed (the focus comes back):
// the bot goes on from the pause menu, as a player would, and clears the level.
TEST_F(BotAdvanceTest, GoesOnFromThePauseAClosedAdvertLeaves) {
  WriteStageMap(5, JunctionMap());
  OpenStage(5);
  GameObject* o = NewObject("Bot");
  HintPathPlayer* bot = o->AddComponent<HintPathPlayer>();
  bot->closeAdvert = [this] { return ads->CloseFullScreen(); };
  DontDestroyOnLoad(o);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }));
  ASSERT_NE(AdMobManager::instance, nullptr);
  ASSERT_TRUE(RunUntil([] { return AdMobManager::instance->ShowInterstitialAd(); }));
  ASSERT_TRUE(engine->appPaused());
  ASSERT_TRUE(RunUntil([&] { return bot->cleared == 1; }, 1500)) << "state " << static_cast<int>(gsm()->_gameState);
  EXPECT_GE(store->GetInt("Maze_5", 0), 1);
}
}  // namespace
