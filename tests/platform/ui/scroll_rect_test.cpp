// Scroll views: the normalised position, its event, drags, inertia and edges.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/ui_builder.h"

namespace {

// 720 × 1280 screen, scale 1. The viewport is 300 × 500 at the centre (y 390 .. 890),
// the content 2200 tall, anchored at the viewport's top with its pivot top-left.
struct ScrollTest : ::testing::Test {
  ScrollTest() : engine(std::make_unique<HeadlessBackend>(Vec2{720, 1280})) {
    GameObject* canvas = UI::NewCanvas("Canvas");
    view = UI::NewScrollView(canvas, "View", UI::Centre({0, 0}, {300, 500}), 2200)->gameObject();
    sr = view->GetComponent<ScrollRect>();
    content = sr->content.get();
    sr->onValueChanged.AddListener([this](Vec2 p) { events.push_back(p); });
    engine.Step();
    events.clear();
  }
  HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(engine.backend()); }
  long long Frame() const { return engine.frameCount + 1; }
  Engine engine;
  GameObject* view;
  ScrollRect* sr;
  RectTransform* content;
  std::vector<Vec2> events;
};

TEST_F(ScrollTest, VerticalPositionRunsFromOneAtTheHeadToZeroAtTheEnd) {
  struct Case {
    float anchoredY, normalized;
  };
  // Hidden length 2200 - 500 = 1700.
  for (const Case c : {Case{0, 1}, Case{300, 1 - 300.0f / 1700}, Case{850, 0.5f}, Case{1700, 0}}) {
    content->anchoredPosition = {0, c.anchoredY};
    EXPECT_NEAR(sr->verticalNormalizedPosition(), c.normalized, 1e-4f) << c.anchoredY;
  }
  sr->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(content->anchoredPosition.y, 1275, 1e-2f);
  sr->SetNormalizedPosition({0, 1});  // the head
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-2f);
}

TEST_F(ScrollTest, HorizontalPositionRunsFromZeroAtTheLeft) {
  sr->horizontal = true;
  sr->vertical = false;
  UI::SetAnchors(content->gameObject(), {0, 0}, {0, 1}, {0, 1});
  content->sizeDelta = {1000, 0};
  content->anchoredPosition = {0, 0};
  EXPECT_NEAR(sr->horizontalNormalizedPosition(), 0, 1e-4f);
  content->anchoredPosition = {-350, 0};
  EXPECT_NEAR(sr->horizontalNormalizedPosition(), 0.5f, 1e-4f);
  sr->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition.x, -700, 1e-2f);
}

TEST_F(ScrollTest, ContentSmallerThanTheViewStaysAtTheTop) {
  sr->movementType = ScrollRect::MovementType::Clamped;
  content->sizeDelta = {0, 200};
  EXPECT_FLOAT_EQ(sr->verticalNormalizedPosition(), 0.0f);  // nothing is hidden
  content->anchoredPosition = {0, 120};                     // pushed up: clamped back to the top
  engine.Step();
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(ScrollTest, ValueChangedFiresOnceForEveryFrameTheContentMovedWhoeverMovedIt) {
  sr->movementType = ScrollRect::MovementType::Unrestricted;
  engine.RunFrames(3);
  EXPECT_TRUE(events.empty());  // nothing moved

  content->anchoredPosition = {0, 850};  // code writes the content
  engine.Step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].y, 0.5f, 1e-4f);

  content->SetLocalPosition({0, 1700});      // the local position, as the home scene scrolls
  sr->SetVerticalNormalizedPosition(0.75f);  // then by position: the last value is reported
  engine.Step();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NEAR(events[1].y, 0.75f, 1e-4f);

  engine.RunFrames(2);
  EXPECT_EQ(events.size(), 2u);
  // Raised by hand it reaches the listeners at once.
  sr->onValueChanged.Invoke(sr->normalizedPosition());
  EXPECT_EQ(events.size(), 3u);
}

