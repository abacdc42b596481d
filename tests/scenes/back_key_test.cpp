// The back key and the focus rules of the two playing scenes, and full-screen adverts
// that pause the game behind them, played headless through the real scenes.
#include "home/back_key.h"

#include <functional>
#include <optional>

#include "scenes/home_scene.h"
#include "sdk/local/local_game_services.h"
#include "sdk/local/local_rate_prompt.h"
#include "testing/scene_fixture.h"

namespace {
using GS = GameSceneManager::GameState;
using TS = TimeSceneManager::GameState;

class BackKeyTest : public PlayingSceneTest {
 protected:
  BackKeyTest() {
    for (int level : {2, 35}) WriteStageMap(level, JunctionMap());
    WriteTimeMap(4, JunctionMap());
    // Going home is seen as the switch to a scene of that name.
    engine->RegisterScene("HomeScene", [](Scene&) { NewObject("Home"); });
  }
  // A press and release of the back key, then a frame for what it set off.
  void Back() {
    backend().AddKey(engine->frameCount + 1, Key::Escape);
    engine->RunFrames(3);
  }
  void FocusOutAndIn() {
    backend().AddFocus(engine->frameCount + 1, false);
    backend().AddFocus(engine->frameCount + 2, true);
    engine->RunFrames(3);
  }
  void PlayStage(int level) {
    OpenStage(level);
    ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  }
  void PlayTime() {
    OpenTime(4);
    ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400));
  }
  // The lines the focus changes wrote, in order: each exactly "Focus" or "Not Focus".
  static std::vector<std::string> FocusLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const LogLine& l : log.lines())
      if (l.text == "Focus" || l.text == "Not Focus") out.push_back(l.text);
    return out;
  }
  bool WentHome() {
    return RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 120);
  }
};

TEST_F(BackKeyTest, StageBackOpensAndClosesThePauseMenuWhilePlaying) {
  OpenStage(2);
  engine->RunFrames(5);
  ASSERT_EQ(gsm()->_gameState, GS::Ready);
  Back();  // during the start sequence: nothing
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  EXPECT_FALSE(Shown(gsm()->layerPause));
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));

  for (int round = 0; round < 2; ++round) {
    Back();
    EXPECT_EQ(gsm()->_gameState, GS::Pause) << round;
    EXPECT_TRUE(Shown(gsm()->layerPause)) << round;
    EXPECT_EQ(BackGameManager::instance->gameMazeBackKey, "Bn_Continue");
    Back();
    EXPECT_EQ(gsm()->_gameState, GS::Play) << round;
    EXPECT_FALSE(Shown(gsm()->layerPause)) << round;
    EXPECT_EQ(BackGameManager::instance->gameMazeBackKey, "Bn_ShowExit");
  }
  // The pause button tapped by hand moves the target too.
  Tap("Canvas/LayerMain/Bn_ShowExit");
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  Back();
  EXPECT_EQ(gsm()->_gameState, GS::Play);
}

