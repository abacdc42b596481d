// The splash, the home scene's back key and its options popup, played headless through
// the real scenes.
#include "app/game_services_setup.h"
#include "home/back_key.h"
#include "home/home_scene_manager.h"
#include "home/option_manager.h"
#include "platform/audio/audio_source.h"
#include "scenes/splash_scene.h"
#include "sdk/local/local_game_services.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"

namespace {
using GS = GameSceneManager::GameState;

class NavigationTest : public PlayingSceneTest {
 protected:
  NavigationTest() {
    WriteStageMap(2, JunctionMap());
    WriteTimeMap(3, JunctionMap());
  }
  ~NavigationTest() override { Files::SetPlatform(RuntimePlatform::Desktop); }
  bool ShownNamed(const std::string& name) const { return FindObjectByName(name) != nullptr; }
  std::string Target() const { return BackHomeManager::instance->contentReturnKey; }
  OptionManager* Options() const { return FindObjectOfType<OptionManager>(); }
};

TEST_F(NavigationTest, TheSplashChimesAndLoadsHomeAfterOneSecond) {
  for (const bool sound : {true, false}) {
    Progress::Set(Progress::Sfx, sound);
    AudioCapture audio;
    ASSERT_TRUE(engine->LoadSceneNow(kSplashSceneName));
    const double start = now();
    ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 120)) << sound;
    EXPECT_NEAR(now() - start, 1.0, 1.5 / 60) << sound;
    ASSERT_EQ(audio.Count("ready"), 1) << sound;
    EXPECT_EQ(audio.plays()[0].volume, sound ? 1.0f : 0.0f) << sound;  // silent with sound off
  }
}

TEST_F(NavigationTest, HomeBackKeyOpensAndClosesWhatIsOpen) {
  OpenHome();
  // Exit confirmation: back opens it, closes it, opens it again.
  for (const bool shown : {true, false, true}) {
    Script("1 key Escape\n", 3);
    EXPECT_EQ(ShownNamed("LayerExit"), shown);
    EXPECT_EQ(Target(), shown ? "Bn_Continue" : "Bn_ShowExit");
  }
  Script("1 key Escape\n", 3);
  EXPECT_FALSE(engine->quitRequested());

  // A level popup: back presses its close button, and the home scene comes again.
  for (const char* mode : {"Bn_ClassicMode", "Bn_DarkMode"}) {
    HomeSceneManager* before = HomeSceneManager::instance;
    Script(std::string("1 tap ") + mode + "\n", 3);
    EXPECT_TRUE(ShownNamed(mode == std::string("Bn_ClassicMode") ? "LayerClassic" : "LayerDark")) << mode;
    Script("1 key Escape\n", 5);
    EXPECT_NE(HomeSceneManager::instance, before) << mode;
    EXPECT_FALSE(ShownNamed("LayerClassic"));
    EXPECT_FALSE(ShownNamed("LayerDark"));
    EXPECT_EQ(Target(), "Bn_ShowExit");
    engine->RunFrames(40);
  }

  // The options popup: opened by its button, closed by the back key; back then asks to exit.
  Script("1 tap Bn_Option\n", 3);
  EXPECT_TRUE(ShownNamed("LayerOption"));
  EXPECT_EQ(Target(), "Bn_Close_Option");
  Script("1 key Escape\n", 3);
  EXPECT_FALSE(ShownNamed("LayerOption"));
  Script("1 key Escape\n", 3);
  EXPECT_TRUE(ShownNamed("LayerExit"));
}

