#include "services/ad_mob_manager.h"

#include <gtest/gtest.h>

#include "services/maze_constant.h"
#include "testing/ads_fixture.h"

namespace {

using FullScreen = LocalAdsScreen::FullScreen;

class AdMobManagerTest : public AdsFixture {
 protected:
  // A manager in the active scene, started (its first frame ran).
  AdMobManager* StartManager() {
    auto* m = NewObject("AdMobManager")->AddComponent<AdMobManager>();
    Frames(1);
    return m;
  }
};

TEST_F(AdMobManagerTest, StartPreloadsEveryFormatAndLogsEachLoadLater) {
  auto* m = StartManager();
  EXPECT_EQ(AdMobManager::instance, m);
  EXPECT_EQ(store->GetString("NoAds", "absent"), "False");
  EXPECT_EQ(m->android_banner_id, MazeConstant::mazeBannerIdAndroid);
  EXPECT_EQ(m->android_interstitial_id, MazeConstant::mazeInterstitialIdAndroid);
  EXPECT_EQ(m->android_reward_id, MazeConstant::mazeViewIdAndroid);
  EXPECT_TRUE(sdk->pauseOnBackground());
  ASSERT_TRUE(m->bannerView && m->interstitial && m->rewardBasedVideo);
  EXPECT_EQ(m->rewardBasedVideo, sdk->RewardedVideo());
  for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo})
    EXPECT_EQ(sdk->loadsRequested(f), 1);

  // Nothing has answered yet: loads answer later, in the frame loop.
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(m->ShowInterstitialAd());
  EXPECT_FALSE(m->CheckRewardState());
  Settle();
  EXPECT_TRUE(sdk->initialized());
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"HandleAdLoaded event received.", "HandleInterstitialLoaded event received.",
                                      "HandleRewardBasedVideoLoaded event received"}));
  EXPECT_TRUE(m->CheckRewardState());

  // The banner spans the bottom of the screen.
  const LocalAdsScreen s = sdk->screen();
  EXPECT_TRUE(s.bannerShown);
  EXPECT_EQ(s.bannerRect.x, 0);
  EXPECT_EQ(s.bannerRect.y, 0);
  EXPECT_EQ(s.bannerRect.width, Screen::width());
  EXPECT_GT(s.bannerRect.height, 0);
}

TEST_F(AdMobManagerTest, StartKeepsAStoredAdvertSwitch) {
  store->SetString("NoAds", "True");
  StartManager();
  EXPECT_EQ(store->GetString("NoAds"), "True");
}

TEST_F(AdMobManagerTest, InterstitialShowsOnceLoadedAndIsReplacedAfterClose) {
  auto* m = StartManager();
  EXPECT_FALSE(m->ShowInterstitialAd());  // not loaded yet: nothing shown
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::None);
  Settle();
  // The ad that waited is shown at the next call.
  const auto first = m->interstitial;
  EXPECT_TRUE(AdMobManager::ShowInterstitialIfReady());
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::Interstitial);
  EXPECT_EQ(sdk->screen().unitId, MazeConstant::mazeInterstitialIdAndroid);
  EXPECT_FALSE(m->ShowInterstitialAd());  // the one on screen is used up
  Frames(1);
  EXPECT_EQ(Logged("HandleInterstitialOpened event received"), 1);

  // The close control shows after a second.
  EXPECT_FALSE(sdk->screen().closeShown);
  EXPECT_FALSE(sdk->CloseFullScreen());
  Frames(60);
  ASSERT_TRUE(sdk->screen().closeShown);
  ASSERT_TRUE(sdk->CloseFullScreen());
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::None);
  Frames(1);
  EXPECT_EQ(Logged("HandleInterstitialClosed event received"), 1);
  // The next one is asked for at once, as a new ad object.
  EXPECT_EQ(sdk->loadsRequested(AdFormat::Interstitial), 2);
  EXPECT_NE(m->interstitial, first);
  EXPECT_FALSE(m->ShowInterstitialAd());
  Settle();
  EXPECT_EQ(Logged("HandleInterstitialLoaded event received."), 2);
  EXPECT_TRUE(m->ShowInterstitialAd());
}

