// Undo and the swipe count, played headless through both playing scenes on the junction
// map (right to the junction, then up to the goal; right from the junction runs into a
// dead end): slides taken back one by one to the start, what undo ignores, the count on
// the HUD and on the clear card, and the fewest swipes kept per level.
#include "platform/render/renderers.h"
#include "play/mark_line.h"
#include "play/tutorial_manager.h"
#include "testing/scene_fixture.h"

namespace {
using GS = GameSceneManager::GameState;

constexpr int kDeadEnd = 6;

class UndoTest : public PlayingSceneTest {
 protected:
  UndoTest() {
    for (int level : {1, 2}) WriteStageMap(level, JunctionMap());
    WriteTimeMap(0, JunctionMap());
  }
  void Play(int level, int mode = 0) {
    OpenStage(level, mode);
    ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400)) << "level " << level << " never started";
  }
  // A swipe, then the frames until the piece rests again (or the level is over).
  void Slide(int side) {
    Swipe(side);
    ASSERT_TRUE(
        RunUntil([this] { return PieceResting() || piece()->_gameState == PlayerSliding::GameState::GameOver; }));
  }
  void Press(::Key k) {
    backend().AddKey(engine->frameCount + 1, k);
    engine->RunFrames(1);
  }
  int TrailPoints() const { return piece()->_tailLine->GetComponent<MarkLine>()->_pointCount; }
  Vec3 PiecePlace() const { return piece()->transform().position(); }
  Vec3 CellPlace(int id) const { return board()->_floors[static_cast<size_t>(id)]->transform().position(); }
  bool OnCell(int id) const {
    const Vec3 p = PiecePlace(), c = CellPlace(id);
    return board()->currentFloor == id && std::abs(p.x - c.x) < 1e-4f && std::abs(p.z - c.z) < 1e-4f;
  }
  Button* UndoButton(const std::string& hud) const {
    GameObject* o = FindShown("Canvas/" + hud + "/Bn_Undo");
    return o != nullptr ? o->GetComponent<Button>() : nullptr;
  }
  std::string Count(const std::string& hud) const {
    GameObject* o = FindShown("Canvas/" + hud + "/Bn_Undo/Badge/SwipeCount");
    return o != nullptr ? o->GetComponent<Text>()->text : "none";
  }
};

