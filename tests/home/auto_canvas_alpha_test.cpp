// The canvas fader of the loading overlays.
#include "home/auto_canvas_alpha.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

namespace {

// Each frame lasts 0.05 s and the speed is 2, so the alpha moves by 0.1 a frame; the frame counts
// in the tests rest on that step.
class Fader : public ::testing::Test {
 protected:
  Fader() : engine(std::make_unique<HeadlessBackend>(Vec2{540, 960}, 0.05)) {
    GameObject* o = NewObject("LayerLoading");
    group = o->AddComponent<CanvasGroup>();
    fader = o->AddComponent<AutoCanvasAlpha>();
    fader->autoCanvasGroup = group;
    fader->autoSpeed = 2;
  }
  // The body runs before the engine member is destroyed, so a zero scale left by the pause test is
  // undone while the engine still exists.
  ~Fader() override { Time::SetTimeScale(1); }
  Engine engine;
  CanvasGroup* group;
  AutoCanvasAlpha* fader;
};

TEST_F(Fader, FadesInOverHalfASecondAndEndsExactlyShown) {
  group->alpha = 0.7f;
  fader->gameObject()->SendMessage("StartAlpha", true);
  EXPECT_FLOAT_EQ(group->alpha, 0);  // a fade in starts hidden, whatever stood before
  EXPECT_TRUE(fader->autoGo);
  engine.RunFrames(9);  // 0.45 s
  EXPECT_NEAR(group->alpha, 0.9f, 1e-4f);
  EXPECT_TRUE(fader->autoGo);
  // Ten steps of 0.1 add up to about 1, and the eleventh frame leaves room for rounding.
  engine.RunFrames(2);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_FALSE(fader->autoGo);
}

TEST_F(Fader, ANewCallRestartsFromItsOwnStartAndHonoursTheLimits) {
  fader->autoFadeInValue = 0.8f;
  fader->fadeOutValue = 0.2f;
  fader->StartAlpha(false);
  EXPECT_FLOAT_EQ(group->alpha, 0.8f);
  engine.RunFrames(2);
  EXPECT_NEAR(group->alpha, 0.6f, 1e-4f);
  fader->StartAlpha(true);
  EXPECT_FLOAT_EQ(group->alpha, 0.2f);
  // From 0.2 to 0.8 takes six frames; the spare ones show that the fade stops at its limit.
  engine.RunFrames(20);
  EXPECT_FLOAT_EQ(group->alpha, 0.8f);
  // A message without a flag fades out.
  fader->gameObject()->SendMessage("StartAlpha");
  EXPECT_FALSE(fader->autoWhat);
  engine.RunFrames(20);
  EXPECT_FLOAT_EQ(group->alpha, 0.2f);
  EXPECT_FALSE(fader->autoGo);
}

TEST_F(Fader, StandsStillWhileTheGameIsPaused) {
  fader->StartAlpha(false);
  Time::SetTimeScale(0);
  engine.RunFrames(10);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // The flag outlasts the pause, so the fade goes on without a second StartAlpha.
  EXPECT_TRUE(fader->autoGo);
  Time::SetTimeScale(1);
  engine.RunFrames(10);
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

}  // namespace