TEST_F(AdMobManagerTest, ShowInterstitialTakesOnlyALoadedAd) {
  auto* m = StartManager();
  m->ShowInterstitial(nullptr);
  m->ShowInterstitial(m->interstitial);  // still loading
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::None);
  Settle();
  m->ShowInterstitial(m->interstitial);
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::Interstitial);
}

// A failed load only logs; that format is not asked for again until a close of it or a
// new manager.
TEST_F(AdMobManagerTest, FailedLoadsLogTheirMessageAndAreNotRetried) {
  struct Case {
    AdFormat format;
    const char* line;
  };
  const Case cases[] = {
      {AdFormat::Banner, "HandleFailedToReceiveAd event received with message: No fill"},
      {AdFormat::Interstitial, "HandleInterstitialFailedToLoad event received with message: No fill"},
      {AdFormat::RewardedVideo, "HandleRewardBasedVideoFailedToLoad event received with message: No fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    sdk->ScriptFills(c.format, {false});
    log.Clear();
    auto* m = StartManager();
    Frames(300);
    EXPECT_EQ(Logged(c.line), 1);
    EXPECT_EQ(sdk->loadsRequested(c.format), 1);
    EXPECT_EQ(Lines().size(), 3u);  // the other two formats loaded
    switch (c.format) {
      case AdFormat::Banner:
        EXPECT_FALSE(sdk->screen().bannerShown);
        m->ShowBanner();
        EXPECT_FALSE(sdk->screen().bannerShown);
        break;
      case AdFormat::Interstitial: EXPECT_FALSE(m->ShowInterstitialAd()); break;
      case AdFormat::RewardedVideo:
        EXPECT_FALSE(m->CheckRewardState());
        m->ShowRewardBasedVideo();
        EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
        EXPECT_EQ(sdk->screen().fullScreen, FullScreen::None);
        break;
    }
    DestroyImmediate(m->gameObject());
    Frames(1);
    // Start over with a fresh SDK so the counts of the next case begin at zero.
    sdk = LocalAdvertisingSdk::Create(TestAdsConfig());
    ads::AdvertisingSdk::SetCurrent(sdk.get());
  }
}

TEST_F(AdMobManagerTest, NoNetworkLogsEveryFailureAndShowsNothing) {
  sdk->config() = LocalAdsConfig::Offline();
  auto* m = StartManager();
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "HandleFailedToReceiveAd event received with message: Network error",
                         "HandleInterstitialFailedToLoad event received with message: Network error",
                         "HandleRewardBasedVideoFailedToLoad event received with message: Network error"}));
  EXPECT_FALSE(m->ShowInterstitialAd());
  EXPECT_FALSE(m->CheckRewardState());
  EXPECT_FALSE(sdk->screen().bannerShown);
}

TEST_F(AdMobManagerTest, RewardedVideoCountsDownRewardsAndLoadsTheNextOnClose) {
  auto* m = StartManager();
  Settle();
  log.Clear();
  m->ShowRewardBasedVideo();
  LocalAdsScreen s = sdk->screen();
  ASSERT_EQ(s.fullScreen, FullScreen::RewardedVideo);
  EXPECT_EQ(s.unitId, MazeConstant::mazeViewIdAndroid);
  EXPECT_FALSE(m->CheckRewardState());  // the shown video is used up
  Frames(60);
  s = sdk->screen();
  EXPECT_NEAR(s.videoSecondsLeft, 1.0f, 0.05f);
  EXPECT_FALSE(s.rewardEarned);
  Frames(62);
  EXPECT_TRUE(sdk->screen().rewardEarned);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"HandleRewardBasedVideoOpened event received",
                                               "HandleRewardBasedVideoStarted event received",
                                               "HandleRewardBasedVideoRewarded event received for 2 Hint"}));
  ASSERT_TRUE(sdk->CloseFullScreen());
  Frames(1);
  EXPECT_EQ(Logged("HandleRewardBasedVideoClosed event received"), 1);
  EXPECT_EQ(sdk->loadsRequested(AdFormat::RewardedVideo), 2);
  Settle();
  EXPECT_TRUE(m->CheckRewardState());
}