// The pause button tapped during the start sequence pauses nothing, and the back key
// still opens the pause menu once play begins, in both playing scenes.
TEST_F(BackKeyTest, APauseTapDuringTheStartSequenceLeavesTheBackKeyWorking) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<bool()> playing, paused;
  } cases[] = {
      {"stage", [this] { OpenStage(2); }, [this] { return StagePlaying(); },
       [this] { return gsm()->_gameState == GS::Pause && Shown(gsm()->layerPause); }},
      {"time", [this] { OpenTime(4); }, [this] { return TimePlaying(); },
       [this] { return tsm()->_gameState == TS::Pause && Shown(tsm()->timeLayerPause); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    engine->RunFrames(80);  // the loading cover has gone; the start sequence runs
    ASSERT_FALSE(c.playing());
    LogCapture log;
    Script("1 tap Bn_ShowExit\n", 3);
    EXPECT_FALSE(log.Contains("tap skipped"));
    EXPECT_FALSE(c.paused());
    ASSERT_TRUE(RunUntil(c.playing, 400));
    Back();
    EXPECT_TRUE(c.paused());
    Back();
    EXPECT_TRUE(c.playing());
  }
}

// A map that does not load leaves the scene in its start sequence behind the load
// error: the back key presses the error's HOME.
TEST_F(BackKeyTest, TheBackKeyLeavesALoadErrorForHome) {
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<GameObject*()> error;
  } cases[] = {
      {"stage", [this] { OpenStage(999); }, [this] { return gsm()->layerLoadError.get(); }},
      {"time", [this] { OpenTime(7); }, [this] { return tsm()->layerLoadError.get(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    engine->RunFrames(60);
    ASSERT_TRUE(Shown(c.error()));
    Back();
    EXPECT_TRUE(WentHome());
  }
}

// The rate prompt over a clear takes the back key as its "Not now" and leaves its mark
// alone; only then does the back key reach the result. Over the home screen it does not
// let the back key open the exit confirmation under it.
TEST_F(BackKeyTest, TheRatePromptTakesTheBackKey) {
  LocalRatePrompt rate;
  rate.answeredKey = "hasRate";
  RatePrompt::SetCurrent(&rate);
  WriteStageMap(30, JunctionMap());
  PlayStage(30);
  gsm()->mazeGameTime = 70;
  gsm()->CompleteGame();
  ASSERT_TRUE(rate.isShowing());
  ASSERT_TRUE(RunUntil([this] { return Shown(gsm()->layerResultClear->GetChild(1)); }, 300));
  Back();
  EXPECT_FALSE(rate.isShowing());
  EXPECT_FALSE(store->HasKey("hasRate"));
  EXPECT_EQ(SceneManager::activeSceneName(), "GameScene");
  Back();
  EXPECT_TRUE(WentHome());

  engine->RegisterScene("HomeScene", BuildHomeScene);
  ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
  engine->RunFrames(40);
  ShowRatePrompt();
  engine->RunFrames(2);
  ASSERT_TRUE(rate.isShowing());
  Back();
  EXPECT_FALSE(rate.isShowing());
  GameObject* exit = FindObjectByName("LayerExit");
  EXPECT_TRUE(exit == nullptr || !exit->activeInHierarchy());
  Back();
  exit = FindObjectByName("LayerExit");
  EXPECT_TRUE(exit != nullptr && exit->activeInHierarchy());
  RatePrompt::SetCurrent(&prompt);
}

TEST_F(BackKeyTest, AScriptedPlayerPausesByButtonAndBackKeyAndReturnsPausedFromAnotherApp) {
  PlayStage(2);
  LogCapture log;
  Script("1 tap Bn_ShowExit\n", 3);
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  Script(
      "1 tap Bn_Hint\n"  // under the pause menu's dim layer: the press lands on the layer
      "5 key Escape\n"
      "10 tap Bn_Continue\n",  // the menu is gone: logged and skipped
      12);
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  EXPECT_FALSE(Shown(gsm()->layerPanelTip));
  EXPECT_TRUE(log.Contains("no shown object named \"Bn_Continue\"; tap skipped"));
  const float clock = gsm()->mazeGameTime;
  log.Clear();
  Script("1 focus out\n2 background\n100 foreground\n101 focus in\n", 103);
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  EXPECT_EQ(gsm()->mazeGameTime, clock);  // the time away did not count
  EXPECT_EQ(FocusLines(log), (std::vector<std::string>{"Not Focus", "Focus"}));
  Script("1 key Escape\n", 3);
  EXPECT_EQ(gsm()->_gameState, GS::Play);
}

TEST_F(BackKeyTest, StageBackOnAResultGoesHomeOnlyOnceItsButtonsShow) {
  PlayStage(2);
  gsm()->mazeGameTime = 70;
  gsm()->CompleteGame();
  engine->Step();
  ASSERT_FALSE(gsm()->layerResultClear->GetChild(1)->activeSelf());
  Back();
  EXPECT_EQ(gsm()->_gameState, GS::Clear);
  EXPECT_FALSE(Shown(gsm()->layerLoading));
  ASSERT_TRUE(RunUntil([this] { return Shown(gsm()->layerResultClear->GetChild(1)); }, 300));
  Back();
  EXPECT_TRUE(WentHome());

  // A failed level shows its buttons at once.
  PlayStage(2);
  gsm()->mazeGameTime = 0.01f;
  ASSERT_TRUE(RunUntil([this] { return gsm()->_gameState == GS::Fail; }, 10));
  if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
  Back();
  EXPECT_TRUE(WentHome());
}

TEST_F(BackKeyTest, StageBackClosesTheNoHintsPanelAndTheRewardResult) {
  store->SetInt("Hint", 0);
  PlayStage(2);
  Tap("Canvas/LayerMain/Bn_Hint");
  ASSERT_TRUE(Shown(gsm()->layerPanelTip));
  Back();
  EXPECT_FALSE(Shown(gsm()->layerPanelTip));
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  Back();  // and the back key opens the pause menu again, not a stale target
  EXPECT_TRUE(Shown(gsm()->layerPause));
  Back();

  gsm()->ShowPanelTip();
  gsm()->HidePanelTips();
  gsm()->ShowRewardResultUI();
  engine->Step();
  EXPECT_EQ(BackGameManager::instance->gameMazeBackKey, "Bn_Close_RewardResult");
  Back();
  EXPECT_FALSE(Shown(gsm()->layerRewardResult));
  EXPECT_EQ(gsm()->_gameState, GS::Play);
  EXPECT_EQ(BackGameManager::instance->gameMazeBackKey, "Bn_ShowExit");
}

// A desktop window or a browser tab away from the player (unfocused, minimised, hidden)
// is not stopped as a phone stops the app: no game time passes while it is away. A level
// in play pauses at the loss and its clock stands; a start sequence waits in Ready and
// goes on from where it was; on return a level in play shows its pause menu, which the
// back key closes.
TEST_F(BackKeyTest, NoClockRunsWhileTheWindowIsAway) {
  struct Way {
    const char* name;
    std::function<void(long long)> leave, back;
  } ways[] = {
      {"focus lost", [this](long long f) { backend().AddFocus(f, false); },
       [this](long long f) { backend().AddFocus(f, true); }},
      {"minimised with the focus kept", [this](long long f) { backend().AddShown(f, false); },
       [this](long long f) { backend().AddShown(f, true); }},
      {"hidden, then the focus lost",
       [this](long long f) {
         backend().AddShown(f, false);
         backend().AddFocus(f + 1, false);
       },
       [this](long long f) {
         backend().AddShown(f, true);
         backend().AddFocus(f + 1, true);
       }},
  };
  struct Playing {
    const char* name;
    std::function<void()> open;
    std::function<bool()> playing, paused;
    std::function<float()> clock;
    bool logsFocus;  // the stage scene's handler writes "Focus" and "Not Focus"
  } scenes[] = {
      {"stage", [this] { OpenStage(2); }, [this] { return StagePlaying(); },
       [this] { return gsm()->_gameState == GS::Pause && Shown(gsm()->layerPause); },
       [this] { return gsm()->mazeGameTime; }, true},
      {"time", [this] { OpenTime(4); }, [this] { return TimePlaying(); },
       [this] { return tsm()->_gameState == TS::Pause && Shown(tsm()->timeLayerPause); },
       [this] { return tsm()->userGameTime; }, false},
  };
  constexpr int kAway = 20 * 60;  // twenty seconds: a star's worth of the stage budget
  for (const Playing& scene : scenes) {
    // The game time from opening to play, with the window never away.
    scene.open();
    const double opened = now();
    ASSERT_TRUE(RunUntil(scene.playing, 400));
    const double sequence = now() - opened;

    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(scene.name) + ", " + way.name);
      // In play.
      ASSERT_TRUE(RunUntil(scene.playing, 400));
      engine->RunFrames(30);
      LogCapture log;
      const float clock = scene.clock();
      way.leave(engine->frameCount + 1);
      engine->RunFrames(2 + kAway);
      EXPECT_TRUE(scene.paused()) << "paused at the loss";
      EXPECT_EQ(scene.clock(), clock);
      way.back(engine->frameCount + 1);
      engine->RunFrames(4);
      EXPECT_TRUE(scene.paused());
      EXPECT_EQ(scene.clock(), clock);
      if (scene.logsFocus) EXPECT_EQ(FocusLines(log), (std::vector<std::string>{"Not Focus", "Focus"}));
      Back();
      EXPECT_TRUE(scene.playing());

      // In the start sequence.
      scene.open();
      const double reopened = now();
      engine->RunFrames(40);
      const double left = now();
      way.leave(engine->frameCount + 1);
      engine->RunFrames(2 + kAway);
      EXPECT_FALSE(scene.playing());
      EXPECT_FALSE(scene.paused());
      EXPECT_EQ(now(), left);
      way.back(engine->frameCount + 1);
      ASSERT_TRUE(RunUntil(scene.playing, 400));
      EXPECT_NEAR(now() - reopened, sequence, 1.5 / 60) << "the sequence went on from where it was";
      EXPECT_FALSE(scene.paused());
      const float full = scene.clock();
      engine->RunFrames(60);
      EXPECT_NEAR(std::abs(scene.clock() - full), 1.0f, 0.02f);
    }
  }
}

// On a result screen the focus changes nothing.
TEST_F(BackKeyTest, TheFocusLeavesAResultAlone) {
  PlayStage(2);
  gsm()->mazeGameTime = 70;
  gsm()->CompleteGame();
  FocusOutAndIn();
  EXPECT_EQ(gsm()->_gameState, GS::Clear);
  EXPECT_FALSE(Shown(gsm()->layerPause));
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(BackKeyTest, TimeSceneBackPausesResumesAndGoesHomeFromTheResult) {
  OpenTime(4);
  engine->RunFrames(5);
  Back();
  EXPECT_EQ(tsm()->_gameState, TS::Ready);
  ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400));
  Back();
  EXPECT_EQ(tsm()->_gameState, TS::Pause);
  EXPECT_TRUE(Shown(tsm()->timeLayerPause));
  Back();
  EXPECT_EQ(tsm()->_gameState, TS::Play);
  EXPECT_FALSE(Shown(tsm()->timeLayerPause));

  tsm()->CompleteTimeGame();
  engine->Step();
  // The result shows its buttons at once, under the interstitial of every clear: the back
  // key reaches the game only once the advert is closed.
  ASSERT_TRUE(Shown(tsm()->timeResultComplte->GetChild(1)));
  ASSERT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::Interstitial);
  Back();
  EXPECT_EQ(SceneManager::activeSceneName(), "TimeScene");
  ASSERT_TRUE(CloseAdvert());
  Back();
  EXPECT_TRUE(WentHome());
}

