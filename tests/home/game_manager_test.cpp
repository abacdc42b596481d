// The surviving GameManager with its loading circle, and DontDestroyObj.
#include "home/game_manager.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

namespace {

// Both scenes ask for a manager, so each switch would add a second one if EnsureGameManager did
// not keep the first.
struct GameManagerTest : ::testing::Test {
  GameManagerTest() : engine(std::make_unique<HeadlessBackend>()) {
    engine.RegisterScene("A", [](Scene&) { EnsureGameManager(); });
    engine.RegisterScene("B", [](Scene&) { EnsureGameManager(); });
  }
  ~GameManagerTest() override { Time::SetTimeScale(1); }
  Engine engine;
};

TEST_F(GameManagerTest, OneManagerSurvivesEverySwitchWithItsCircleHiddenUntilLoading) {
  ASSERT_TRUE(engine.LoadSceneNow("A"));
  engine.Step();
  GameManager* gm = GameManager::instance;
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->loadingCircle);
  EXPECT_FALSE(gm->loadingCircle->activeSelf());
  EXPECT_TRUE(gm->gameObject()->persistent());

  // B is a scene new to the manager, and A is the one that created it, loaded again.
  for (const char* next : {"B", "A"}) {
    ASSERT_TRUE(engine.LoadSceneNow(next));
    engine.Step();
    EXPECT_EQ(GameManager::instance, gm) << next;
    EXPECT_EQ(FindObjectsOfType<GameManager>().size(), 1u) << next;
  }

  // Moves the clock well away from zero, so that the recorded responseTime can be told from an
  // unset one.
  engine.RunFrames(30);
  gm->startLoading();
  EXPECT_TRUE(gm->loadingCircle->activeSelf());
  EXPECT_NEAR(gm->responseTime, engine.unscaledTime, 1e-5);
  gm->endLoading();
  EXPECT_FALSE(gm->loadingCircle->activeSelf());
}

TEST_F(GameManagerTest, TheCircleTurnsFourHundredDegreesPerSecondOfGameTime) {
  ASSERT_TRUE(engine.LoadSceneNow("A"));
  engine.Step();
  GameManager::instance->startLoading();
  LoadingYuanquan* circle = GameManager::instance->loadingCircle.get();
  engine.Step();  // the circle starts (it was hidden until now)
  // Angles are measured from here, after the circle's start, so only the turning of the counted
  // frames enters: 400 degrees a second for 0.5 s gives 200.
  const float a0 = circle->gameObject()->transform().localAngle;
  engine.RunFrames(30);  // half a second
  EXPECT_NEAR(circle->gameObject()->transform().localAngle - a0, 200.0f, 1e-3f);
  Time::SetTimeScale(0);
  engine.RunFrames(10);
  // Still 200 after ten more frames: at time scale 0 the circle gains no angle, although it is
  // still shown.
  EXPECT_NEAR(circle->gameObject()->transform().localAngle - a0, 200.0f, 1e-3f);
}

TEST_F(GameManagerTest, DontDestroyObjKeepsItsObjectAcrossSwitches) {
  engine.RegisterScene("WithKeeper", [](Scene&) {
    GameObject* o = NewObject("Keeper");
    NewObject("Part", o);
    o->AddComponent<DontDestroyObj>();
    NewObject("Plain");
  });
  ASSERT_TRUE(engine.LoadSceneNow("WithKeeper"));
  // A Ref tests false once its object is destroyed, so both can be checked after the switch, where
  // a raw pointer to Plain would dangle.
  Ref<GameObject> keeper = FindObjectByName("Keeper");
  Ref<GameObject> plain = FindObjectByName("Plain");
  ASSERT_TRUE(keeper);
  ASSERT_TRUE(engine.LoadSceneNow("B"));
  engine.Step();
  EXPECT_TRUE(keeper);
  // Part has no keeper component of its own; it survives as a child of Keeper.
  EXPECT_NE(FindObjectByName("Part"), nullptr);
  EXPECT_FALSE(plain);
}

}  // namespace