// Each way of asking takes the last slide back: the piece, the board's cell, the trail
// and the count return to before it, slide by slide to the start and no further; the
// board then plays on from there. In the dark the mask goes back with the piece.
TEST_F(UndoTest, EachWayOfAskingTakesSlidesBackOneByOneToTheStart) {
  const struct {
    const char* how;
    int mode;
    std::function<void()> undo;
  } cases[] = {
      {"key Z", 0, [this] { Press(::Key::Z); }},
      {"key Backspace", 0, [this] { Press(::Key::Backspace); }},
      {"script key Z", 0, [this] { Script("1 key Z\n", 2); }},
      {"UNDO tapped", 0, [this] { Tap("Canvas/LayerMain/Bn_Undo"); }},
      {"UNDO tapped in the dark", 1, [this] { Tap("Canvas/LayerMain/Bn_Undo"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Play(2, c.mode);
    ASSERT_TRUE(PieceResting());
    const int startTrail = TrailPoints();
    ASSERT_NE(UndoButton("LayerMain"), nullptr);
    EXPECT_FALSE(UndoButton("LayerMain")->interactable);
    c.undo();  // at the start: nothing to take back
    EXPECT_TRUE(OnCell(0));
    EXPECT_EQ(TrailPoints(), startTrail);
    EXPECT_EQ(piece()->SwipeCount(), 0);

    Slide(1);
    ASSERT_TRUE(OnCell(kJunctionCell));
    const int junctionTrail = TrailPoints();
    Slide(1);
    ASSERT_TRUE(OnCell(kDeadEnd));
    engine->RunFrames(1);
    EXPECT_EQ(Count("LayerMain"), "2");
    EXPECT_TRUE(UndoButton("LayerMain")->interactable);
    const float clock = gsm()->mazeGameTime;

    c.undo();
    EXPECT_TRUE(OnCell(kJunctionCell));
    EXPECT_EQ(TrailPoints(), junctionTrail);
    EXPECT_TRUE(PieceResting());
    engine->RunFrames(1);
    EXPECT_EQ(Count("LayerMain"), "1");
    if (c.mode == Progress::kDark) {
      ASSERT_TRUE(Shown(gsm()->darkMaskObj));
      const Vec3 hole = gsm()->darkMaskObj->transform().position();
      EXPECT_NEAR(hole.x, CellPlace(kJunctionCell).x, 1e-4f);
      EXPECT_NEAR(hole.z, CellPlace(kJunctionCell).z, 1e-4f);
    }
    c.undo();
    EXPECT_TRUE(OnCell(0));
    EXPECT_EQ(TrailPoints(), startTrail);
    c.undo();  // back at the start: no further
    EXPECT_TRUE(OnCell(0));
    EXPECT_EQ(piece()->SwipeCount(), 0);
    EXPECT_LT(gsm()->mazeGameTime, clock);  // the clock ran on
    engine->RunFrames(1);
    EXPECT_FALSE(UndoButton("LayerMain")->interactable);

    // From the start again: right and up clear it, in the fewest swipes.
    Slide(1);
    EXPECT_TRUE(OnCell(kJunctionCell));
    Slide(0);
    ASSERT_EQ(gsm()->_gameState, GS::Clear);
    EXPECT_EQ(gsm()->resultSwipesText->text, "2 swipes - fewest 2");
  }
}

// Undo is ignored during a slide, while paused, once the level is cleared and in the
// first level's tutorial, whose steps expect the piece on their path.
TEST_F(UndoTest, UndoIsIgnoredMidSlidePausedAfterTheClearAndInTheTutorial) {
  Play(2);
  Swipe(1);
  ASSERT_TRUE(piece()->_onMove);
  Press(::Key::Z);
  EXPECT_TRUE(piece()->_onMove);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  EXPECT_TRUE(OnCell(kJunctionCell));

  gsm()->PauseGame();
  Press(::Key::Z);
  EXPECT_FALSE(piece()->Undo());
  EXPECT_TRUE(OnCell(kJunctionCell));
  gsm()->HideGamePause();

  Slide(0);
  ASSERT_EQ(gsm()->_gameState, GS::Clear);
  Press(::Key::Z);
  gsm()->UndoSlide();
  EXPECT_TRUE(OnCell(kJunctionGoal));
  EXPECT_EQ(piece()->SwipeCount(), 2);
  EXPECT_EQ(gsm()->resultSwipesText->text, "2 swipes - fewest 2");

  Play(1);  // the tutorial
  ASSERT_TRUE(piece()->_tutorial);
  ASSERT_TRUE(RunUntil([this] { return !TutorialManager::instance->IsAniPlay; }, 200));
  Slide(1);
  ASSERT_TRUE(OnCell(kJunctionCell));
  Press(::Key::Z);
  EXPECT_FALSE(piece()->Undo());
  EXPECT_TRUE(OnCell(kJunctionCell));
  EXPECT_EQ(piece()->SwipeCount(), 1);
  engine->RunFrames(1);
  EXPECT_FALSE(UndoButton("LayerMain")->interactable);
}

// The time scene undoes as the stage scene does, its clock running on, and its clear
// says the swipes against the fewest; it keeps no count of its own.
TEST_F(UndoTest, TimeModeUndoesAndItsClearSaysTheSwipes) {
  OpenTime(0);
  ASSERT_TRUE(RunUntil([this] { return TimePlaying() && PieceResting(); }, 400));
  Slide(1);
  Slide(1);
  ASSERT_TRUE(OnCell(kDeadEnd));
  const float clock = tsm()->userGameTime;
  Tap("Canvas/TimeLayerMain/Bn_Undo");
  EXPECT_TRUE(OnCell(kJunctionCell));
  Press(::Key::Z);
  EXPECT_TRUE(OnCell(0));
  EXPECT_GT(tsm()->userGameTime, clock);
  Slide(1);
  Slide(1);
  Slide(3);
  Slide(0);
  ASSERT_EQ(tsm()->_gameState, TimeSceneManager::GameState::Clear);
  EXPECT_EQ(tsm()->timeSwipesText->text, "4 swipes - fewest 2");
  EXPECT_FALSE(tsm()->timePerfectBadge->activeSelf());
  EXPECT_FALSE(store->HasKey("MazeSwipes_0"));
}

// What a try counts: a swipe into a wall is none, an undone slide is taken back. The
// clear card says the swipes against the fewest, PERFECT when equal; the level keeps
// its fewest (absent until the first clear, then the lower), one count per series.
TEST_F(UndoTest, TheClearSaysTheSwipesAndTheLevelKeepsItsFewest) {
  auto key = [this](const char* k) { return store->HasKey(k) ? store->GetInt(k, 0) : -1; };
  const struct {
    int mode;
    std::vector<int> sides;  // 9: an undo
    const char* says;
    bool perfect;
    int classic, dark;  // the counts kept afterwards (-1 absent)
  } tries[] = {
      {0, {2, 3, 1, 1, 3, 0}, "4 swipes - fewest 2", false, 4, -1},  // down and left: walls
      {0, {1, 1, 9, 0}, "2 swipes - fewest 2", true, 2, -1},
      {0, {1, 1, 3, 0}, "4 swipes - fewest 2", false, 2, -1},
      {1, {1, 1, 3, 0}, "4 swipes - fewest 2", false, 2, 4},
      {1, {1, 1, 3, 9, 9, 0}, "2 swipes - fewest 2", true, 2, 2},
  };
  EXPECT_EQ(key("MazeSwipes_2"), -1);
  for (const auto& t : tries) {
    SCOPED_TRACE(t.says);
    Play(2, t.mode);
    for (int side : t.sides) {
      if (side == 9) {
        ASSERT_TRUE(piece()->Undo());
      } else {
        Slide(side);
      }
    }
    ASSERT_EQ(gsm()->_gameState, GS::Clear);
    EXPECT_EQ(gsm()->resultSwipesText->text, t.says);
    EXPECT_EQ(gsm()->perfectBadge->activeSelf(), t.perfect);
    EXPECT_EQ(key("MazeSwipes_2"), t.classic);
    EXPECT_EQ(key("MazeSwipes_Dark_2"), t.dark);
  }
}

}  // namespace