TEST_F(AdMobManagerTest, ClosingAVideoEarlyEarnsNothing) {
  auto* m = StartManager();
  Settle();
  m->ShowRewardBasedVideo();
  Frames(30);
  ASSERT_TRUE(sdk->CloseFullScreen());
  Frames(200);
  EXPECT_EQ(Logged("HandleRewardBasedVideoRewarded"), 0);
  EXPECT_EQ(Logged("HandleRewardBasedVideoClosed event received"), 1);
}

TEST_F(AdMobManagerTest, ShowRewardAdRunsItsCallbacksOncePerVideo) {
  auto* m = StartManager();
  EXPECT_FALSE(m->ShowRewardAd([] {}, [](const std::string&, double) {}));
  EXPECT_TRUE(log.Contains("Reward based video ad is not ready yet"));
  Settle();

  int closed = 0;
  std::vector<std::pair<std::string, double>> granted;
  auto onClosed = [&] { ++closed; };
  auto onGranted = [&](const std::string& id, double amount) { granted.emplace_back(id, amount); };
  ASSERT_TRUE(m->ShowRewardAd(onClosed, onGranted));
  Frames(150);
  sdk->CloseFullScreen();
  Frames(1);
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(granted.size(), 1u);
  EXPECT_EQ(granted[0].first, "Hint");
  EXPECT_EQ(granted[0].second, 2.0);

  // A later video started elsewhere does not reach them.
  Settle();
  m->ShowRewardBasedVideo();
  Frames(150);
  sdk->CloseFullScreen();
  Frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(granted.size(), 1u);

  // Closed before the end: only the close callback.
  Settle();
  ASSERT_TRUE(m->ShowRewardAd(onClosed, onGranted));
  Frames(10);
  sdk->CloseFullScreen();
  Frames(1);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(granted.size(), 1u);
}

TEST_F(AdMobManagerTest, NoAdsSwitchHidesOnlyTheBanner) {
  struct Case {
    const char* stored;
    bool noAds;
  };
  const Case cases[] = {{"True", true}, {"true", true}, {" TRUE\n", true}, {"False", false},
                        {"yes", false}, {"1", false},   {"", false},       {"Truee", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("NoAds=\"") + c.stored + "\"");
    auto* m = StartManager();
    Settle();
    store->SetString("NoAds", c.stored);
    m->CheckNoAds();
    EXPECT_EQ(m->noAds, c.noAds);
    EXPECT_EQ(sdk->screen().bannerShown, !c.noAds);
    m->HideBanner();
    m->ShowBanner();
    EXPECT_EQ(sdk->screen().bannerShown, !c.noAds);
    // The full-screen formats are not affected.
    EXPECT_TRUE(m->CheckRewardState());
    EXPECT_TRUE(m->ShowInterstitialAd());
    Frames(61);
    sdk->CloseFullScreen();
    DestroyImmediate(m->gameObject());
    Frames(1);
  }
}

TEST_F(AdMobManagerTest, WithAdvertsOffEveryCallIsHarmless) {
  ads::AdvertisingSdk::SetCurrent(nullptr);
  auto* m = StartManager();
  EXPECT_EQ(store->GetString("NoAds"), "False");
  EXPECT_FALSE(m->bannerView || m->interstitial || m->rewardBasedVideo);
  EXPECT_FALSE(m->ShowInterstitialAd());
  EXPECT_FALSE(m->CheckRewardState());
  EXPECT_FALSE(m->ShowRewardAd(nullptr, nullptr));
  m->ShowBanner();
  m->HideBanner();
  m->CheckNoAds();
  m->ShowRewardBasedVideo();
  Frames(60);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Reward based video ad is not ready yet",
                                               "Reward based video ad is not ready yet"}));
  EXPECT_EQ(sdk->pendingEvents(), 0);
}

