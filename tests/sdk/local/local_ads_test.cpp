#include "sdk/local/local_ads.h"

#include <gtest/gtest.h>

#include "sdk/sdk_event.h"
#include "testing/ads_fixture.h"

namespace {

using FullScreen = LocalAdsScreen::FullScreen;

// ---- Events ---------------------------------------------------------------------------

TEST(SdkEvent, HandlersTakenOffOrAddedDuringACallFollowTheSnapshotRules) {
  SdkEvent<int> ev;
  std::vector<std::string> calls;
  Connection a, b, c, late;
  a = ev.Add([&](int v) {
    calls.push_back("a" + std::to_string(v));
    a.Disconnect();  // takes itself off while running
    b.Disconnect();  // and the next one, which must not run now
    late = ev.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
  });
  b = ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  c = ev.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
  ev.Invoke(1);
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1", "c2", "late2"}));
  EXPECT_EQ(ev.count(), 2);
}

TEST(SdkEvent, AHandlerMayDestroyTheEventItRunsFrom) {
  auto owner = std::make_unique<SdkEvent<>>();
  int after = 0;
  Connection kill = owner->Add([&] { owner.reset(); });
  Connection next = owner->Add([&] { ++after; });
  owner->Invoke();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 0);  // the event is gone, so are its handlers
  EXPECT_FALSE(next.connected());
  next.Disconnect();  // outliving the event is fine
}

TEST(SdkEvent, AConnectionUnsubscribesWhenItGoesOrIsReplaced) {
  SdkEvent<> ev;
  int hits = 0;
  {
    Connection c = ev.Add([&] { ++hits; });
    EXPECT_TRUE(c.connected());
    ev.Invoke();
  }
  ev.Invoke();
  EXPECT_EQ(hits, 1);
  Connection c = ev.Add([&] { hits += 10; });
  c = ev.Add([&] { hits += 100; });  // the first subscription goes with the assignment
  ev.Invoke();
  EXPECT_EQ(hits, 101);
  ConnectionSet set;
  set.Add(std::move(c));
  set.DisconnectAll();
  EXPECT_EQ(ev.count(), 0);
}

// ---- The house-ads SDK ------------------------------------------------------------------

class LocalAdsTest : public AdsFixture {
 protected:
  struct Counter {
    int loaded = 0, failed = 0, opening = 0, closed = 0, leaving = 0;
    ConnectionSet cs;
    template <class Ad>
    void Watch(Ad& ad) {
      cs.Add(ad.OnAdLoaded.Add([this] { ++loaded; }));
      cs.Add(ad.OnAdFailedToLoad.Add([this](const ads::AdFailedToLoadEventArgs&) { ++failed; }));
      cs.Add(ad.OnAdOpening.Add([this] { ++opening; }));
      cs.Add(ad.OnAdClosed.Add([this] { ++closed; }));
      cs.Add(ad.OnAdLeavingApplication.Add([this] { ++leaving; }));
    }
  };
};

TEST_F(LocalAdsTest, FillRateSpreadsFillsEvenly) {
  sdk->config().fillRate = 0.5;
  std::vector<int> filled;
  for (int i = 0; i < 6; ++i) {
    auto ad = sdk->CreateInterstitial("unit");
    Counter n;
    n.Watch(*ad);
    ad->LoadAd({});
    Settle();
    filled.push_back(n.loaded);
    EXPECT_EQ(n.loaded + n.failed, 1);
  }
  EXPECT_EQ(filled, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST_F(LocalAdsTest, InstantLoadsStillAnswerInTheFrameLoop) {
  sdk->config() = LocalAdsConfig::Instant();
  auto ad = sdk->CreateInterstitial("unit");
  Counter n;
  n.Watch(*ad);
  ad->LoadAd({});
  ad->LoadAd({});  // a second load while one is in flight is the same load
  EXPECT_EQ(n.loaded, 0);
  EXPECT_FALSE(ad->IsLoaded());
  Frames(2);  // the overlay starts, then delivers
  EXPECT_EQ(n.loaded, 1);
  EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(LocalAdsTest, OneFullScreenAdAtATime) {
  sdk->config() = LocalAdsConfig::Instant();
  auto ad = sdk->CreateInterstitial("unit");
  auto video = sdk->RewardedVideo();
  ad->LoadAd({});
  video->LoadAd({}, "video-unit");
  Frames(2);
  ad->Show();
  video->Show();  // refused: the interstitial covers the screen
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::Interstitial);
  EXPECT_TRUE(video->IsLoaded());
  Frames(61);
  ASSERT_TRUE(sdk->CloseFullScreen());
  video->Show();
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::RewardedVideo);
  EXPECT_EQ(sdk->screen().unitId, "video-unit");
}

TEST_F(LocalAdsTest, AnAdLetGoWhileOnScreenStaysUntilClosed) {
  sdk->config() = LocalAdsConfig::Instant();
  auto ad = sdk->CreateInterstitial("unit");
  int closed = 0;
  Connection c = ad->OnAdClosed.Add([&] { ++closed; });
  ad->LoadAd({});
  Frames(2);
  ad->Show();
  ad.reset();  // its owner went
  Frames(61);
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::Interstitial);
  EXPECT_TRUE(sdk->CloseFullScreen());
  Frames(2);
  EXPECT_EQ(closed, 1);  // its own subscribers still hear the close
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::None);
}

