#include "tools/content.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "level/board.h"
#include "level/camera_setting.h"
#include "platform/files.h"
#include "play/tutorial_manager.h"
#include "testing/board_fixture.h"
#include "testing/editor_fixture.h"
#include "tools/map_check.h"

namespace {

std::string ShippedMap(const std::string& file) {
  return Files::ReadAll(Files::Combine(Resources::root(), "MazeData/" + file)).value_or("");
}

// A sample of the shipped set made again from scratch must come out byte for byte
// (the whole set is compared by scripts/check-content.sh).
TEST(ToolsContent, AFreshRunRemakesTheShippedFilesExactly) {
  const std::set<std::string> sample = {"Maze_1.txt",    "Maze_2.txt",         "Maze_16.txt",
                                        "Maze_41.txt",   "Maze_250.txt",       "Maze_640.txt",
                                        "Maze_1000.txt", "MazeTimeMode_0.txt", "MazeTimeMode_17.txt"};
  ScratchDir out;
  std::string error;
  std::vector<std::string> made;
  ASSERT_TRUE(Content::GenerateAll(
      out.path(), [&](const Content::MapPlan& p) { return sample.count(p.fileName) > 0; },
      [&](const Content::MapPlan& p, const Content::MadeMap&) { made.push_back(p.fileName); }, &error))
      << error;
  EXPECT_EQ(made.size(), sample.size());
  for (const std::string& f : sample) {
    const auto fresh = Files::ReadAll(out.path() + "/MazeData/" + f);
    ASSERT_TRUE(fresh.has_value()) << f;
    EXPECT_TRUE(*fresh == ShippedMap(f)) << f << " differs from a fresh run";
  }
  EXPECT_EQ(Files::ReadAll(out.path() + "/GameTable.json"),
            Files::ReadAll(Files::Combine(Resources::root(), "GameTable.json")));
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/.staging"));
}

TEST(ToolsContent, PlanCoversEveryMapWithTableWidthsAndFixedSeeds) {
  const auto stage = Content::StagePlan();
  const auto time = Content::TimePlan();
  ASSERT_EQ(stage.size(), 1000u);
  ASSERT_EQ(time.size(), 31u);
  std::set<uint64_t> seeds;
  for (size_t i = 0; i < stage.size(); ++i) {
    EXPECT_EQ(stage[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(stage[i].fileName, "Maze_" + std::to_string(i + 1) + ".txt");
    seeds.insert(stage[i].seed);
  }
  for (size_t i = 0; i < time.size(); ++i) {
    EXPECT_EQ(time[i].fileName, "MazeTimeMode_" + std::to_string(i) + ".txt");
    seeds.insert(time[i].seed);
  }
  EXPECT_EQ(seeds.size(), 1031u);
  for (const auto* plan : {&stage, &time})
    for (const auto& p : *plan) {
      EXPECT_FALSE(CameraSetting::CallCameraSetting(p.xSize).empty()) << p.fileName;
      EXPECT_GE(p.ySize, 3) << p.fileName;
      EXPECT_LE(p.ySize, Content::MaxRows(p.xSize)) << p.fileName;
    }
  // Level 1 is the tutorial's: small and short.
  EXPECT_EQ(stage[0].xSize, 7);
  EXPECT_EQ(stage[0].ySize, 5);
  EXPECT_EQ(stage[0].targetSwipes, 3);
  // The targets rise with the level.
  for (size_t i = 1; i < stage.size(); ++i) EXPECT_GE(stage[i].targetSwipes, stage[i - 1].targetSwipes);
}

// The rows that fit, checked against the game's own framing: every board of the most
// rows stays clear of the HUD bands at 9:16 and at 1:2, and one row more would not.
TEST(ToolsContent, BoardsFitBetweenTheHudBandsOnBothScreens) {
  Engine engine(std::make_unique<HeadlessBackend>());
  auto* camera = NewObject("cam")->AddComponent<LevelCamera>();
  auto inside = [&](int x, int y, Vec2 screen) {
    EXPECT_TRUE(CameraSetting::FitStage(*camera, x, screen));
    const float half = camera->orthographicSize;
    const float cz = camera->transform().position().z, cx = camera->transform().position().x;
    const float halfWidth = half * screen.x / screen.y;
    const float s = y % 2 != 0 ? 0.5f : 0.0f;
    const float top = y / 2.0f + s + 0.05f, bottom = -y / 2.0f + s - 0.05f;
    const bool rowsFit = top <= cz + half - 2 * half * Content::kHudTop &&
                         bottom >= cz - half + 2 * half * Content::kHudBottom;
    const bool widthFits = cx - x / 2.0f - 0.05f >= cx - halfWidth && cx + x / 2.0f + 0.05f <= cx + halfWidth;
    return rowsFit && widthFits;
  };
  for (int x : CameraSetting::Widths) {
    const int rows = Content::MaxRows(x);
    SCOPED_TRACE(x);
    EXPECT_GE(rows, 9);
    for (Vec2 screen : {Vec2{1080, 1920}, Vec2{1080, 2160}}) {
      EXPECT_TRUE(inside(x, rows, screen));
      EXPECT_TRUE(inside(x, 3, screen));
    }
    EXPECT_FALSE(inside(x, rows + 1, {1080, 1920}) && inside(x, rows + 1, {1080, 2160}));
  }
}

TEST(ToolsContent, StageTableHasEveryLevelOfBothModesOnceWithTheRewardLevels) {
  const auto shipped = Files::ReadAll(Files::Combine(Resources::root(), "GameTable.json"));
  ASSERT_TRUE(shipped.has_value());
  const auto doc = nlohmann::json::parse(*shipped);
  ASSERT_EQ(doc.size(), 2u);
  for (const char* key : {"TableStageArray", "TableDarkStageArray"}) {
    SCOPED_TRACE(key);
    const auto& rows = doc.at(key);
    ASSERT_EQ(rows.size(), 1000u);
    const bool dark = std::string(key) == "TableDarkStageArray";
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      const int stage = r.at("Stage").get<int>();
      EXPECT_EQ(stage, static_cast<int>(i) + 1);
      const bool reward = r.at("Reward").get<bool>();
      EXPECT_EQ(reward, dark ? Content::DarkReward(stage) : Content::ClassicReward(stage)) << stage;
      EXPECT_EQ(r.at("FishID").get<int>() != 0, reward) << stage;
      EXPECT_EQ(r.at("FishSize").get<float>() > 0, reward) << stage;
      EXPECT_EQ(r.size(), 4u);
    }
  }
}

// The game's board builder reads maps from the editor's save routine with start and goal
// on the tiles the route was drawn between, for odd and even sizes; its slide rule
// takes the validator's shortest solution to the goal.
TEST(ToolsContent, TheBoardBuilderReadsSavedMapsWithStartAndGoalWhereDrawn) {
  struct Case {
    int x, y;
  };
  uint64_t seed = 90;
  for (const Case c : {Case{8, 6}, Case{7, 5}, Case{10, 7}, Case{7, 8}, Case{30, 41}}) {
    SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y));
    Content::MapPlan plan;
    plan.fileName = "Maze_9.txt";
    plan.number = 9;
    plan.xSize = c.x;
    plan.ySize = c.y;
    plan.seed = seed++;
    plan.targetSwipes = 6;
    ScratchDir staging;
    std::string error;
    const auto made = Content::MakeMap(plan, staging.path(), &error);
    ASSERT_TRUE(made.has_value()) << error;

    BoardWorld world;
    world.Build(made->text);
    EXPECT_EQ(world.board->beginFloor, made->start);
    EXPECT_EQ(world.board->finishFloor, made->goal);
    EXPECT_EQ(world.board->currentFloor, made->start);

    const MapCheck::Report r = MapCheck::Check(made->text, plan.fileName);
    ASSERT_TRUE(r.ok(true)) << MapCheck::Line(r, true);  // not even a warning
    EXPECT_EQ(r.fewestSwipes, made->swipes);
    const auto board = Rules::Board::FromText(made->text);
    ASSERT_TRUE(board.has_value());
    const Rules::Solution sol = Rules::Solve(*board);
    for (size_t i = 0; i < sol.swipes.size(); ++i) {
      world.board->FindPathDir(sol.swipes[i]);
      EXPECT_EQ(world.board->currentFloor, sol.rests[i]) << "swipe " << i;
    }
    EXPECT_EQ(world.board->currentFloor, made->goal);
  }
}

// Level 1 is played with the tutorial, which takes its steps from the hint path: they
// are exactly the fewest swipes, and the shipped time-mode and stage maps the board
// loads without a fault.
TEST(ToolsContent, TheTutorialFollowsLevelOnesHintPathSlideBySlide) {
  const std::string text = ShippedMap("Maze_1.txt");
  std::string why;
  const std::vector<int> steps = TutorialStepsFromMapText(text, &why);
  EXPECT_TRUE(why.empty()) << why;
  const MapCheck::Report r = MapCheck::Check(text, "Maze_1.txt");
  ASSERT_TRUE(r.ok(true)) << MapCheck::Line(r, true);
  EXPECT_EQ(steps, r.swipes);
  EXPECT_LE(r.fewestSwipes, 4);
  for (const char* f : {"Maze_1.txt", "Maze_777.txt", "MazeTimeMode_30.txt"}) {
    BoardWorld world;
    world.Build(ShippedMap(f));
    EXPECT_TRUE(world.board->IsLoadFinish) << f;
  }
}

}  // namespace
