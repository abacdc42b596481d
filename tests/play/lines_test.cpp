#include <algorithm>
#include <cmath>
#include <vector>

#include "testing/play_fixture.h"

namespace {

struct Scene : PlayScene {
  void TestBody() override {}
};

// 7 x 5: a dead end at 0, right to the corner 3, up to the dead end 31.
Grid LGrid() {
  Grid g(7, 5);
  g.Route({0, 1, 2, 3, 10, 17, 24, 31});
  return g;
}

TEST_F(PlayScene, TrailFreezesAVertexAtTheStartAndEveryCornerAndFollowsThePiece) {
  const Grid g = LGrid();
  Build(g.Text({0, 34}));
  ASSERT_EQ(trail->positions(), (std::vector<Vec3>{g.World(0), g.World(0)}));

  Swipe(1);
  while (piece->_onMove) {
    ASSERT_EQ(trail->positions().back(), PiecePos());  // the end vertex rides on the piece
    engine.Step();
  }
  EXPECT_EQ(trail->positions(), (std::vector<Vec3>{g.World(0), g.World(0), g.World(3), g.World(31)}));
  EXPECT_EQ(markLine->_pointCount, 4);

  Swipe(1);  // a wall: no vertex
  EXPECT_EQ(markLine->_pointCount, 4);
  Swipe(2);  // back down and round the corner to the start
  ASSERT_TRUE(RunToRest());
  EXPECT_EQ(trail->positions(),
            (std::vector<Vec3>{g.World(0), g.World(0), g.World(3), g.World(31), g.World(3), g.World(0)}));
}

// Snapping puts a vertex on the centre of the cell it lies in, on the board plane.
TEST_F(PlayScene, TrailSnapsFrozenVerticesToTheirCellCentre) {
  GameObject* target = NewObject("Target");
  target->transform().localPosition = {1.3f, 0.5f, -2.7f};
  GameObject* lineObject = NewObject("Line");
  auto* line = lineObject->AddComponent<LineRenderer>();
  auto* mark = lineObject->AddComponent<MarkLine>();
  mark->_target = target;
  mark->AddPoint();  // before it starts: nothing to grow
  engine.Step();
  EXPECT_EQ(line->positions(), (std::vector<Vec3>{{1.5f, 0, -2.5f}, {1.3f, 0.5f, -2.7f}}));

  target->transform().localPosition = {-0.01f, 0, 3.99f};
  engine.Step();
  mark->AddPoint();
  target->transform().localPosition = {-4.5f, 0, 0};
  engine.Step();
  EXPECT_EQ(line->positions(), (std::vector<Vec3>{{1.5f, 0, -2.5f}, {-0.5f, 0, 3.5f}, {-4.5f, 0, 0}}));
}

// The hint line of a real board: hidden after loading with its fader attached.
struct HintCase {
  float alpha;    // alpha of the controller's hint colour
  int halfCycle;  // frames from the top to the bottom of a pulse at 60 fps
};

TEST(HintLineTest, ShowsSteadyThenPulsesBetweenZeroAndTheHintAlpha) {
  for (const HintCase c : {HintCase{1.0f, 30}, HintCase{0.5f, 15}}) {
    SCOPED_TRACE(c.alpha);
    Scene s;
    s.stage->_hintLineColor = {0.2f, 0.6f, 1.0f, c.alpha};
    s.Build(PlusGrid().Text({17, 18, 19, 20}));
    ASSERT_FALSE(s.hintObject->activeSelf());
    ASSERT_NE(s.hintObject->GetComponent<LineRenderAlpha>(), nullptr);

    s.hintObject->SetActive(true);
    s.hintObject->SendMessage("ShowLine");
    s.engine.RunFrames(10);
    EXPECT_EQ(s.hintLine->startColor, s.stage->_hintLineColor);
    EXPECT_EQ(s.hintLine->endColor, s.stage->_hintLineColor);

    s.hintObject->SendMessage("StartAlpha");
    std::vector<float> shown;
    for (int f = 0; f < 4 * c.halfCycle + 2; ++f) {
      s.engine.Step();
      const Color col = s.hintLine->startColor;
      ASSERT_EQ(col, s.hintLine->endColor);
      ASSERT_EQ((Color{col.r, col.g, col.b, 0}), (Color{0.2f, 0.6f, 1.0f, 0}));
      shown.push_back(col.a);
    }
    const float step = 2.0f / 60.0f;
    EXPECT_FLOAT_EQ(shown.front(), c.alpha);  // the first frame shows the top
    const auto low = std::min_element(shown.begin(), shown.begin() + 2 * c.halfCycle);
    EXPECT_NEAR(static_cast<int>(low - shown.begin()), c.halfCycle, 1);
    EXPECT_NEAR(*low, 0.0f, step + 1e-4f);
    for (float a : shown) {
      EXPECT_GE(a, -step - 1e-4f);
      EXPECT_LE(a, c.alpha + step + 1e-4f);
    }
    // And back up to the top in another half-cycle.
    const auto high = std::max_element(low, low + 2 * c.halfCycle);
    EXPECT_NEAR(static_cast<int>(high - low), c.halfCycle, 2);
    EXPECT_NEAR(*high, c.alpha, step + 1e-4f);
  }
}

TEST_F(PlayScene, PulseStandsStillWhilePausedAndHideRestoresTheFullColour) {
  stage->_hintLineColor = {1, 1, 0, 0.8f};
  Build(PlusGrid().Text({17, 18, 19, 20}));
  hintObject->SetActive(true);
  hintObject->SendMessage("ShowLine");
  hintObject->SendMessage("StartAlpha");
  engine.RunFrames(9);
  engine.timeScale = 0;
  engine.Step();  // shows the alpha the last running frame reached
  const float faded = hintLine->startColor.a;
  ASSERT_LT(faded, 0.6f);
  engine.RunFrames(30);
  EXPECT_EQ(hintLine->startColor.a, faded);
  engine.timeScale = 1;

  hintObject->SendMessage("HideLine");
  EXPECT_FALSE(hintObject->activeSelf());
  EXPECT_EQ(hintLine->startColor, stage->_hintLineColor);
  EXPECT_EQ(hintLine->endColor, stage->_hintLineColor);

  hintObject->SetActive(true);
  hintObject->SendMessage("ShowLine");
  engine.RunFrames(5);
  EXPECT_EQ(hintLine->startColor, stage->_hintLineColor);  // steady, full colour
}

// On an object drawn by a LineRenderer the fader colours that line.
TEST_F(PlayScene, FaderDrivesALineRendererToo) {
  GameObject* lineObject = NewObject("Hint");
  auto* line = lineObject->AddComponent<LineRenderer>();
  auto* fader = lineObject->AddComponent<LineRenderAlpha>();
  fader->_hintColor = stage->_hintLineColor;
  fader->ShowLine();
  EXPECT_EQ(line->startColor, stage->_hintLineColor);
  fader->StartAlpha();
  engine.RunFrames(3);
  EXPECT_LT(line->endColor.a, stage->_hintLineColor.a);
  fader->HideLine();
  EXPECT_EQ(line->startColor, stage->_hintLineColor);
  EXPECT_FALSE(lineObject->activeSelf());
}

}  // namespace
