#include <string>
#include <vector>

#include "platform/log.h"
#include "testing/play_fixture.h"

namespace {

struct TouchStep {
  TouchPhase phase;
  Vec2 offset;  // from the point where the finger went down
};

struct SwipeCase {
  const char* name;
  std::vector<TouchStep> after;  // frames after the one where the finger went down
  int side;                      // side the piece slides to; -1: no slide
};

// Each drag runs on a fresh plus board with the piece on its centre junction, open on
// all four sides, so the side it slides to shows the command it got.
TEST(SlideControlTest, DragBecomesTheSideOfTheWholeTravel) {
  const std::vector<SwipeCase> cases = {
      {"just short on both axes", {{TouchPhase::Moved, {4.9f, 4.9f}}}, -1},
      {"just short to the left", {{TouchPhase::Moved, {-4.9f, 0}}}, -1},
      {"threshold to the right", {{TouchPhase::Moved, {5, 0}}}, 1},
      {"threshold upwards", {{TouchPhase::Moved, {0, 5}}}, 0},
      {"tie up-right goes right", {{TouchPhase::Moved, {10, 10}}}, 1},
      {"tie down-left goes left", {{TouchPhase::Moved, {-10, -10}}}, 3},
      {"straight down", {{TouchPhase::Moved, {0, -7}}}, 2},
      {"mostly down", {{TouchPhase::Moved, {3, -6}}}, 2},
      {"short steps add up from the down point",
       {{TouchPhase::Moved, {2, 0}}, {TouchPhase::Moved, {4, 0}}, {TouchPhase::Moved, {6, 0}}},
       1},
      {"resting finger", {{TouchPhase::Stationary, {0, 0}}, {TouchPhase::Stationary, {0, 0}}}, -1},
      {"stationary report far away", {{TouchPhase::Stationary, {40, 0}}}, -1},
      {"lifting far away sends nothing", {{TouchPhase::Ended, {0, 40}}}, -1},
      {"cancelled far away sends nothing", {{TouchPhase::Canceled, {-40, 0}}}, -1},
  };
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    struct Scene : PlayScene {
      void TestBody() override {}
    } scene;
    scene.Build(PlusGrid().Text({17, 18, 19, 20}));
    ASSERT_EQ(scene.board->currentFloor, kPlusCentre);
    LogCapture log;
    const Vec2 down{300, 500};
    long long f = scene.engine.frameCount + 1;
    scene.backend().AddTouch(f, 0, TouchPhase::Began, down);
    int moved = 0;
    for (const TouchStep& s : c.after) {
      scene.backend().AddTouch(++f, 0, s.phase, down + s.offset);
      moved += s.phase == TouchPhase::Moved;
    }
    scene.engine.RunFrames(static_cast<int>(c.after.size()) + 1);
    EXPECT_EQ(scene.board->currentFloor, c.side < 0 ? kPlusCentre : kPlusArmEnd[c.side]);
    int lines = 0;
    for (const LogLine& l : log.lines()) lines += l.text == "----- Swipe -------Moved";
    EXPECT_EQ(lines, moved);
  }
}

