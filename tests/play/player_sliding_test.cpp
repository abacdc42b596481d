#include <cmath>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "testing/play_fixture.h"
#include "testing/temp_dir.h"

namespace {

using State = PlayerSliding::GameState;

struct Scene : PlayScene {
  void TestBody() override {}
};

// 7 x 5: a dead end at 0, right along row 0 to the corner 3, up to the corner 17,
// right to the dead end 20. One swipe right travels [0, 3, 17, 20]. The goal is the
// closed cell 34, out of reach, unless a test says otherwise.
Grid WindingGrid() {
  Grid g(7, 5);
  g.Route({0, 1, 2, 3, 10, 17, 18, 19, 20});
  return g;
}

TEST_F(PlayScene, PlacementPutsPieceAndGoalOnTheHintEndsAndWaits) {
  AudioCapture sounds;
  const Grid g = PlusGrid();
  Build(g.Text({17, 18, 19, 20}));
  EXPECT_EQ(piece->_gameState, State::Wait);
  // The piece stands on the board plane (the hint line floats at 0.5), the goal
  // marker on the hint line's end.
  EXPECT_EQ(PiecePos(), g.World(17));
  EXPECT_EQ(goal->transform().position(), (Vec3{g.World(20).x, 0.5f, g.World(20).z}));
  EXPECT_EQ(piece->_goalPos, g.World(20));
  EXPECT_TRUE(trailObject->activeSelf());
  EXPECT_TRUE(arrowGroup->activeSelf());
  EXPECT_EQ(ShownArrows(), 0b1111);  // the junction is open on every side
  EXPECT_EQ(sounds.Count("move"), 1);
}

TEST_F(PlayScene, SwipesAreObeyedOnlyAtRestAndTowardsOpenSides) {
  Build(WindingGrid().Text({0, 34}));
  AudioCapture sounds;
  ASSERT_EQ(ShownArrows(), 0b0010);  // the start is a dead end open to the right

  for (int side : {0, 2, 3}) {  // towards a wall: no slide, no sound, no trail point
    Swipe(side);
    EXPECT_FALSE(piece->_onMove);
    EXPECT_EQ(board->currentFloor, 0);
  }
  EXPECT_TRUE(sounds.plays().empty());
  EXPECT_EQ(markLine->_pointCount, 2);

  for (State held : {State::Ready, State::GameOver}) {  // held by the controller
    piece->_gameState = held;
    Swipe(1);
    EXPECT_FALSE(piece->_onMove);
    EXPECT_EQ(board->currentFloor, 0);
  }

  piece->_gameState = State::Wait;
  Swipe(1);
  EXPECT_TRUE(piece->_onMove);
  EXPECT_EQ(piece->_gameState, State::Move);
  EXPECT_FALSE(arrowGroup->activeSelf());
  const std::vector<Vec3> path = piece->PathPos();

  // Mid-slide, even a controller that has written Wait lets no swipe through.
  piece->_gameState = State::Wait;
  Swipe(3);
  EXPECT_EQ(piece->PathPos(), path);
  EXPECT_EQ(board->currentFloor, 20);
  EXPECT_EQ(markLine->_pointCount, 3);
}

// The piece visits every point of the traced path in order, corners included, never
// steps further than its speed, plays its sound at each corner and at the stop, fixes
// a trail vertex at the start and at each corner, and shows the stop cell's arrows.
TEST_F(PlayScene, SlideVisitsEveryPathPointInOrder) {
  const Grid g = WindingGrid();
  Build(g.Text({0, 34}));
  AudioCapture sounds;
  Swipe(1);
  const std::vector<Vec3> expected = {g.World(0), g.World(3), g.World(17), g.World(20)};
  ASSERT_EQ(piece->PathPos(), expected);

  std::vector<Vec3> seen = {g.World(0)};
  // The swipe frame already took the first step.
  seen.push_back(PiecePos());
  int frames = 1;
  while (piece->_onMove && frames < 100) {
    engine.Step();
    seen.push_back(PiecePos());
    ++frames;
  }
  ASSERT_FALSE(piece->_onMove);
  EXPECT_EQ(frames, 8 * PlayConstant::kFramesPerCell);  // 3 + 2 + 3 cells
  size_t next = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    if (i > 0) {
      EXPECT_LE(Vec3::Distance(seen[i - 1], seen[i]), piece->_speed + 1e-6f);
    }
    if (next < expected.size() && seen[i] == expected[next]) ++next;
  }
  EXPECT_EQ(next, expected.size());

  EXPECT_EQ(sounds.Count("move"), 3);
  EXPECT_EQ(piece->_gameState, State::Wait);
  EXPECT_TRUE(arrowGroup->activeSelf());
  EXPECT_EQ(ShownArrows(), 0b1000);  // the dead end 20 is open to the left only
  EXPECT_EQ(board->currentFloorPopup.get(), board->_floors[20].get());
  // Trail: start twice (the follower froze there), both corners, then the piece.
  EXPECT_EQ(trail->positions(), (std::vector<Vec3>{g.World(0), g.World(0), g.World(3), g.World(17), g.World(20)}));
}