TEST_F(LocalAdsTest, BannerSitsAtItsEdgeAndATapLeavesTheGame) {
  sdk->config() = LocalAdsConfig::Instant();
  const ads::AdSize size = sdk->AnchoredAdaptiveBannerSizePortrait(ads::AdSize::FullWidth);
  EXPECT_EQ(size.width, 540);
  auto top = sdk->CreateBannerView("top", size, ads::AdPosition::Top);
  Counter n;
  n.Watch(*top);
  EXPECT_FALSE(sdk->TapBanner());  // nothing on screen yet
  top->LoadAd({});
  Frames(2);
  LocalAdsScreen s = sdk->screen();
  ASSERT_TRUE(s.bannerShown);
  EXPECT_EQ(s.bannerRect.y + s.bannerRect.height, 960);
  top->Hide();
  EXPECT_FALSE(sdk->screen().bannerShown);
  EXPECT_FALSE(sdk->TapBanner());
  top->Show();
  EXPECT_TRUE(sdk->TapBanner());
  Frames(1);
  EXPECT_EQ(n.opening, 1);
  EXPECT_EQ(n.leaving, 1);
  EXPECT_EQ(n.closed, 1);
  top.reset();
  EXPECT_FALSE(sdk->screen().bannerShown);  // a banner let go leaves the screen
}

// The banner spans the width; its height follows the upright phone's width, so portrait
// phones keep theirs and a landscape window or a tablet gets a phone's strip.
TEST_F(LocalAdsTest, BannerHeightFollowsThePhoneNotAWideWindow) {
  sdk->config() = LocalAdsConfig::Instant();
  const struct {
    int w, h, banner;
  } cases[] = {
      {540, 960, 81},     // 9:16 phone
      {720, 1280, 108},   // the layout's own size
      {1080, 2340, 150},  // tall phone: the cap
      {540, 1260, 81},    // 9:21: as wide as the 9:16 one
      {360, 640, 54},     // small phone
      {320, 480, 50},     // the floor
      {768, 1024, 86},    // tablet held upright: by its height
      {1280, 720, 61},    // landscape window
      {1920, 1080, 91},  {1024, 768, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    backend().SetScreenSize({static_cast<float>(c.w), static_cast<float>(c.h)});
    const ads::AdSize size = sdk->AnchoredAdaptiveBannerSizePortrait(ads::AdSize::FullWidth);
    EXPECT_EQ(size.width, c.w);
    EXPECT_EQ(size.height, c.banner);
    EXPECT_LE(size.height * 8, c.h) << "an eighth of the screen at most";
    auto banner = sdk->CreateBannerView("bottom", size, ads::AdPosition::Bottom);
    banner->LoadAd({});
    Frames(2);
    const LocalAdsScreen s = sdk->screen();
    ASSERT_TRUE(s.bannerShown);
    EXPECT_EQ(s.bannerRect.y, 0);
    EXPECT_EQ(s.bannerRect.width, c.w);
    EXPECT_EQ(s.bannerRect.height, c.banner);
  }
  // A banner asked for at a width of its own is sized by that width, within the bounds.
  backend().SetScreenSize({540, 960});
  EXPECT_EQ(sdk->AnchoredAdaptiveBannerSizePortrait(400).height, 60);
  EXPECT_EQ(sdk->AnchoredAdaptiveBannerSizePortrait(0).height, 50);
}

TEST_F(LocalAdsTest, TheSdkMayGoBeforeItsAdsAndPendingEvents) {
  auto ad = sdk->CreateInterstitial("unit");
  Counter n;
  n.Watch(*ad);
  ad->LoadAd({});
  ads::AdvertisingSdk::SetCurrent(nullptr);
  sdk.reset();
  Settle();
  EXPECT_EQ(n.loaded + n.failed, 0);
  ad->LoadAd({});  // an orphan ad does nothing
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(FindObjectByName("LocalAds"), nullptr);
}

}  // namespace