TEST_F(NavigationTest, TheSoundSwitchWritesSfxAtOnceAndSilencesBothPlayingScenes) {
  ASSERT_FALSE(store->HasKey("Sfx"));  // a fresh install
  OpenHome();
  Script("1 tap Bn_Option\n", 3);
  EXPECT_EQ(store->GetString("Sfx", ""), "True");
  ASSERT_NE(Options(), nullptr);
  EXPECT_TRUE(Options()->toggleSound->isOn());
  EXPECT_EQ(Options()->audioSourceSound->volume, 1.0f);

  Script("1 tap Tg_Sound\n", 3);
  EXPECT_EQ(store->GetString("Sfx", ""), "False");
  EXPECT_FALSE(Options()->toggleSound->isOn());
  EXPECT_EQ(Options()->audioSourceSound->volume, 0.0f);
  // The switch shows the speaker struck through.
  EXPECT_TRUE(ShownNamed("Off"));
  EXPECT_FALSE(ShownNamed("Wave"));

  // Both playing scenes are silent now: not the start chime, not a button's click.
  AudioCapture audio;
  OpenStage(2);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  Script("1 tap Bn_ShowExit\n5 key Escape\n", 8);
  OpenTime(3);
  ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400));
  Script("1 tap Bn_ShowExit\n5 key Escape\n", 8);
  // (The time controller plays its clips at the volume 0 the switch set.)
  for (const PlayRecord& p : audio.plays()) EXPECT_EQ(p.volume, 0.0f) << p.clip << " at frame " << p.frame;

  // On again: the next scene clicks.
  store->SetString("Sfx", "true");  // any letter case reads as on
  OpenStage(2);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  audio.Clear();
  Script("1 tap Bn_ShowExit\n", 3);
  ASSERT_EQ(audio.Count("click"), 1);
  EXPECT_EQ(audio.plays()[0].volume, 1.0f);
}

// A scene can be drawn before it starts (held under a sign-in panel at a first start):
// its sound switch shows the stored setting from the moment it is built.
TEST_F(NavigationTest, TheSoundSwitchShowsTheStoredSettingBeforeTheSceneStarts) {
  for (const bool on : {true, false}) {
    store->SetString("Sfx", on ? "True" : "False");
    for (const char* scene : {"GameScene", "TimeScene"}) {
      SCOPED_TRACE(std::string(scene) + (on ? ", sound on" : ", sound off"));
      ASSERT_TRUE(engine->LoadSceneNow(scene));  // built; no frame has run
      GameObject* sw = FindObjectByName("Tg_Sound");
      ASSERT_NE(sw, nullptr);
      EXPECT_EQ(sw->GetComponent<Toggle>()->isOn(), on);
      EXPECT_EQ(sw->FindChild("On")->activeSelf(), on);
      EXPECT_EQ(sw->FindChild("Off")->activeSelf(), !on);
    }
  }
}

// A game-services panel over the home screen takes the back key first.
TEST_F(NavigationTest, TheBackKeyCancelsASignInPanelBeforeAnythingElse) {
  LocalGameServicesConfig c;
  c.cloudDir = dir / "cloud";
  auto services = LocalGameServices::Create(c);
  games::GameServices::SetCurrent(services.get());
  OpenHome();
  std::optional<bool> signedIn;
  services->Authenticate([&](bool ok) { signedIn = ok; });
  engine->RunFrames(2);
  ASSERT_TRUE(ShownNamed(LocalGameServicesView::kCloseButton));
  Script("1 key Escape\n", 4);
  EXPECT_FALSE(ShownNamed(LocalGameServicesView::kCloseButton));
  EXPECT_EQ(signedIn, false);
  EXPECT_FALSE(ShownNamed("LayerExit"));
  Script("1 key Escape\n", 3);
  EXPECT_TRUE(ShownNamed("LayerExit"));
  games::GameServices::SetCurrent(nullptr);
}