// Every frame of a straight run puts the piece on an exact multiple of its step from
// the start, so it stands exactly on each cell centre it passes.
TEST_F(PlayScene, StraightRunLandsExactlyOnEveryCellCentre) {
  const Grid g = CorridorGrid();
  Build(g.Text({30, 0}));
  Swipe(1);
  ASSERT_EQ(piece->PathPos(), (std::vector<Vec3>{g.World(30), g.World(59)}));
  int frame = 1;  // the swipe frame took the first step
  int centres = 0;
  while (piece->_onMove && frame < 200) {
    if (frame % PlayConstant::kFramesPerCell == 0) {
      EXPECT_EQ(PiecePos(), g.World(30 + frame / PlayConstant::kFramesPerCell)) << "frame " << frame;
      ++centres;
    }
    engine.Step();
    ++frame;
  }
  EXPECT_EQ(centres, 28);  // every cell between the two ends
  EXPECT_EQ(PiecePos(), g.World(59));
}

struct MidGoalCase {
  const char* name;
  std::vector<int> extraRoute;  // passages opened besides the corridor
  int start;
  int side;
};

// The goal (column 15) lies in the middle of the corridor; a slide over it stops there
// and completes the level, whether it is the piece's first slide or follows a corner.
TEST(PlayerSlidingGoal, GoalInTheMiddleOfACorridorCounts) {
  const std::vector<MidGoalCase> cases = {
      {"first slide, straight from the start", {}, 30, 1},
      {"after a corner", {0, 30}, 0, 0},
      {"from the other end", {}, 59, 3},
  };
  for (const MidGoalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    Grid g = CorridorGrid();
    if (!c.extraRoute.empty()) g.Route(c.extraRoute);
    s.Build(g.Text({c.start, 45}));
    s.Swipe(c.side);
    ASSERT_TRUE(s.RunToRest());
    EXPECT_EQ(s.PiecePos(), g.World(45));
    EXPECT_EQ(s.stage->accepted, 1);
    EXPECT_EQ(s.piece->_gameState, State::GameOver);
    EXPECT_FALSE(s.arrowGroup->activeSelf());
  }
}

// A goal reached before the controller plays is ignored; the piece stays on the goal,
// playable, its next slide starts from the goal cell, and a later pass counts.
TEST_F(PlayScene, IgnoredGoalLeavesThePiecePlayableFromTheGoalCell) {
  const Grid g = CorridorGrid();
  Build(g.Text({30, 45}));
  stage->playing = false;
  Swipe(1);
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(stage->received, 1);
  EXPECT_EQ(PiecePos(), g.World(45));
  EXPECT_EQ(piece->_gameState, State::Wait);
  EXPECT_EQ(board->currentFloor, 45);

  stage->playing = true;
  Swipe(1);
  EXPECT_EQ(piece->PathPos().front(), g.World(45));
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(PiecePos(), g.World(59));
  EXPECT_EQ(stage->accepted, 0);

  Swipe(3);
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(PiecePos(), g.World(45));
  EXPECT_EQ(stage->accepted, 1);
  EXPECT_EQ(piece->_gameState, State::GameOver);
}

// Goal on the last point of the path: the piece comes to rest (sound) and then, in
// the same frame, hides its arrows and reports the goal.
TEST_F(PlayScene, GoalAtTheStopComesToRestThenReports) {
  Build(PlusGrid().Text({17, 18, 19, 20}));
  AudioCapture sounds;
  Swipe(1);
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(sounds.Count("move"), 1);
  EXPECT_EQ(stage->accepted, 1);
  EXPECT_FALSE(arrowGroup->activeSelf());
  EXPECT_EQ(piece->_gameState, State::GameOver);
}

TEST_F(PlayScene, TimeModeReportsTheGoalToTheTimeController) {
  Build(PlusGrid().Text({17, 18, 19, 20}), 1);
  piece->_gamePlayMode = PlayerSliding::GamePlayMode::TimeMode;
  Swipe(1);
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(timeStub->received, 1);
  EXPECT_EQ(stage->received, 0);
}

// Neighbours that disagree: 17 is open to the right, 18 closed to the left. The slide
// is [17, 17]: the piece arrives in the swipe's own frame, sounds, and waits again.
TEST_F(PlayScene, BlockedFirstStepArrivesAtOnceOnTheSameCell) {
  const Grid g = PlusGrid().SetWall(18, 3, 1);
  Build(g.Text({17, 31}));
  AudioCapture sounds;
  const long long f = engine.frameCount;
  backend().AddTouch(f + 1, 0, TouchPhase::Began, {100, 100});
  backend().AddTouch(f + 2, 0, TouchPhase::Moved, {140, 100});
  engine.RunFrames(2);
  EXPECT_EQ(piece->PathPos(), (std::vector<Vec3>{g.World(17), g.World(17)}));
  EXPECT_FALSE(piece->_onMove);
  EXPECT_EQ(piece->_gameState, State::Wait);
  EXPECT_EQ(sounds.Count("move"), 1);
  EXPECT_EQ(ShownArrows(), 0b1111);
  EXPECT_EQ(trail->positions(), (std::vector<Vec3>{g.World(17), g.World(17), g.World(17)}));
}