// A full-screen advert takes the app's focus and pauses it: a game in play pauses at
// once, and behind it no clock, start sequence or tween moves; closing it gives the focus
// back, and the game is there paused.
TEST_F(BackKeyTest, AFullScreenAdvertFreezesTheGameBehindItAndItReturnsPaused) {
  PlayStage(2);
  engine->RunFrames(30);
  ASSERT_TRUE(AdMobManager::instance->ShowInterstitialAd());
  const float clock = gsm()->mazeGameTime;
  const double time = now();
  engine->RunFrames(300);  // five seconds of an advert
  EXPECT_EQ(gsm()->mazeGameTime, clock);
  EXPECT_EQ(now(), time);
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  // The player taps the advert's close control: the overlay still takes taps while the
  // game behind it is paused.
  const LocalAdsScreen::Rect close = ads->screen().closeRect;
  ASSERT_FALSE(close.empty());
  backend().Tap(engine->frameCount + 1, {close.x + close.width / 2, close.y + close.height / 2});
  engine->RunFrames(3);
  EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::None);
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  EXPECT_TRUE(Shown(gsm()->layerPause));
  EXPECT_EQ(gsm()->mazeGameTime, clock);

  // REPLAY shows an interstitial and reloads: the new level waits behind the advert in
  // its start sequence, with its full budget, and starts once the advert is closed.
  Back();
  gsm()->RestartGame();
  engine->RunFrames(300);
  ASSERT_NE(gsm(), nullptr);
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  ASSERT_TRUE(CloseAdvert());
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  EXPECT_NEAR(gsm()->mazeGameTime, 80.0f, 0.1f);

  // A rewarded video over the time scene's clock.
  PlayTime();
  engine->RunFrames(30);
  const float counted = tsm()->userGameTime;
  ASSERT_TRUE(ads->RewardedVideo()->IsLoaded());
  ads->RewardedVideo()->Show();
  engine->RunFrames(400);
  EXPECT_EQ(tsm()->userGameTime, counted);
  ASSERT_TRUE(CloseAdvert());
  EXPECT_EQ(tsm()->_gameState, TS::Pause);
  EXPECT_EQ(tsm()->userGameTime, counted);
}

