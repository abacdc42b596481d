// The device's settings beyond sound, played through the real scenes headless: the
// vibration of a slide's stop and of a clear, its switch shown only where the device
// can vibrate, reduced motion taking effect from the store and from its switch, and the
// first level's tutorial replayed from the options without losing anything.
#include "home/home_scene_manager.h"
#include "platform/ui/canvas.h"
#include "play/haptics.h"
#include "play/tutorial_manager.h"
#include "services/cloud_document.h"
#include "testing/scene_fixture.h"

namespace {
using GS = GameSceneManager::GameState;
using TS = TimeSceneManager::GameState;

class SettingsTest : public PlayingSceneTest {
 protected:
  SettingsTest() {
    for (int level : {1, 2}) WriteStageMap(level, JunctionMap());
    WriteTimeMap(4, JunctionMap());
  }
  std::vector<int> VibrationTimes() const {
    std::vector<int> out;
    for (const auto& v : backend().vibrations) out.push_back(v.milliseconds);
    return out;
  }
  void OpenOptions() {
    OpenHome();
    Tap("Canvas/LayerHomeMain/Bn_Option");
    ASSERT_NE(FindShown("Canvas/LayerOption/Panel"), nullptr);
    engine->RunFrames(20);  // past its entrance
  }
};

// Right to the junction (a stop: a tick), then up to the goal (the clear: its buzz only,
// not a tick too), in both playing scenes; nothing where the device has no vibration or
// the player turned it off. An absent setting counts as on.
TEST_F(SettingsTest, VibrationOnAStopAndOnAClearOnlyWhenOnAndTheDeviceHasIt) {
  const struct {
    bool device;
    const char* setting;  // nullptr: absent
    bool vibrates;
  } cases[] = {
      {true, nullptr, true},   {true, "True", true},   {true, "False", false},
      {false, nullptr, false}, {false, "True", false},
  };
  const std::vector<int> expected = {Haptics::kSlideStopMs, Haptics::kClearMs};
  for (const auto& c : cases) {
    for (const bool time : {false, true}) {
      SCOPED_TRACE(std::string(c.device ? "a device that vibrates" : "no vibration") + ", setting " +
                   (c.setting ? c.setting : "absent") + (time ? ", time mode" : ", stage"));
      backend().SetVibrates(c.device);
      backend().vibrations.clear();
      if (c.setting) store->SetString("Vibration", c.setting);
      if (time) {
        OpenTime(4);
        ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400));
      } else {
        OpenStage(2);
        ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
      }
      EXPECT_TRUE(backend().vibrations.empty()) << "placing the piece is no stop";
      Swipe(1);
      ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
      EXPECT_EQ(VibrationTimes(), c.vibrates ? std::vector<int>{Haptics::kSlideStopMs} : std::vector<int>{});
      Swipe(0);
      ASSERT_TRUE(RunUntil([&] { return time ? tsm()->_gameState == TS::Clear : gsm()->_gameState == GS::Clear; }));
      engine->RunFrames(5);
      EXPECT_EQ(VibrationTimes(), c.vibrates ? expected : std::vector<int>{});
      if (c.vibrates) {
        EXPECT_LT(backend().vibrations[0].strength, backend().vibrations[1].strength) << "a tick, then a buzz";
      }
      if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
      store->Commit();
    }
  }
}

// The options show the vibration switch only on a device that vibrates; each switch
// writes its setting at once, reduced motion takes effect at once, and both show what
// the store holds the next time the popup is built.
TEST_F(SettingsTest, TheOptionsSwitchesWriteTheirSettingsAndVibrationShowsOnlyWhereItCan) {
  backend().SetVibrates(false);
  OpenOptions();
  EXPECT_EQ(FindObjectByName("Tg_Vibration"), nullptr);
  EXPECT_NE(FindShown("Canvas/LayerOption/Panel/Tg_ReducedMotion"), nullptr);

  backend().SetVibrates(true);
  OpenOptions();
  Toggle* vibration = FindShown("Canvas/LayerOption/Panel/Tg_Vibration")->GetComponent<Toggle>();
  Toggle* motion = FindShown("Canvas/LayerOption/Panel/Tg_ReducedMotion")->GetComponent<Toggle>();
  EXPECT_TRUE(vibration->isOn()) << "absent counts as on";
  EXPECT_FALSE(motion->isOn()) << "absent counts as off";
  EXPECT_FALSE(store->HasKey("Vibration"));
  EXPECT_FALSE(store->HasKey("ReducedMotion"));

  Tap("Canvas/LayerOption/Panel/Tg_Vibration");
  EXPECT_FALSE(vibration->isOn());
  EXPECT_EQ(store->GetString("Vibration"), "False");
  EXPECT_FALSE(Haptics::On());
  Tap("Canvas/LayerOption/Panel/Tg_ReducedMotion");
  EXPECT_TRUE(motion->isOn());
  EXPECT_EQ(store->GetString("ReducedMotion"), "True");
  EXPECT_TRUE(Motion::reduced()) << "at once, in this run";

  // The popup opens again with its entrance at its end from the first frame.
  Tap("Canvas/LayerOption/Panel/Bn_Close_Option");
  ASSERT_EQ(FindShown("Canvas/LayerOption"), nullptr);
  Tap("Canvas/LayerHomeMain/Bn_Option");
  EXPECT_FLOAT_EQ(FindShown("Canvas/LayerOption/Panel")->transform().localScale.x, 1.0f);

  OpenOptions();  // a new home scene: the switches show what is stored
  EXPECT_FALSE(FindShown("Canvas/LayerOption/Panel/Tg_Vibration")->GetComponent<Toggle>()->isOn());
  EXPECT_TRUE(FindShown("Canvas/LayerOption/Panel/Tg_ReducedMotion")->GetComponent<Toggle>()->isOn());
  Tap("Canvas/LayerOption/Panel/Tg_ReducedMotion");
  EXPECT_EQ(store->GetString("ReducedMotion"), "False");
  EXPECT_FALSE(Motion::reduced());
}

