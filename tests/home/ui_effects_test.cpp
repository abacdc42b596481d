// The small UI components: delayed hiding, tweens replayed on showing, the move to the
// origin, and self-destruction, on the headless engine.
#include "home/ui_effects.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/tween.h"

namespace {

// Frames of 0.05 s make the arithmetic plain.
struct UiEffectsTest : ::testing::Test {
  UiEffectsTest() : engine(std::make_unique<HeadlessBackend>(Vec2{720, 1280}, 0.05)) {}
  ~UiEffectsTest() override { Time::SetTimeScale(1); }
  // A half-second grow tween on `o`.
  Tween* Grow(GameObject* o) {
    auto* t = o->AddComponent<Tween>();
    t->kind = Tween::Kind::Scale;
    t->from = {0, 0, 1};
    t->to = {1, 1, 1};
    t->duration = 0.5f;
    return t;
  }
  Engine engine;
};

TEST_F(UiEffectsTest, AutoDisableHidesItsTargetsAfterItsDelayInGameTime) {
  // Delay 0 hides on the first resume after the start (the frame after it).
  for (const float delay : {0.0f, 0.5f}) {
    GameObject* a = NewObject("a");
    GameObject* b = NewObject("b");
    auto* d = NewObject("hider")->AddComponent<AutoDisable>();
    d->_delayTime = delay;
    d->_targetObjs = {a, nullptr, b};  // a missing target is skipped
    engine.Step();                     // starts
    const double started = engine.time;
    EXPECT_TRUE(a->activeSelf()) << delay;
    ASSERT_TRUE(engine.RunUntil([&] { return !a->activeSelf(); }, 40)) << delay;
    EXPECT_FALSE(b->activeSelf()) << delay;
    const double waited = engine.time - started;
    EXPECT_GE(waited, delay - 1e-4) << delay;
    EXPECT_LT(waited, delay + 0.05 + 1e-4) << delay;  // within the frame it fell due
  }
  // Paused game time holds the hiding back.
  GameObject* a = NewObject("a");
  auto* d = NewObject("hider")->AddComponent<AutoDisable>();
  d->_delayTime = 0.2f;
  d->_targetObjs = {a};
  engine.Step();
  Time::SetTimeScale(0);
  engine.RunFrames(20);
  EXPECT_TRUE(a->activeSelf());
  Time::SetTimeScale(1);
  engine.RunFrames(5);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(UiEffectsTest, AutoTweenReplaysItsObjectsTweensFromTheStartAtEveryShowing) {
  GameObject* panel = NewObject("Panel");
  Tween* t = Grow(panel);
  panel->AddComponent<AutoTween>();
  engine.RunFrames(20);
  EXPECT_TRUE(t->isComplete());
  EXPECT_FLOAT_EQ(panel->transform().localScale.x, 1.0f);

  panel->SetActive(false);
  engine.RunFrames(3);
  panel->SetActive(true);
  EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.0f);  // rewound at the showing
  EXPECT_TRUE(t->isPlaying());
  engine.RunFrames(5);  // a quarter second in
  EXPECT_NEAR(panel->transform().localScale.x, 0.5f, 1e-4f);
}

TEST_F(UiEffectsTest, BtnShowImgShowsItsTargetAndReplaysTheTargetsTweens) {
  GameObject* button = NewObject("Bn_Star");
  button->SetActive(false);
  GameObject* star = NewObject("Star");
  Tween* t = Grow(star);
  engine.RunFrames(20);
  star->SetActive(false);
  button->AddComponent<BtnShowImg>()->_target = star;
  button->SetActive(true);
  EXPECT_TRUE(star->activeSelf());
  EXPECT_FLOAT_EQ(star->transform().localScale.x, 0.0f);
  EXPECT_TRUE(t->isPlaying());
}

TEST_F(UiEffectsTest, AutoMoveReachesTheOriginOnTheFourthPhysicsStepAndStops) {
  GameObject* o = NewObject("Mover");
  o->transform().SetPosition({3.5f, 0, 0});
  auto* m = o->AddComponent<AutoMove>();
  engine.Step();  // starts; 0.05 s is two physics steps, but the move has not begun
  EXPECT_FLOAT_EQ(o->transform().position().x, 3.5f);
  engine.fixedDeltaTime = 0.05f;  // one physics step a frame from here on
  m->MoveStart();
  const float expected[] = {2.5f, 1.5f, 0.5f, 0.0f};
  for (int step = 0; step < 4; ++step) {
    EXPECT_TRUE(m->enabled()) << step;
    engine.Step();
    EXPECT_FLOAT_EQ(o->transform().position().x, expected[step]) << "step " << step + 1;
  }
  EXPECT_FALSE(m->onMoveAuto);
  EXPECT_FALSE(m->enabled());
}

TEST_F(UiEffectsTest, DestroyCurrentObjDestroysItsObjectAtTheFrameEnd) {
  GameObject* o = NewObject("Toast");
  NewObject("Child", o);
  Ref<GameObject> ref = o;
  auto* d = o->AddComponent<DestroyCurrentObj>();
  engine.Step();
  d->DestroyStart();
  engine.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(FindObjectByName("Child"), nullptr);
}

}  // namespace
