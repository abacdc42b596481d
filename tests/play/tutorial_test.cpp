#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui/tween.h"
#include "testing/play_fixture.h"

namespace {

struct Scene : PlayScene {
  void TestBody() override {}
};

// 7 x 5. The start 0 is a corner open right and up (a spare dead end 7 above it); right
// runs to the T-junction 3 (a spare dead end 4 beyond); up from 3 runs through 10 to the
// corner 17 and right to the goal, the dead end 19. Two swipes: right, then up.
Grid TutorialGrid() {
  Grid g(7, 5);
  g.Route({7, 0, 1, 2, 3, 4}).Route({3, 10, 17, 18, 19});
  return g;
}
const std::vector<int> kTutorialHint = {0, 1, 2, 3, 10, 17, 18, 19};

struct StepsCase {
  const char* name;
  MapText::MazeMap map;
  std::vector<int> steps;
  const char* fault;  // a part of the reason; null when the map can be played
};

MapText::MazeMap Shifted(MapText::MazeMap m, float dx) {
  m.hintOrigin.x += dx;
  return m;
}

TEST(TutorialStepsTest, OneSidePerSlideAlongTheHintPath) {
  Grid winding(7, 5);
  winding.Route({0, 1, 2, 3, 10, 17, 18, 19, 20});
  const std::vector<StepsCase> cases = {
      {"stops at a junction, then round a corner to the goal", TutorialGrid().Map(kTutorialHint), {1, 0}, nullptr},
      {"a hint of turning points only", TutorialGrid().Map({0, 3, 17, 19}), {1, 0}, nullptr},
      {"both corners taken in one slide", winding.Map({0, 1, 2, 3, 10, 17, 18, 19, 20}), {1}, nullptr},
      {"a goal passed in the middle of a corridor", CorridorGrid().Map({30, 40, 45}), {1}, nullptr},
      {"arms of a plus, one slide each", PlusGrid().Map({14, 15, 16, 17, 24, 31}), {1, 0}, nullptr},
      {"start on the goal", PlusGrid().Map({17}), {}, nullptr},
      {"a hint point between cells", Shifted(TutorialGrid().Map(kTutorialHint), 0.25f), {}, "lies on no cell"},
      {"a hint through a wall", TutorialGrid().Map({0, 1, 8}), {}, "crosses a wall"},
      {"a diagonal hint", TutorialGrid().Map({0, 8}), {}, "not in one row or column"},
      {"a hint the slides cannot follow", PlusGrid().Map({17, 18, 17, 24}), {}, "leaves the hint path at cell 19"},
  };
  for (const StepsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why = "unset";
    EXPECT_EQ(TutorialStepsFromMap(c.map, &why), c.steps);
    if (c.fault == nullptr) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    }
  }
}

TEST(TutorialStepsTest, MapTextFaultsAreReported) {
  std::string why;
  EXPECT_TRUE(TutorialStepsFromMapText("7_5\xEF\xBC\x84", &why).empty());
  EXPECT_NE(why, "");
  EXPECT_EQ(TutorialStepsFromMapText(TutorialGrid().Text(kTutorialHint), &why), (std::vector<int>{1, 0}));
  EXPECT_EQ(why, "");
}

// The shipped first level must be playable by its tutorial.
TEST(TutorialStepsTest, ShippedFirstLevelHasATutorial) {
  const std::optional<std::string> text = Resources::LoadText("MazeData/Maze_1");
  if (!text) GTEST_SKIP() << "no MazeData/Maze_1 in the resources yet";
  std::string why;
  EXPECT_FALSE(TutorialStepsFromMapText(*text, &why).empty());
  EXPECT_EQ(why, "");
}

struct TutorialScene : PlayScene {
  void SetUp() override {
    Build(TutorialGrid().Text(kTutorialHint));
    tutorial->tutorialStep = TutorialStepsFromMap(TutorialGrid().Map(kTutorialHint));
    for (int i = 0; i < 2; ++i) {
      GameObject* hand = NewObject("Hand_" + std::to_string(i));
      hand->SetActive(false);
      Tween* move = hand->AddComponent<Tween>();
      move->kind = Tween::Kind::Move;
      move->from = {0, 0, 0};
      move->to = {0, 100, 0};
      move->duration = 0.8f;
      move->loops = -1;
      move->autoPlay = false;
      tutorial->tutorialGroup.push_back(hand);
    }
    piece->_tutorial = true;
    tutorial->StartTutorial();
    startedAt = engine.time;
  }
  bool HandShown(int i) const { return tutorial->tutorialGroup[static_cast<size_t>(i)]->activeSelf(); }
  Tween* HandTween(int i) const { return tutorial->tutorialGroup[static_cast<size_t>(i)]->GetComponent<Tween>(); }
  void RunUntilTime(double t) {
    engine.RunUntil([&] { return engine.time >= t; }, 1000);
  }
  double startedAt = 0;
};