// A player who asked for reduced motion gets it from the run's first scene on: the home
// scene's loading cover is gone in its first frame instead of fading out. A player who
// never set it gets what the device asks for (a browser page's prefers-reduced-motion),
// and the switch shows that, with nothing written until the player turns it.
TEST_F(SettingsTest, ReducedMotionFromTheStoreHoldsFromTheRunsFirstScene) {
  const struct {
    bool deviceAsks;
    const char* setting;  // nullptr: absent
    bool reduced;
  } cases[] = {
      // The absent ones first: the store keeps what a case writes.
      {false, nullptr, false}, {true, nullptr, true},  {false, "True", true},
      {true, "True", true},    {true, "False", false}, {false, "False", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.deviceAsks ? "the device asks" : "the device does not ask") + ", setting " +
                 (c.setting ? c.setting : "absent"));
    // A run of its own: the device's settings take effect when a run builds its first scene.
    engine.reset();
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>(Vec2{540, 960}));
    engine->AddCommitHook([s = store.get()] { s->Commit(); });
    RegisterGameScenes(*engine);
    backend().SetPrefersReducedMotion(c.deviceAsks);
    if (c.setting) store->SetString("ReducedMotion", c.setting);
    ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
    EXPECT_EQ(Motion::reduced(), c.reduced);
    engine->Step();
    GameObject* cover = HomeSceneManager::instance->loadingLayer.get();
    ASSERT_NE(cover, nullptr);
    if (c.reduced) {
      EXPECT_FLOAT_EQ(cover->GetComponent<CanvasGroup>()->alpha, 0.0f);
    }
    engine->RunFrames(40);
    Tap("Canvas/LayerHomeMain/Bn_Option");
    GameObject* motion = FindShown("Canvas/LayerOption/Panel/Tg_ReducedMotion");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->GetComponent<Toggle>()->isOn(), c.reduced);
    EXPECT_EQ(store->HasKey("ReducedMotion"), c.setting != nullptr);
  }
}

// REPLAY TUTORIAL opens classic level 1 with its tutorial, from a player far past it who
// last played the dark series, and playing it through to its clear changes no progress:
// the cloud document of the store is the same before and after.
TEST_F(SettingsTest, ReplayingTheTutorialKeepsEveryProgress) {
  Progress::FirstRun();
  for (int n = 1; n <= 20; ++n) Progress::SetLevel(Progress::kClassic, n, 1 + n % 3);
  Progress::SetLevel(Progress::kClassic, 1, 3);
  Progress::SetLevel(Progress::kClassic, 21, Progress::kOpen);
  for (int n = 1; n <= 4; ++n) Progress::SetLevel(Progress::kDark, n, 3);
  Progress::SetLevel(Progress::kDark, 5, Progress::kOpen);
  Progress::KeepFewerSwipes(Progress::kClassic, 1, 2);
  Progress::Set(Progress::Hint, 7);
  Progress::Set(Progress::FirstClears, 19);  // one more first clear would earn a hint
  Progress::Set(Progress::TimeModeBest, 33.0f);
  Progress::KeepFasterTime(4, 33.0f);
  store->SetInt("SelectMaze", 4);
  store->SetInt("ModeType", 1);
  auto snapshot = [] {
    CloudSave::Document d;
    CloudSave::Build(d, "p1", {});
    return d.Text();
  };
  const std::string before = snapshot();

  OpenOptions();
  Tap("Canvas/LayerOption/Panel/Bn_ReplayTutorial");
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  EXPECT_EQ(gsm()->mazeLevelId, 1);
  EXPECT_EQ(gsm()->gameModeFlag, Progress::kClassic);
  TutorialManager* tutorial = TutorialManager::instance;
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(piece()->_tutorial);
  EXPECT_TRUE(tutorial->tuorialLayer->activeInHierarchy());
  for (const int side : tutorial->tutorialStep) {
    ASSERT_TRUE(RunUntil([&] { return PieceResting() && !tutorial->IsAniPlay; }));
    Swipe(side);
  }
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Clear; }));
  engine->RunFrames(60);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(Progress::Get(Progress::FirstClears), 19);
  EXPECT_EQ(Progress::Get(Progress::Hint), 7);
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 2), 3);
  EXPECT_EQ(Progress::GetLevel(Progress::kClassic, 21), Progress::kOpen);
}

}  // namespace