// A pause (Ready) or the level's end (GameOver) written during a slide is kept when
// the slide ends: the piece comes to rest but takes no swipe until it is let go.
TEST(PlayerSlidingState, ControllerStateWrittenMidSlideIsKept) {
  for (State held : {State::Ready, State::GameOver}) {
    SCOPED_TRACE(static_cast<int>(held));
    Scene s;
    s.Build(WindingGrid().Text({0, 34}));
    s.Swipe(1);
    s.engine.RunFrames(2);  // half-way to the first corner
    s.piece->_gameState = held;
    AudioCapture sounds;
    ASSERT_TRUE(s.RunToRest());
    EXPECT_EQ(s.board->currentFloor, 20);
    EXPECT_EQ(s.piece->_gameState, held);
    EXPECT_TRUE(s.arrowGroup->activeSelf());
    EXPECT_EQ(sounds.Count("move"), 3);  // both corners and the stop
    s.Swipe(3);
    EXPECT_FALSE(s.piece->_onMove);
    s.piece->_gameState = State::Wait;  // resume
    s.Swipe(3);
    EXPECT_TRUE(s.piece->_onMove);
  }
}

TEST_F(PlayScene, WaitMoveMessageLetsAHeldPieceGoOnlyAtRest) {
  Build(WindingGrid().Text({0, 34}));
  AudioCapture sounds;
  player->SendMessage("WaitMove");  // already waiting: nothing
  EXPECT_TRUE(sounds.plays().empty());

  piece->_gameState = State::Ready;
  arrowGroup->SetActive(false);
  player->SendMessage("WaitMove");
  EXPECT_EQ(piece->_gameState, State::Wait);
  EXPECT_TRUE(arrowGroup->activeSelf());
  EXPECT_EQ(sounds.Count("move"), 1);

  Swipe(1);
  player->SendMessage("WaitMove");  // mid-slide: the slide's end brings it to rest
  EXPECT_EQ(piece->_gameState, State::Move);
  EXPECT_FALSE(arrowGroup->activeSelf());
}

struct SfxCase {
  const char* stored;  // null: no "Sfx" key
  bool plays;
};

TEST(PlayerSlidingSound, MoveSoundFollowsTheSfxSetting) {
  const std::vector<SfxCase> cases = {
      {nullptr, true},  {"True", true},   {"true", true}, {" TRUE\n", true},
      {"False", false}, {"false", false}, {"yes", false}, {"", false},
  };
  TempDir dir;
  for (size_t i = 0; i < cases.size(); ++i) {
    const SfxCase& c = cases[i];
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    auto store = PrefsStore::Open(dir / ("prefs" + std::to_string(i) + ".db"));
    ASSERT_NE(store, nullptr);
    PrefsStore::SetCurrent(store.get());
    if (c.stored) store->SetString("Sfx", c.stored);
    Scene s;
    AudioCapture sounds;
    s.Build(PlusGrid().Text({17, 31}));  // placing the piece plays the move sound
    EXPECT_EQ(sounds.Count("move"), c.plays ? 1 : 0);
    PrefsStore::SetCurrent(nullptr);
    store->Commit();
  }
}

// Nothing the play components register outlives its object.
TEST_F(PlayScene, InstancesAndControllerLinksNeverOutliveTheirObjects) {
  Build(PlusGrid().Text({17, 18, 19, 20}));
  ASSERT_EQ(PlayerSliding::instance, piece);
  ASSERT_EQ(TutorialManager::instance, tutorial);
  EXPECT_EQ(board->onSlideTraced.listenerCount(), 1);
  EXPECT_EQ(piece->_hintLine.get(), hintLine);

  DestroyImmediate(stage->gameObject());
  DestroyImmediate(timeStub->gameObject());
  EXPECT_FALSE(piece->stageController);
  EXPECT_FALSE(piece->timeController);
  Swipe(1);  // the goal is reached with no controller to tell
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(PiecePos(), PlusGrid().World(20));

  DestroyImmediate(player);
  DestroyImmediate(tutorial->gameObject());
  EXPECT_EQ(PlayerSliding::instance, nullptr);
  EXPECT_EQ(board->onSlideTraced.listenerCount(), 0);
  EXPECT_EQ(board->onHintLine.listenerCount(), 0);
  EXPECT_EQ(TutorialManager::instance, nullptr);
  Swipe(3);  // the swipe input finds no piece
  engine.Step();
}

}  // namespace
