// Tweens in game time: values over time, the time scale, and the controls.
#include "platform/ui/tween.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/ui/ui_builder.h"

namespace {

// Frames of 0.05 s make the arithmetic plain.
struct TweenTest : ::testing::Test {
  TweenTest() : engine(std::make_unique<HeadlessBackend>(Vec2{720, 1280}, 0.05)) {}
  Tween* Pulse(GameObject* o) {
    auto* t = o->AddComponent<Tween>();
    t->kind = Tween::Kind::Scale;
    t->from = {1, 1, 1};
    t->to = {2, 2, 2};
    t->duration = 0.5f;
    t->loops = -1;
    t->loopType = Tween::LoopType::Yoyo;
    return t;
  }
  Engine engine;
};

TEST_F(TweenTest, YoyoPulseGoesUpAndBackInGameTime) {
  GameObject* o = NewObject("Star");
  Pulse(o);
  engine.Step();  // starts at the beginning; the first update already advances 0.05 s
  struct Sample {
    int frames;
    float scale;
  };
  // After the first frame: 0.05 s. Then 0.25 s (half way up), 0.5 s (top), 0.75 s (half way down), 1 s.
  EXPECT_NEAR(o->transform().localScale.x, 1.1f, 1e-4f);
  for (const Sample s : {Sample{4, 1.5f}, Sample{5, 2.0f}, Sample{5, 1.5f}, Sample{5, 1.0f}}) {
    engine.RunFrames(s.frames);
    EXPECT_NEAR(o->transform().localScale.x, s.scale, 1e-4f) << "at " << engine.time;
  }
}

TEST_F(TweenTest, TimeScaleZeroStopsGameTimeTweensButNotUnscaledOnes) {
  GameObject* a = NewObject("Scaled");
  GameObject* b = NewObject("Unscaled");
  Pulse(a);
  Pulse(b)->unscaled = true;
  engine.RunFrames(2);
  const float sa = a->transform().localScale.x, sb = b->transform().localScale.x;
  Time::SetTimeScale(0);
  engine.RunFrames(3);
  EXPECT_FLOAT_EQ(a->transform().localScale.x, sa);
  EXPECT_GT(b->transform().localScale.x, sb);
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, RewindPlayForwardPauseAndRestart) {
  GameObject* o = NewObject("Panel");
  auto* t = Pulse(o);
  t->loops = 1;
  t->loopType = Tween::LoopType::Restart;
  t->duration = 1.0f;
  t->autoPlay = false;
  engine.RunFrames(4);
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1.0f);  // not playing by itself
  EXPECT_FALSE(t->isPlaying());

  t->DOPlayForward();
  engine.RunFrames(4);  // 0.2 s
  EXPECT_NEAR(o->transform().localScale.x, 1.2f, 1e-4f);
  t->DOPause();
  engine.RunFrames(4);
  EXPECT_NEAR(o->transform().localScale.x, 1.2f, 1e-4f);
  t->DOPlayForward();  // on from where it stood
  engine.RunFrames(2);
  EXPECT_NEAR(o->transform().localScale.x, 1.3f, 1e-4f);
  t->DORewind();  // back to the start, paused
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1.0f);
  engine.RunFrames(2);
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1.0f);
  t->DORestart();
  engine.RunFrames(2);
  EXPECT_NEAR(o->transform().localScale.x, 1.1f, 1e-4f);
}

TEST_F(TweenTest, MessagesReachEveryTweenOfTheObject) {
  GameObject* o = UI::NewCanvas("Canvas");
  GameObject* panel = UI::NewRect(o, "Panel", UI::Centre({0, 0}, {100, 100}));
  auto* move = panel->AddComponent<Tween>();
  move->kind = Tween::Kind::Move;
  move->from = {0, -100, 0};
  move->to = {0, 0, 0};
  move->duration = 0.5f;
  auto* fade = panel->AddComponent<Tween>();
  fade->kind = Tween::Kind::Fade;
  fade->from = {0, 0, 0};
  fade->to = {1, 0, 0};
  fade->duration = 0.5f;
  fade->delay = 0.25f;
  auto* group = panel->AddComponent<CanvasGroup>();
  engine.RunFrames(20);  // both done
  EXPECT_NEAR(UI::Rect(panel)->anchoredPosition.y, 0, 1e-4f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);

  panel->SendMessage("DORewind");
  EXPECT_NEAR(UI::Rect(panel)->anchoredPosition.y, -100, 1e-4f);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  panel->SendMessage("DOPlayForward");
  engine.RunFrames(5);  // 0.25 s: the move half way, the fade just past its delay
  EXPECT_NEAR(UI::Rect(panel)->anchoredPosition.y, -50, 1e-3f);
  EXPECT_NEAR(group->alpha, 0.0f, 1e-4f);
  engine.RunFrames(5);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
}

TEST_F(TweenTest, FiniteLoopsEndOnTheirLastValueAndReportOnce) {
  GameObject* o = NewObject("Bounce");
  auto* t = Pulse(o);
  t->loops = 2;  // up, then back down
  int completes = 0;
  t->onComplete.AddListener([&] { ++completes; });
  engine.RunFrames(30);
  EXPECT_FLOAT_EQ(o->transform().localScale.x, 1.0f);
  EXPECT_TRUE(t->isComplete());
  EXPECT_FALSE(t->isPlaying());
  EXPECT_EQ(completes, 1);
  t->DOPlayForward();  // a finished tween stays finished
  engine.RunFrames(2);
  EXPECT_EQ(completes, 1);
  t->DORestart();
  engine.RunFrames(5);
  EXPECT_NEAR(o->transform().localScale.x, 1.5f, 1e-4f);
}

}  // namespace