TEST_F(TutorialScene, DemonstrationBlocksSwipesThenOnlyTheExpectedSideSlides) {
  EXPECT_TRUE(tutorialLayer->activeSelf());
  EXPECT_TRUE(HandShown(0));
  EXPECT_FALSE(HandShown(1));
  EXPECT_TRUE(tutorial->IsAniPlay);
  engine.Step();
  EXPECT_TRUE(HandTween(0)->isPlaying());  // the hand demonstrates the swipe

  RunUntilTime(startedAt + 1.9);
  Swipe(1);  // the expected side, but the hand still shows
  EXPECT_FALSE(piece->_onMove);
  EXPECT_EQ(board->currentFloor, 0);

  RunUntilTime(startedAt + 2.05);
  EXPECT_FALSE(tutorial->IsAniPlay);
  Swipe(0);  // open, but not the expected side
  EXPECT_FALSE(piece->_onMove);
  EXPECT_EQ(board->currentFloor, 0);

  Swipe(1);
  EXPECT_TRUE(piece->_onMove);
  EXPECT_FALSE(HandShown(0));  // the hand gives way to the slide
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(board->currentFloor, 3);
  // Coming to rest advanced the tutorial: step 1, its hand, swipes blocked again.
  EXPECT_EQ(tutorial->_num, 1);
  EXPECT_TRUE(HandShown(1));
  EXPECT_TRUE(tutorial->IsAniPlay);
  const double restAt = engine.time;
  Swipe(0);
  EXPECT_FALSE(piece->_onMove);

  RunUntilTime(restAt + 2.05);
  stage->playing = false;  // the goal is ignored, so the piece stays playable
  Swipe(0);
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(board->currentFloor, 19);
  EXPECT_EQ(stage->received, 1);
  // The step counter ran past the last step: no hand, nothing blocks, nothing slides.
  EXPECT_EQ(tutorial->_num, 2);
  EXPECT_FALSE(tutorial->IsAniPlay);
  EXPECT_FALSE(HandShown(0));
  EXPECT_FALSE(HandShown(1));
  ASSERT_EQ(piece->_gameState, PlayerSliding::GameState::Wait);
  Swipe(3);
  EXPECT_FALSE(piece->_onMove);
  EXPECT_EQ(board->currentFloor, 19);
}

// A swipe the tutorial refuses never goes without a sign: the step's hand plays its
// demonstration again at once, for 2 s. Which swipes count stays: the replay blocks
// nothing, and a demonstration's block ends when it would have.
TEST_F(TutorialScene, ARefusedSwipeReplaysTheHandAtOnce) {
  RunUntilTime(startedAt + 1.0);
  engine.RunFrames(1);
  const float shownFor = HandTween(0)->elapsed();
  Swipe(1);  // the expected side during the demonstration
  EXPECT_FALSE(piece->_onMove);
  EXPECT_TRUE(HandShown(0));
  EXPECT_LT(HandTween(0)->elapsed(), shownFor);  // the demonstration starts over
  RunUntilTime(startedAt + 2.05);
  EXPECT_FALSE(tutorial->IsAniPlay);  // the block ends on time
  EXPECT_TRUE(HandShown(0));          // the replay still shows
  RunUntilTime(startedAt + 3.1);
  EXPECT_FALSE(HandShown(0));

  const struct {
    const char* what;
    int side;
  } refused[] = {{"another open side", 0}, {"into a wall", 3}, {"into the other wall", 2}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    ASSERT_FALSE(HandShown(0));
    Swipe(r.side);
    EXPECT_FALSE(piece->_onMove);
    EXPECT_EQ(board->currentFloor, 0);
    EXPECT_TRUE(HandShown(0));
    EXPECT_TRUE(HandTween(0)->isPlaying());
    EXPECT_FALSE(tutorial->IsAniPlay);
    RunUntilTime(engine.time + 2.05);
  }
  EXPECT_FALSE(HandShown(0));

  // Right after a refusal the expected side still slides, and the hand gives way.
  Swipe(0);
  ASSERT_TRUE(HandShown(0));
  Swipe(1);
  EXPECT_TRUE(piece->_onMove);
  EXPECT_FALSE(HandShown(0));
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(tutorial->_num, 1);
  EXPECT_TRUE(HandShown(1));
}

// The demonstration's 2 s are game time; a newer one replaces one still showing.
TEST_F(TutorialScene, DemonstrationWaitsInGameTimeAndANewerOneReplacesIt) {
  engine.timeScale = 0;
  engine.RunFrames(300);
  EXPECT_TRUE(tutorial->IsAniPlay);
  engine.timeScale = 1;

  RunUntilTime(startedAt + 1.5);
  tutorial->NextTutorial();
  EXPECT_EQ(tutorial->_num, 1);
  EXPECT_FALSE(HandShown(0));
  EXPECT_TRUE(HandShown(1));
  RunUntilTime(startedAt + 2.5);  // the first demonstration's time is over
  EXPECT_TRUE(HandShown(1));
  EXPECT_TRUE(tutorial->IsAniPlay);
  RunUntilTime(startedAt + 3.55);
  EXPECT_FALSE(HandShown(1));
  EXPECT_FALSE(tutorial->IsAniPlay);
}

}  // namespace
