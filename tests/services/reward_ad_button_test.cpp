#include "services/reward_ad_button.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_builder.h"
#include "services/ad_mob_manager.h"
#include "testing/ads_fixture.h"

namespace {

using FullScreen = LocalAdsScreen::FullScreen;
constexpr const char* kNoAdLine = "[RewardAdButton] The reward button was clicked but there is no ad loaded to show.";

// Scenes as the game builds them: the manager first, then the HUD with the button.
class RewardAdButtonTest : public AdsFixture {
 public:
  RewardAdButtonTest() {
    engine->RegisterScene("HomeScene", [](Scene&) { NewObject("AdMobManager")->AddComponent<AdMobManager>(); });
    engine->RegisterScene("GameScene", [this](Scene&) {
      NewObject("AdMobManager")->AddComponent<AdMobManager>();
      GameObject* canvas = UI::NewCanvas("Canvas");
      GameObject* obj = UI::NewButton(canvas, "BtnRewardAd", UI::Centre({0, -300}, {300, 100}), "Watch")->gameObject();
      auto* b = obj->AddComponent<RewardAdButton>();
      b->testMode = testMode;
      b->tipsToReward = 2;
      b->onRewarded.AddListener([this] { ++rewards; });
      if (testReturnsHome) b->onTestReward = [this] { ++testRewards; };
    });
  }

  // A video loaded in the home scene before the stage scene is built (the usual road).
  void EnterStageWithVideoReady() {
    ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
    Frames(1);
    Settle();
    EnterStage();
    Settle();  // the stage's manager confirms the waiting video
    ASSERT_TRUE(button()->gameObject()->activeSelf());
  }
  void EnterStage() {
    ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
    Frames(1);
  }
  // The button of the scene, shown or hidden.
  RewardAdButton* button() {
    RewardAdButton* found = nullptr;
    ForEachLiveObject(true, [&](GameObject& o) {
      if (!found) found = o.GetComponent<RewardAdButton>();
    });
    return found;
  }
  // Watches the video on screen to its end, then closes it.
  void WatchAndClose() {
    Frames(125);
    ASSERT_TRUE(sdk->CloseFullScreen());
    Frames(1);
  }
  int videoHandlers() { return sdk->RewardedVideo()->OnAdRewarded.count(); }

  bool testMode = false;
  bool testReturnsHome = true;
  int rewards = 0;
  int testRewards = 0;
};

TEST_F(RewardAdButtonTest, StaysHiddenWhenNoVideoWasReadyEvenAfterOneLoads) {
  EnterStage();  // the stage's manager asks for the first video only now
  EXPECT_FALSE(button()->gameObject()->activeSelf());
  Settle();
  EXPECT_TRUE(AdMobManager::instance->CheckRewardState());
  EXPECT_FALSE(button()->gameObject()->activeSelf());
}

TEST_F(RewardAdButtonTest, APressShowsTheVideoAndTheRewardRunsTheListenersOnce) {
  EnterStageWithVideoReady();
  RewardAdButton* b = button();
  b->Button()->Press();
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::RewardedVideo);
  EXPECT_TRUE(b->subscribed());
  EXPECT_EQ(videoHandlers(), 2);  // the manager's and the button's
  WatchAndClose();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(b->subscribed());
  EXPECT_EQ(videoHandlers(), 1);
  EXPECT_TRUE(b->gameObject()->activeSelf());  // visibility does not change after a show
  // The manager loads the next one; a video started elsewhere does not reach the button.
  Settle();
  ASSERT_TRUE(AdMobManager::instance->CheckRewardState());
  AdMobManager::instance->ShowRewardBasedVideo();
  WatchAndClose();
  EXPECT_EQ(rewards, 1);
}

TEST_F(RewardAdButtonTest, ClosingBeforeTheEndGrantsNothing) {
  EnterStageWithVideoReady();
  button()->Button()->Press();
  Frames(30);
  ASSERT_TRUE(sdk->CloseFullScreen());
  Frames(200);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(button()->subscribed());
}

TEST_F(RewardAdButtonTest, ASecondPressFindsNoVideoHidesTheButtonAndDoesNotDoubleTheReward) {
  EnterStageWithVideoReady();
  RewardAdButton* b = button();
  b->Button()->Press();
  b->Button()->Press();  // the shown video is used up
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_TRUE(log.Contains(kNoAdLine, LogLevel::Error));
  EXPECT_EQ(videoHandlers(), 2);
  WatchAndClose();
  EXPECT_EQ(rewards, 1);
}