// A list that jumps to its current row while its scene starts: the move made in the
// scene's first frame is reported like any later one.
class JumpOnStart : public Behaviour<JumpOnStart> {
 public:
  Ref<ScrollRect> view;
  std::vector<Vec2> seen;
  void Start() override {
    view->onValueChanged.AddListener(this, [this](Vec2 p) { seen.push_back(p); });
    // The viewport's pivot is at its centre: the content's anchors meet at its
    // upper-left corner (-150, 250), so this is anchoredPosition (0, 850).
    view->content->SetLocalPosition({-150, 1100});
  }
};

TEST_F(ScrollTest, AMoveInTheFirstFrameOfAScene) {
  engine.RegisterScene("List", [](Scene&) {
    GameObject* canvas = UI::NewCanvas("Canvas");
    GameObject* v = UI::NewScrollView(canvas, "View", UI::Centre({0, 0}, {300, 500}), 2200)->gameObject();
    v->GetComponent<ScrollRect>()->movementType = ScrollRect::MovementType::Unrestricted;
    NewObject("Home")->AddComponent<JumpOnStart>()->view = v->GetComponent<ScrollRect>();
  });
  ASSERT_TRUE(engine.LoadSceneNow("List"));
  engine.Step();
  auto* home = FindObjectOfType<JumpOnStart>();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->seen.size(), 1u);
  EXPECT_NEAR(home->view->content->anchoredPosition.y, 850, 1e-3f);
  EXPECT_NEAR(home->seen[0].y, 0.5f, 1e-4f);
}

TEST_F(ScrollTest, AMoveWhileHiddenIsReportedWhenTheViewShows) {
  sr->movementType = ScrollRect::MovementType::Unrestricted;
  view->SetActive(false);
  content->anchoredPosition = {0, 425};
  engine.Step();
  EXPECT_TRUE(events.empty());
  view->SetActive(true);
  engine.Step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].y, 0.75f, 1e-4f);
}

TEST_F(ScrollTest, DragMovesTheContentWithTheFingerThenInertiaCarriesItOn) {
  sr->movementType = ScrollRect::MovementType::Clamped;
  // Up by 200 pixels over four frames, from inside the viewport.
  backend().Swipe(Frame(), {360, 500}, {360, 700}, 4);
  engine.RunFrames(5);  // Began, four Moved
  EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-3f);
  EXPECT_TRUE(sr->isDragging());
  engine.Step();  // Ended
  EXPECT_FALSE(sr->isDragging());
  const float atRelease = content->anchoredPosition.y;
  const float v0 = sr->velocity().y;
  EXPECT_GT(v0, 1000.0f);  // 50 px a frame at 60 frames a second, smoothed
  engine.RunFrames(10);
  EXPECT_GT(content->anchoredPosition.y, atRelease + 100);
  EXPECT_LT(sr->velocity().y, v0);
  engine.RunFrames(600);  // it comes to rest, and never past the end
  EXPECT_EQ(sr->velocity().y, 0.0f);
  EXPECT_LE(content->anchoredPosition.y, 1700.0f + 1e-3f);
  EXPECT_FALSE(events.empty());
}

TEST_F(ScrollTest, ElasticEdgeGivesWayAndSpringsBack) {
  sr->movementType = ScrollRect::MovementType::Elastic;
  // Pull the head down by 300 pixels: the content follows less than the finger.
  backend().Swipe(Frame(), {360, 800}, {360, 500}, 3);
  engine.RunFrames(4);
  const float pulled = content->anchoredPosition.y;
  EXPECT_LT(pulled, -20.0f);
  EXPECT_GT(pulled, -300.0f);
  engine.RunFrames(120);
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);
}

TEST_F(ScrollTest, WheelScrollsTheViewUnderTheMouse) {
  sr->movementType = ScrollRect::MovementType::Clamped;
  // The headless script has no wheel; the event system passes it on as it would.
  sr->OnScroll(-2);  // two steps down the list
  EXPECT_NEAR(content->anchoredPosition.y, 2 * sr->scrollSensitivity, 1e-3f);
  sr->OnScroll(10);  // far up: clamped at the head
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

}  // namespace
