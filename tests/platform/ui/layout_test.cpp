// Layout rectangles against hand-worked values.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"

namespace {

// These tests give RectTransforms anchors, pivots, positions and sizes, then compare the resulting
// rectangles, offsets and corners with numbers worked out by hand, within a small tolerance. The
// fixture owns an engine on a headless 540 × 960 screen and a parent without a canvas; some tests
// hang children under that parent, while the list and canvas tests build their own trees. Values
// are written and read back without running a frame, so the getters have to reflect the latest
// writes. This helper compares both components and labels a failure with the quantity checked.
void ExpectVec(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

struct LayoutTest : ::testing::Test {
  // The engine is built in the initialiser list, so it already exists when the body creates the
  // parent object.
  LayoutTest() : engine(std::make_unique<HeadlessBackend>(Vec2{540, 960})) {
    // A parent 400 × 300 with its pivot at its centre: its rectangle is (-200, -150) to (200, 150).
    parent = NewObject("Parent")->AddComponent<RectTransform>();
    parent->sizeDelta = {400, 300};
  }
  // Leaves anchors and pivot at their defaults; tests that set neither rely on those being the
  // centre.
  RectTransform* Child() { return NewObject("Child", parent->gameObject())->AddComponent<RectTransform>(); }
  Engine engine;
  RectTransform* parent;
};

// The table fills this struct by position, so reordering fields would silently swap values of the
// same type.
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Relative to the pivot: x and y are minus the pivot times the size, as in -0.5 × 100 = -50 for
  // the centred case.
  UIRect rect;
  Vec2 localPosition, offsetMin, offsetMax;
};

TEST_F(LayoutTest, RectPositionAndOffsetsMatchHandWorkedValues) {
  // The size is the anchor span times the parent's size, plus sizeDelta. In the top edge case the
  // width is 400 - 40 = 360. The pivot picks the reference point between the anchors, here (-200,
  // 150), and adding (0, -30) gives localPosition (-200, 120). offsetMin is anchoredPosition minus
  // pivot × sizeDelta: (0, -30 - 60) = (0, -90). offsetMax adds (1 - pivot) × sizeDelta: (-40,
  // -30).
  const LayoutCase cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 50},
       {-50, -25, 100, 50},
       {10, 20},
       {-40, -5},
       {60, 45}},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -40},
       {-190, -130, 380, 260},
       {0, 0},
       {10, 20},
       {-10, -20}},
      {"top-left corner",
       {0, 1},
       {0, 1},
       {0, 1},
       {15, -25},
       {120, 80},
       {0, -80, 120, 80},
       {-185, 125},
       {15, -105},
       {135, -25}},
      {"top edge stretched, pivot top-left",
       {0, 1},
       {1, 1},
       {0, 1},
       {0, -30},
       {-40, 60},
       {0, -60, 360, 60},
       {-200, 120},
       {0, -90},
       {-40, -30}},
      {"bottom-right corner",
       {1, 0},
       {1, 0},
       {1, 0},
       {-5, 5},
       {50, 50},
       {-50, 0, 50, 50},
       {195, -145},
       {-55, 5},
       {-5, 55}},
      {"left half, pivot right",
       {0, 0},
       {0.5f, 1},
       {1, 0.5f},
       {0, 0},
       {0, 0},
       {-200, -150, 200, 300},
       {0, 0},
       {0, 0},
       {0, 0}},
  };
  for (const auto& c : cases) {
    // Failures inside ExpectVec point at the helper's own lines, so the trace is what tells which
    // case failed.
    SCOPED_TRACE(c.name);
    RectTransform* rt = Child();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    const UIRect r = rt->rect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
    EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
    EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
    ExpectVec(rt->localPosition(), c.localPosition, "localPosition");
    ExpectVec(rt->offsetMin(), c.offsetMin, "offsetMin");
    ExpectVec(rt->offsetMax(), c.offsetMax, "offsetMax");
    Vec2 lc[4];
    rt->GetLocalCorners(lc);
    ExpectVec(lc[0], {c.rect.x, c.rect.y}, "lower-left");
    ExpectVec(lc[1], {c.rect.x, c.rect.y + c.rect.height}, "upper-left");
    ExpectVec(lc[2], {c.rect.x + c.rect.width, c.rect.y + c.rect.height}, "upper-right");
    ExpectVec(lc[3], {c.rect.x + c.rect.width, c.rect.y}, "lower-right");
  }
}