TEST_F(AdMobManagerTest, WithNoManagerTheControllersGetFalse) {
  EXPECT_EQ(AdMobManager::instance, nullptr);
  EXPECT_FALSE(AdMobManager::ShowInterstitialIfReady());
}

// Events that arrive after the manager went reach nobody; the shared video's handlers of
// a manager in the next scene run once each, not once per manager the run has seen.
TEST_F(AdMobManagerTest, AGoneManagerHearsNothingAndTheNextSceneHearsEachEventOnce) {
  engine->RegisterScene("GameScene", [](Scene&) { NewObject("AdMobManager")->AddComponent<AdMobManager>(); });
  ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
  Frames(1);  // start: three loads in flight
  ASSERT_NE(AdMobManager::instance, nullptr);
  ASSERT_TRUE(SceneManager::LoadScene("GameScene"));
  Frames(1);  // the old manager goes with its scene, the new one starts
  ASSERT_NE(AdMobManager::instance, nullptr);
  Settle();
  // The first manager's banner and interstitial loads answered nobody; the new manager's
  // own loads and the shared video's two loads answered the new one.
  EXPECT_EQ(Logged("HandleAdLoaded event received."), 1);
  EXPECT_EQ(Logged("HandleInterstitialLoaded event received."), 1);
  EXPECT_EQ(Logged("HandleRewardBasedVideoLoaded event received"), 1);
  log.Clear();
  AdMobManager::instance->ShowRewardBasedVideo();
  Frames(150);
  sdk->CloseFullScreen();
  Frames(1);
  EXPECT_EQ(Logged("HandleRewardBasedVideoRewarded event received for 2 Hint"), 1);
  EXPECT_EQ(Logged("HandleRewardBasedVideoClosed event received"), 1);
  EXPECT_EQ(sdk->RewardedVideo()->OnAdClosed.count(), 1);
  DestroyImmediate(AdMobManager::instance->gameObject());
  EXPECT_EQ(AdMobManager::instance, nullptr);
  EXPECT_EQ(sdk->RewardedVideo()->OnAdClosed.count(), 0);
  Settle();  // the reload asked at close answers now, to nobody
  EXPECT_EQ(Logged("HandleRewardBasedVideoLoaded"), 0);
}

// A restart shows the interstitial and reloads the scene in the same frame: the ad stays
// on screen over the new scene until closed, and the new scene loads its own.
TEST_F(AdMobManagerTest, InterstitialOutlivesTheSceneThatShowedIt) {
  engine->RegisterScene("GameScene", [](Scene&) { NewObject("AdMobManager")->AddComponent<AdMobManager>(); });
  ASSERT_TRUE(engine->LoadSceneNow("GameScene"));
  Frames(1);
  Settle();
  ASSERT_TRUE(AdMobManager::instance->ShowInterstitialAd());
  SceneManager::LoadScene("GameScene");
  Frames(61);
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::Interstitial);
  ASSERT_TRUE(sdk->CloseFullScreen());
  Settle();
  EXPECT_EQ(Logged("HandleInterstitialClosed event received"), 0);  // its manager is gone
  EXPECT_TRUE(AdMobManager::instance->ShowInterstitialAd());
}

TEST(DoubleToText, WritesTheShortestExactDigits) {
  const std::pair<double, const char*> cases[] = {
      {2, "2"},
      {10, "10"},
      {2.5, "2.5"},
      {0.1, "0.1"},
      {-3.25, "-3.25"},
      {0, "0"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {1.5e20, "1.5E+20"},
      {123.456, "123.456"},
      {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(DoubleToText(v), text) << v;
}

}  // namespace