// Each direction key, on a fresh plus board from its centre: the piece slides to the arm
// of the key's side, as a swipe that way would take it. Other keys send nothing.
TEST(SlideControlTest, ArrowsAndWasdSlideTowardsTheirSide) {
  const struct {
    Key key;
    int side;  // -1: no slide
  } cases[] = {{Key::Up, 0},   {Key::W, 0}, {Key::Right, 1},   {Key::D, 1},       {Key::Down, 2}, {Key::S, 2},
               {Key::Left, 3}, {Key::A, 3}, {Key::Escape, -1}, {Key::Return, -1}, {Key::Tab, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    struct Scene : PlayScene {
      void TestBody() override {}
    } scene;
    scene.Build(PlusGrid().Text({17, 18, 19, 20}));
    scene.backend().AddKey(scene.engine.frameCount + 1, c.key);
    scene.engine.RunFrames(1);
    if (c.side >= 0) EXPECT_TRUE(scene.piece->_onMove);
    ASSERT_TRUE(scene.RunToRest());
    EXPECT_EQ(scene.board->currentFloor, c.side < 0 ? kPlusCentre : kPlusArmEnd[c.side]);
  }
}

// Two fingers pinch, they never swipe: from the moment a second finger lands nothing is
// sent, however far either moves, and a finger left down after the other lifts (touch 0
// of the list now) sends nothing either. A finger going down alone starts afresh.
TEST_F(PlayScene, ASecondFingerEndsTheStrokeUntilEveryFingerIsUp) {
  Build(PlusGrid().Text({17, 18, 19, 20}));
  for (const int stays : {0, 1}) {  // the finger that stays down after the other lifts
    SCOPED_TRACE(stays);
    const long long f = engine.frameCount;
    backend().AddTouch(f + 1, 0, TouchPhase::Began, {100, 100});
    backend().AddTouch(f + 2, 0, TouchPhase::Moved, {102, 101});  // too short yet
    backend().AddTouch(f + 2, 1, TouchPhase::Began, {400, 400});
    backend().AddTouch(f + 3, 0, TouchPhase::Moved, {60, 101});  // far: a swipe if alone
    backend().AddTouch(f + 3, 1, TouchPhase::Moved, {400, 300});
    backend().AddTouch(f + 4, 1 - stays, TouchPhase::Ended, {50, 50});
    backend().AddTouch(f + 4, stays, TouchPhase::Moved, {40, 160});
    backend().AddTouch(f + 5, stays, TouchPhase::Moved, {20, 250});  // alone now, far from both downs
    backend().AddTouch(f + 6, stays, TouchPhase::Ended, {20, 250});
    engine.RunFrames(6);
    EXPECT_EQ(board->currentFloor, kPlusCentre);
    EXPECT_EQ(piece->_gameState, PlayerSliding::GameState::Wait);
    EXPECT_FALSE(piece->_onMove);
  }
  // One finger alone again: it swipes.
  const long long f = engine.frameCount;
  backend().AddTouch(f + 1, 0, TouchPhase::Began, {100, 100});
  backend().AddTouch(f + 2, 0, TouchPhase::Moved, {92, 101});
  engine.RunFrames(2);
  EXPECT_EQ(board->currentFloor, kPlusArmEnd[3]);
}

// One long drag: the first command starts a slide, the commands while it runs are
// dropped, and a move after the slide has ended starts a new slide in the direction of
// the whole travel since the finger went down.
TEST_F(PlayScene, LongDragKeepsSendingTheDirectionOfItsTotalTravel) {
  Build(PlusGrid().Text({17, 24, 31}));  // goal at the top, out of the way
  const Vec2 down{200, 200};
  long long f = engine.frameCount + 1;
  backend().AddTouch(f, 0, TouchPhase::Began, down);
  backend().AddTouch(++f, 0, TouchPhase::Moved, down + Vec2{8, 0});  // right: to 20
  engine.RunFrames(2);
  ASSERT_EQ(board->currentFloor, 20);
  ASSERT_TRUE(piece->_onMove);
  // While it slides, a drag that now points down is ignored.
  backend().AddTouch(++f, 0, TouchPhase::Moved, down + Vec2{8, -30});
  engine.Step();
  EXPECT_EQ(board->currentFloor, 20);
  ASSERT_TRUE(RunToRest());
  f = engine.frameCount;
  // At rest on the right arm's dead end: the travel so far points down, a wall there.
  backend().AddTouch(++f, 0, TouchPhase::Moved, down + Vec2{8, -31});
  engine.Step();
  EXPECT_EQ(board->currentFloor, 20);
  EXPECT_FALSE(piece->_onMove);
  // The finger comes back left of where it went down: the whole travel points left.
  backend().AddTouch(++f, 0, TouchPhase::Moved, down + Vec2{-40, -10});
  engine.Step();
  EXPECT_TRUE(piece->_onMove);
  EXPECT_EQ(board->currentFloor, kPlusCentre);
}

TEST_F(PlayScene, MouseDragActsAsTheFirstTouch) {
  Build(PlusGrid().Text({17, 18, 19, 20}));
  const long long f = engine.frameCount;
  backend().AddMouse(f + 1, {100, 100}, true, true, false);
  backend().AddMouse(f + 2, {100, 130}, false, true, false);
  backend().AddMouse(f + 3, {100, 130}, false, false, true);
  engine.RunFrames(3);
  EXPECT_EQ(board->currentFloor, kPlusArmEnd[0]);
}

}  // namespace