TEST_F(LayoutTest, SettingOneCornerOffsetKeepsTheOtherCorner) {
  RectTransform* rt = Child();
  // An off-centre pivot makes the two corners weigh differently: offsetMin starts at (10 - 25, 20
  // - 37.5) = (-15, -17.5) and offsetMax at (85, 32.5). Moving one corner must therefore change
  // both anchoredPosition and sizeDelta.
  rt->pivot = {0.25f, 0.75f};
  rt->anchoredPosition = {10, 20};
  rt->sizeDelta = {100, 50};
  const Vec2 max0 = rt->offsetMax();
  rt->SetOffsetMin({-60, -15});
  ExpectVec(rt->offsetMin(), {-60, -15}, "new offsetMin");
  ExpectVec(rt->offsetMax(), max0, "offsetMax kept");
  const Vec2 min1 = rt->offsetMin();
  rt->SetOffsetMax({200, 100});
  ExpectVec(rt->offsetMax(), {200, 100}, "new offsetMax");
  ExpectVec(rt->offsetMin(), min1, "offsetMin kept");
  // 200 - (-60) = 260 and 100 - (-15) = 115.
  ExpectVec(rt->sizeDelta, {260, 115}, "size follows both corners");

  // Stretched across with insets (the way a list lays a row across its content):
  // lower-left x offset 10, upper-right x offset -20 on a 400 wide parent.
  RectTransform* row = Child();
  row->anchorMin = {0, 1};
  row->anchorMax = {1, 1};
  row->sizeDelta = {0, 80};
  // Handing back the current y changes the x inset alone, which keeps the height at 80.
  row->SetOffsetMin({10, row->offsetMin().y});
  row->SetOffsetMax({-20, row->offsetMax().y});
  // The insets make sizeDelta.x = -20 - 10 = -30, and 400 - 30 = 370.
  EXPECT_NEAR(row->rect().width, 370, 1e-3f);
  EXPECT_NEAR(row->rect().height, 80, 1e-3f);
  Vec2 w[4];
  row->GetWorldCorners(w);  // no canvas: the parent's space is the world here
  EXPECT_NEAR(w[0].x, -190, 1e-3f);
  EXPECT_NEAR(w[2].x, 180, 1e-3f);
}

// A vertical list placed the way the recycling list does it: content anchored at the
// viewport's top, pivot upper-left; a row's Top edge is P.y + the y of its upper-left
// corner, Bottom is P.y + the y of its lower-right corner.
TEST_F(LayoutTest, RowEdgesFromCornersPlaceRowsDownTheContent) {
  RectTransform* viewport = NewObject("Viewport")->AddComponent<RectTransform>();
  viewport->pivot = {0.5f, 1};
  viewport->sizeDelta = {300, 500};
  RectTransform* content = NewObject("Content", viewport->gameObject())->AddComponent<RectTransform>();
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0, 1};
  content->anchoredPosition = {0, 0};
  // Ten rows of 200, nine gaps of 20, and 20 shared between the two ends, as the first row starts
  // 10 down.
  content->sizeDelta = {0, 10 * 200 + 9 * 20 + 20};
  EXPECT_NEAR(content->rect().height, 2200, 1e-3f);

  auto top = [](RectTransform* r) {
    Vec2 c[4];
    r->GetLocalCorners(c);
    return r->anchoredPosition.y + c[1].y;
  };
  auto bottom = [](RectTransform* r) {
    Vec2 c[4];
    r->GetLocalCorners(c);
    return r->anchoredPosition.y + c[3].y;
  };
  // The inverse of top: for a centred row 200 high the upper corner is at 100, so a top of -10
  // needs anchoredPosition.y = -110. The corners depend on the size, so sizeDelta must be set
  // first.
  auto setTop = [](RectTransform* r, float v) {
    Vec2 c[4];
    r->GetLocalCorners(c);
    r->anchoredPosition = {0, v - c[1].y};
  };
  std::vector<RectTransform*> rows;
  float nextTop = -10;
  for (int i = 0; i < 3; ++i) {
    RectTransform* row = NewObject("Row", content->gameObject())->AddComponent<RectTransform>();
    row->anchorMin = content->anchorMin;
    row->anchorMax = content->anchorMax;
    row->sizeDelta = {0, 200};  // pivot stays at the row's centre
    setTop(row, nextTop);
    // Edges grow more negative down the list: row 0 ends at -210, so row 1 starts at -230 and row
    // 2 at -450.
    nextTop = bottom(row) - 20;
    rows.push_back(row);
  }
  EXPECT_NEAR(-top(rows[0]), 10, 1e-3f);
  EXPECT_NEAR(-bottom(rows[0]), 210, 1e-3f);
  EXPECT_NEAR(-top(rows[1]), 230, 1e-3f);
  EXPECT_NEAR(-bottom(rows[2]), 650, 1e-3f);

  // In the world, the viewport's top is at y = 0: row 0 spans -10 .. -210, and moves
  // up with the content.
  Vec2 w[4];
  rows[0]->GetWorldCorners(w);
  EXPECT_NEAR(w[1].y, -10, 1e-3f);
  EXPECT_NEAR(w[0].y, -210, 1e-3f);
  content->anchoredPosition = {0, 300};
  rows[0]->GetWorldCorners(w);
  EXPECT_NEAR(w[1].y, 290, 1e-3f);
}