// Presses while the video cannot go on screen (an interstitial covers it) leave the video
// loaded; however many there were, one video gives one reward.
TEST_F(RewardAdButtonTest, PressesWhileTheVideoCannotShowSubscribeOnce) {
  EnterStageWithVideoReady();
  ASSERT_TRUE(AdMobManager::instance->ShowInterstitialAd());
  RewardAdButton* b = button();
  b->Button()->Press();
  b->Button()->Press();
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::Interstitial);
  EXPECT_EQ(videoHandlers(), 2);
  Frames(61);
  ASSERT_TRUE(sdk->CloseFullScreen());
  b->Button()->Press();
  ASSERT_EQ(sdk->screen().fullScreen, FullScreen::RewardedVideo);
  WatchAndClose();
  EXPECT_EQ(rewards, 1);
}

TEST_F(RewardAdButtonTest, ALoadFailureDuringTheVideoEndsTheSubscriptionWithoutReward) {
  EnterStageWithVideoReady();
  button()->Button()->Press();
  sdk->ScriptFills(AdFormat::RewardedVideo, {false});
  sdk->RewardedVideo()->LoadAd({}, "elsewhere");  // someone asks for the next video meanwhile
  Settle();
  EXPECT_FALSE(button()->subscribed());
  WatchAndClose();
  EXPECT_EQ(rewards, 0);
}

// The button goes (destroyed, or its scene is left) while its video plays: the reward and
// the close that follow reach nobody. (The manager of a scene switched in behind the video
// starts, and subscribes, only once the video has closed and the app runs again.)
TEST_F(RewardAdButtonTest, ARewardAfterTheButtonWentReachesNobody) {
  struct Case {
    const char* what;
    std::function<void(RewardAdButtonTest&)> end;
    int handlersWhilePlaying;
  };
  const std::vector<Case> cases = {
      {"destroyed now", [](RewardAdButtonTest& t) { DestroyImmediate(t.button()->gameObject()); }, 1},
      {"destroyed at frame end", [](RewardAdButtonTest& t) { Destroy(t.button()->gameObject()); }, 1},
      {"scene left", [](RewardAdButtonTest&) { SceneManager::LoadScene("HomeScene"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rewards = 0;
    EnterStageWithVideoReady();
    button()->Button()->Press();
    Frames(1);
    c.end(*this);
    Frames(2);
    EXPECT_EQ(button(), nullptr);
    EXPECT_EQ(videoHandlers(), c.handlersWhilePlaying);  // the button's is gone
    WatchAndClose();
    EXPECT_EQ(rewards, 0);
    Settle();
  }
}

TEST_F(RewardAdButtonTest, TestModeShowsWithoutAVideoAndAPressSkipsIt) {
  testMode = true;
  EnterStage();
  RewardAdButton* b = button();
  EXPECT_TRUE(b->gameObject()->activeSelf());
  b->Button()->Press();
  EXPECT_EQ(testRewards, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::None);
  EXPECT_FALSE(b->subscribed());
}

TEST_F(RewardAdButtonTest, TestModeWithoutAHookGoesHome) {
  testMode = true;
  testReturnsHome = false;
  EnterStage();
  engine->timeScale = 0;
  button()->Button()->Press();
  Frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "HomeScene");
  EXPECT_EQ(engine->timeScale, 1);
}

TEST_F(RewardAdButtonTest, WithAdvertsOffItStaysHidden) {
  ads::AdvertisingSdk::SetCurrent(nullptr);
  EnterStage();
  Settle();
  EXPECT_FALSE(button()->gameObject()->activeSelf());
}

TEST_F(RewardAdButtonTest, ATapOnTheShownButtonStartsTheVideo) {
  EnterStageWithVideoReady();
  RectTransform* rt = button()->gameObject()->GetComponent<RectTransform>();
  backend().Tap(engine->frameCount + 1, rt->position());
  Frames(2);
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::RewardedVideo);
  EXPECT_TRUE(button()->subscribed());
}

TEST_F(RewardAdButtonTest, WithoutAButtonControlItSaysSoAndStaysHarmless) {
  GameObject* o = NewObject("Bare");
  o->SetActive(false);
  o->AddComponent<RewardAdButton>();
  o->SetActive(true);
  EXPECT_TRUE(log.Contains("[RewardAdButton] There is no Button", LogLevel::Error));
  EXPECT_FALSE(o->activeSelf());
}

}  // namespace