// On a full-screen advert the back key is the advert's: before its close control shows
// it does nothing (and the game behind never hears it); once the control shows it closes
// the advert exactly as a tap on the control does, and the game comes back paused with its
// pause menu up (the same press does not also close that menu).
TEST_F(BackKeyTest, TheBackKeyClosesAFullScreenAdvertOnlyOnceItsCloseShows) {
  PlayStage(2);
  engine->RunFrames(30);
  ASSERT_TRUE(AdMobManager::instance->ShowInterstitialAd());
  engine->RunFrames(2);
  const float clock = gsm()->mazeGameTime;
  ASSERT_FALSE(ads->screen().closeShown);
  Back();
  EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::Interstitial);
  engine->RunFrames(60);
  ASSERT_TRUE(ads->screen().closeShown);
  Back();
  EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::None);
  EXPECT_FALSE(engine->appPaused());
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  EXPECT_TRUE(Shown(gsm()->layerPause));
  EXPECT_EQ(gsm()->mazeGameTime, clock);
  Back();  // the back key is the game's again
  EXPECT_FALSE(Shown(gsm()->layerPause));
  EXPECT_EQ(gsm()->_gameState, GS::Play);
}

// The rewarded video from the no-hints panel, closed by a tap on its control or by the
// back key, early or once the reward is earned: both ways end alike, and only a video
// watched to the end leads to the reward result.
TEST_F(BackKeyTest, TheBackKeyEndsARewardedVideoAsATapOnItsCloseDoes) {
  struct Outcome {
    bool rewardResult, panelTip;
    GS state;
    int hints;
    bool operator==(const Outcome&) const = default;
  };
  auto watch = [this](bool toTheEnd, bool byBackKey) {
    store->SetInt("Hint", 0);
    PlayStage(2);
    EXPECT_TRUE(RunUntil([] { return AdMobManager::instance->CheckRewardState(); }, 30));
    Tap("Canvas/LayerMain/Bn_Hint");
    Tap("Canvas/LayerPanelTip/Panel/Bn_RewardVideo");
    EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::RewardedVideo);
    if (toTheEnd) {
      EXPECT_TRUE(RunUntil([this] { return ads->screen().rewardEarned; }, 60 * 8));
    }
    engine->RunFrames(2);
    if (byBackKey) {
      Back();
    } else {
      const LocalAdsScreen::Rect c = ads->screen().closeRect;
      backend().Tap(engine->frameCount + 1, {c.x + c.width / 2, c.y + c.height / 2});
      engine->RunFrames(3);
    }
    EXPECT_EQ(ads->screen().fullScreen, LocalAdsScreen::FullScreen::None);
    engine->RunFrames(5);
    return Outcome{Shown(gsm()->layerRewardResult), Shown(gsm()->layerPanelTip), gsm()->_gameState,
                   store->GetInt("Hint", 0)};
  };
  for (bool toTheEnd : {false, true}) {
    SCOPED_TRACE(toTheEnd ? "watched to the end" : "closed early");
    const Outcome tapped = watch(toTheEnd, false);
    const Outcome backed = watch(toTheEnd, true);
    EXPECT_EQ(tapped, backed);
    EXPECT_EQ(backed.rewardResult, toTheEnd);
  }
}