TEST_F(LayoutTest, LocalPositionSetsTheAnchoredPositionFromTheAnchors) {
  RectTransform* rt = Child();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0, 1};
  // With pivot x = 0 the reference point is the left end of the anchor span, so the result is (0 +
  // 200, -450 - 150).
  rt->SetLocalPosition({0, -450});
  // The anchors' reference point is the parent's upper-left corner (-200, 150).
  ExpectVec(rt->anchoredPosition, {200, -600}, "anchoredPosition");
  ExpectVec(rt->localPosition(), {0, -450}, "read back");
}

TEST_F(LayoutTest, CanvasScalesReferenceUnitsToTheScreen) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // Match 0 takes the width ratio 1080 / 720 = 1.5, and match 1 the height ratio 1080 / 1280 =
  // 0.84375. Halfway is their geometric mean, √(1.5 × 0.84375) = 1.125; a plain average would give
  // 1.171875.
  const Case cases[] = {{{540, 960}, 0.5f, 0.75f},
                        {{1080, 1920}, 0.5f, 1.5f},
                        {{1080, 1080}, 0.0f, 1.5f},
                        {{1080, 1080}, 1.0f, 0.84375f},
                        {{1080, 1080}, 0.5f, 1.125f}};
  GameObject* c = UI::NewCanvas("Canvas");
  Canvas* canvas = c->GetComponent<Canvas>();
  for (const auto& k : cases) {
    static_cast<HeadlessBackend&>(engine.backend()).SetScreenSize(k.screen);
    canvas->matchWidthOrHeight = k.match;
    EXPECT_NEAR(canvas->scaleFactor(), k.scale, 1e-4f) << k.screen.x << "x" << k.screen.y << " match " << k.match;
    // Canvas units times the scale must give back pixels: at scale 1.125 a 1080 wide screen is 960
    // units wide.
    EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), k.screen.x, 1e-2f);
  }
  // A 100 × 100 element at the centre of a 720 × 1280 canvas on a 540 × 960 screen.
  static_cast<HeadlessBackend&>(engine.backend()).SetScreenSize({540, 960});
  canvas->matchWidthOrHeight = 0.5f;
  GameObject* box = UI::NewRect(c, "Box", UI::Centre({40, -80}, {100, 100}));
  Vec2 w[4];
  UI::Rect(box)->GetWorldCorners(w);
  // At scale 0.75 the offset (40, -80) becomes (30, -60) pixels from the screen centre (270, 480),
  // and the half size 50 becomes 37.5.
  ExpectVec(w[0], {270 + 30 - 37.5f, 480 - 60 - 37.5f}, "lower-left in pixels");
  ExpectVec(w[2], {270 + 30 + 37.5f, 480 - 60 + 37.5f}, "upper-right in pixels");
  EXPECT_TRUE(UI::Rect(box)->ContainsScreenPoint({300, 420}));
  // The right edge is at 337.5, so x = 340 falls just outside.
  EXPECT_FALSE(UI::Rect(box)->ContainsScreenPoint({340, 420}));
  // A stretched child of the canvas covers the whole screen.
  GameObject* full = UI::NewRect(c, "Full");
  UI::Rect(full)->Stretch();
  UI::Rect(full)->GetWorldCorners(w);
  ExpectVec(w[0], {0, 0}, "screen lower-left");
  ExpectVec(w[2], {540, 960}, "screen upper-right");
}

TEST_F(LayoutTest, TurnAndScaleOfTheTransformActAboutThePivot) {
  RectTransform* rt = Child();
  // The pivot corner lands on the parent's centre, the world origin, so corners can be read
  // directly as distances from the pivot.
  rt->pivot = {0, 0};
  rt->sizeDelta = {100, 40};
  rt->transform().localScale = {2, 0.5f, 1};
  Vec2 w[4];
  rt->GetWorldCorners(w);
  ExpectVec(w[0], {0, 0}, "pivot stays");
  ExpectVec(w[2], {200, 20}, "scaled from the pivot");
  // Back to unit scale, so that the next corners show the turn alone.
  rt->transform().localScale = {1, 1, 1};
  rt->transform().localAngle = 90;  // counter-clockwise
  rt->GetWorldCorners(w);
  // A quarter turn takes (x, y) to (-y, x): (100, 0) becomes (0, 100), and (0, 40) becomes (-40,
  // 0).
  ExpectVec(w[3], {0, 100}, "lower-right turned up");
  ExpectVec(w[1], {-40, 0}, "upper-left turned left");
}

}  // namespace