// A first start asks for the automatic sign-in only once the home screen has shown
// itself: the panel holds the app still, so over the splash it would stand over black.
// A run opened straight into a level asks once the level has shown itself (its loading
// cover gone), while it is still in its start sequence, and the level waits behind it.
TEST_F(NavigationTest, TheFirstStartSignInPanelComesUpOverTheShownHomeScreen) {
  LocalGameServicesConfig c;
  c.cloudDir = dir / "cloud";
  auto services = LocalGameServices::Create(c);
  games::GameServices::SetCurrent(services.get());
  auto panelUp = [&] { return services->screen() == LocalServicesScreen::SignIn; };

  ASSERT_TRUE(engine->LoadSceneNow(kSplashSceneName));
  GameObject* managers = InstallGameServiceManagers(kSplashSceneName);
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 120));
  EXPECT_FALSE(panelUp());  // the splash played through with no panel over it
  ASSERT_TRUE(RunUntil(panelUp, 120));
  engine->RunFrames(2);
  ASSERT_TRUE(ShownNamed(LocalGameServicesView::kCloseButton));
  ASSERT_NE(HomeSceneManager::instance, nullptr);
  EXPECT_FALSE(HomeSceneManager::instance->loadingLayer->activeSelf());  // faded in
  EXPECT_TRUE(engine->appPaused());
  Script("1 tap Bn_CloseServices\n", 3);
  EXPECT_FALSE(engine->appPaused());
  Destroy(managers);
  engine->RunFrames(1);

  // Opened straight into a level: the panel comes up once the loading cover is gone.
  // (Cancelling the panel above turned the automatic sign-in off; a fresh start has it on.)
  Progress::Set(Progress::IsAutoLogin, 1);
  Progress::Set(Progress::SelectMaze, 2);
  ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
  managers = InstallGameServiceManagers(kSplashSceneName);
  engine->RunFrames(3);
  EXPECT_FALSE(panelUp());
  ASSERT_TRUE(RunUntil(panelUp, 120));
  engine->RunFrames(2);
  EXPECT_TRUE(ShownNamed(LocalGameServicesView::kCloseButton));
  EXPECT_FALSE(gsm()->layerLoading->activeSelf());
  EXPECT_EQ(gsm()->_gameState, GS::Ready);  // the level waits in its start sequence
  EXPECT_NEAR(gsm()->mazeGameTime, 80.0f, 0.01f);
  engine->RunFrames(300);
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  Script("1 tap Bn_CloseServices\n", 3);
  EXPECT_FALSE(panelUp());
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  EXPECT_NEAR(gsm()->mazeGameTime, 80.0f, 0.1f);
  Destroy(managers);
  engine->RunFrames(1);
  games::GameServices::SetCurrent(nullptr);
}

// The options manager on its own: it writes "Sfx" when the store has none, and shows and
// applies what the store holds, in any letter case.
TEST_F(NavigationTest, OptionsStartFromTheStoredSetting) {
  const struct {
    const char* stored;  // null: absent
    bool on;
  } cases[] = {{nullptr, true}, {"True", true}, {"FALSE", false}, {"false", false}, {"tRuE", true}};
  for (const auto& c : cases) {
    engine->RegisterScene("Bare", [](Scene&) {
      GameObject* o = NewObject("Options");
      OptionManager* m = o->AddComponent<OptionManager>();
      m->toggleSound = o->AddComponent<Toggle>();
      m->audioSourceSound = o->AddComponent<AudioSource>();
    });
    if (c.stored) store->SetString("Sfx", c.stored);
    ASSERT_TRUE(engine->LoadSceneNow("Bare"));
    engine->Step();
    OptionManager* m = Options();
    EXPECT_EQ(m->toggleSound->isOn(), c.on) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(m->audioSourceSound->volume, c.on ? 1.0f : 0.0f);
    EXPECT_EQ(store->GetString("Sfx", ""), c.on ? "True" : "False");
  }
}

TEST_F(NavigationTest, TheStoreLinksActOnlyOnAPhoneSystem) {
  OpenHome();
  Script("1 tap Bn_Option\n", 3);
  EXPECT_FALSE(ShownNamed("Bn_MoreGames"));  // a desktop build does not show them
  OptionManager* o = Options();
  o->gameUrlAndroid = "game-android";
  o->gameUrlIOs = "game-ios";
  o->pubUrlAndroid = "pub-android";
  o->pubUrlIos = "pub-ios";
  const struct {
    RuntimePlatform platform;
    std::vector<std::string> opened;
  } cases[] = {{RuntimePlatform::Desktop, {}},
               {RuntimePlatform::Android, {"pub-android", "game-android"}},
               {RuntimePlatform::IPhonePlayer, {"pub-ios", "game-ios"}}};
  for (const auto& c : cases) {
    Files::SetPlatform(c.platform);
    backend().openedUrls.clear();
    o->GetMoreGame();
    o->RateMeGame();
    EXPECT_EQ(backend().openedUrls, c.opened);
  }
  // On a phone the popup shows them.
  Files::SetPlatform(RuntimePlatform::Android);
  OpenHome();
  backend().openedUrls.clear();
  Script("1 tap Bn_Option\n5 tap Bn_RateGame\n", 8);
  ASSERT_EQ(backend().openedUrls.size(), 1u);
  EXPECT_NE(backend().openedUrls[0].find("slidemaze"), std::string::npos);
}

}  // namespace