// The game services' sign-in panel takes the focus as a phone's sign-in screen does:
// behind it the level's start sequence and clock stand still, and closing it gives the
// focus back, so a level in play returns paused.
TEST_F(BackKeyTest, TheSignInPanelFreezesTheGameBehindItAndItReturnsPaused) {
  LocalGameServicesConfig c;
  c.cloudDir = dir / "cloud";
  auto services = LocalGameServices::Create(c);
  games::GameServices::SetCurrent(services.get());
  std::optional<bool> signedIn;
  auto signIn = [&] {
    signedIn.reset();
    services->Authenticate([&](bool ok) { signedIn = ok; });
    engine->RunFrames(2);
    ASSERT_EQ(services->screen(), LocalServicesScreen::SignIn);
  };

  // Over the start sequence (a first run opening a level): the level waits with its budget.
  OpenStage(2);
  signIn();
  engine->RunFrames(600);
  EXPECT_EQ(gsm()->_gameState, GS::Ready);
  Script("1 tap Bn_CloseServices\n", 3);
  EXPECT_EQ(signedIn, false);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  EXPECT_NEAR(gsm()->mazeGameTime, 80.0f, 0.1f);

  // The back key cancels the panel over a level in play; the same press does not also
  // close the pause menu the game comes back with.
  engine->RunFrames(30);
  signIn();
  Back();
  EXPECT_EQ(signedIn, false);
  EXPECT_FALSE(engine->appPaused());
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  EXPECT_TRUE(Shown(gsm()->layerPause));
  Back();
  ASSERT_EQ(gsm()->_gameState, GS::Play);

  // Over a level in play: the clock stands; signing in closes the panel and the game
  // comes back paused.
  engine->RunFrames(30);
  signIn();
  const float clock = gsm()->mazeGameTime;
  const double time = now();
  engine->RunFrames(300);
  EXPECT_EQ(gsm()->mazeGameTime, clock);
  EXPECT_EQ(now(), time);
  // Another app and back while the panel is up: the panel still holds the game.
  backend().AddPause(engine->frameCount + 1, true);
  backend().AddPause(engine->frameCount + 2, false);
  engine->RunFrames(120);
  EXPECT_TRUE(engine->appPaused());
  EXPECT_EQ(gsm()->mazeGameTime, clock);
  ASSERT_TRUE(services->SubmitSignIn("Ann"));
  engine->RunFrames(3);
  EXPECT_EQ(signedIn, true);
  EXPECT_FALSE(engine->appPaused());
  EXPECT_EQ(gsm()->_gameState, GS::Pause);
  EXPECT_EQ(gsm()->mazeGameTime, clock);

  // Services that go while their panel is up never leave the app paused.
  games::GameServices::SetCurrent(nullptr);
  services.reset();
  auto again = LocalGameServices::Create(c);
  games::GameServices::SetCurrent(again.get());
  again->Authenticate(nullptr);
  engine->RunFrames(2);
  ASSERT_TRUE(engine->appPaused());
  games::GameServices::SetCurrent(nullptr);
  again.reset();
  EXPECT_FALSE(engine->appPaused());
}

}  // namespace
