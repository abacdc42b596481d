// The house ads and the rate prompt as a player meets them: taps on what is drawn.
#include <gtest/gtest.h>

#include "platform/ui/ui_builder.h"
#include "sdk/local/local_ads.h"
#include "sdk/local/local_rate_prompt.h"
#include "services/ad_mob_manager.h"
#include "services/progress.h"
#include "testing/ads_fixture.h"

namespace {

using FullScreen = LocalAdsScreen::FullScreen;

Vec2 Centre(const LocalAdsScreen::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
Vec2 Centre(const Component* c) { return c->gameObject()->GetComponent<RectTransform>()->position(); }

// Each test starts with the scene loaded, its ad manager running and a game button under the
// panels, so a press that gets through an overlay shows up as a click.
class OverlayTest : public AdsFixture {
 protected:
  OverlayTest() {
    engine->RegisterScene("GameScene", [this](Scene&) {
      NewObject("AdMobManager")->AddComponent<AdMobManager>();
      GameObject* canvas = UI::NewCanvas("Canvas");
      // A game button right under the middle of the screen, where the ads' panels lie.
      UI::NewButton(canvas, "BtnGame", UI::Centre({0, 0}, {400, 200}), "Play")->onClick.AddListener([this] {
        ++gameClicks;
      });
    });
    // Set before the scene is loaded, because the load creates the manager; the banner test counts
    // on all three loads being logged by the end of the constructor.
    sdk->config().loadSeconds = 0;
    // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor does
    // not allow.
    EXPECT_TRUE(engine->LoadSceneNow("GameScene"));
    Frames(3);
  }
  void Tap(Vec2 at) {
    // The tap is only queued here, for a coming frame; the frames run next deliver it, so a caller
    // can check its effect at once.
    backend().Tap(engine->frameCount + 1, at);
    Frames(2);
  }
  // Looked up afresh on each call, and null as long as no "LocalAds" object is found.
  LocalAdsOverlay* overlay() {
    GameObject* o = FindObjectByName("LocalAds");
    return o ? o->GetComponent<LocalAdsOverlay>() : nullptr;
  }
  // Presses that reached the game; a count that stays put after a tap means something lay over the
  // button.
  int gameClicks = 0;
};

TEST_F(OverlayTest, TheInterstitialTakesEveryPressAndClosesFromItsControl) {
  Tap({270, 480});
  EXPECT_EQ(gameClicks, 1);  // the game's button works while no ad is up
  ASSERT_TRUE(AdMobManager::instance->ShowInterstitialAd());
  Frames(1);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(overlay()->fullScreen->activeSelf());
  Tap({270, 480});
  EXPECT_EQ(gameClicks, 1);                      // the ad lies over it
  EXPECT_FALSE(overlay()->close->activeSelf());  // not closable in its first second
  // With the three frames already run, 63 have passed since the ad was shown, enough for the close
  // control to appear.
  Frames(60);
  // A copy taken while the ad is up; the check after the tap has to ask the sdk again to see the
  // new state.
  const LocalAdsScreen s = sdk->screen();
  ASSERT_TRUE(overlay()->close->activeSelf());
  Tap(Centre(s.closeRect));
  EXPECT_EQ(sdk->screen().fullScreen, FullScreen::None);
  EXPECT_FALSE(overlay()->fullScreen->activeSelf());
  EXPECT_EQ(Logged("HandleInterstitialClosed event received"), 1);
  Tap({270, 480});
  EXPECT_EQ(gameClicks, 2);
}

TEST_F(OverlayTest, TheVideoShowsItsCountdownAndTheBannerHidesUnderIt) {
  ASSERT_TRUE(sdk->screen().bannerShown);
  ASSERT_TRUE(overlay()->banner->activeSelf());
  AdMobManager::instance->ShowRewardBasedVideo();
  Frames(2);
  EXPECT_FALSE(overlay()->banner->activeSelf());
  EXPECT_EQ(overlay()->countdown->text, "Reward in 2");
  // Counted from the show, the three texts are read after 2, 72 and 132 frames.
  Frames(70);
  EXPECT_EQ(overlay()->countdown->text, "Reward in 1");
  Frames(60);
  EXPECT_EQ(overlay()->countdown->text, "Reward earned - close to go on");
  // The reward is reported while the video is still up, before the tap that closes it.
  EXPECT_EQ(Logged("HandleRewardBasedVideoRewarded event received for 2 Hint"), 1);
  Tap(Centre(sdk->screen().closeRect));
  EXPECT_EQ(Logged("HandleRewardBasedVideoClosed event received"), 1);
  EXPECT_TRUE(overlay()->banner->activeSelf());
}

TEST_F(OverlayTest, ATapOnTheBannerIsReportedAsLeavingTheGame) {
  Tap(Centre(sdk->screen().bannerRect));
  EXPECT_EQ(Lines().size(), 6u);  // three loads, then the tap's three events
  EXPECT_EQ(Logged("HandleAdOpened event received"), 1);
  EXPECT_EQ(Logged("HandleAdLeftApplication event received"), 1);
  EXPECT_EQ(Logged("HandleAdClosed event received"), 1);
}

TEST_F(OverlayTest, TheRatePromptIsPlayedByTaps) {
  LocalRatePrompt prompt;
  prompt.storeUrl = "https://store.example.com/apps/test";
  // The game's own key, so the store checks below read what the prompt's answer wrote.
  prompt.answeredKey = std::string(Progress::HasRate.name);
  RatePrompt::SetCurrent(&prompt);
  ShowRatePrompt();
  Frames(2);
  GameObject* view = FindObjectByName("LocalRatePrompt");
  ASSERT_NE(view, nullptr);
  auto* v = view->GetComponent<LocalRatePromptView>();
  ASSERT_TRUE(v->panel->activeSelf());
  EXPECT_FALSE(v->submit->IsInteractable());  // no star yet
  // The stars count from 0: index 4 gives five stars, and index 1 further down gives two.
  Tap(Centre(v->stars[4].get()));
  EXPECT_EQ(prompt.selectedStars(), 5);
  EXPECT_EQ(gameClicks, 0);  // the prompt lies over the game
  Tap(Centre(v->submit.get()));
  EXPECT_FALSE(prompt.isShowing());
  EXPECT_FALSE(v->panel->activeSelf());
  EXPECT_EQ(store->GetInt("hasRate"), 1);
  EXPECT_EQ(backend().openedUrls, (std::vector<std::string>{"https://store.example.com/apps/test"}));

  // The low road: two stars, then the feedback question, answered "No thanks".
  store->SetInt("hasRate", 0);
  ShowRatePrompt();
  Frames(1);
  Tap(Centre(v->stars[1].get()));
  Tap(Centre(v->submit.get()));
  // A low rating does not end the prompt on submit, as five stars did; it moves on to the
  // question.
  ASSERT_EQ(prompt.state(), LocalRatePrompt::State::Feedback);
  EXPECT_TRUE(v->feedbackScreen->activeSelf());
  Tap(Centre(v->noThanks.get()));
  EXPECT_FALSE(prompt.isShowing());
  // Declining leaves the 0 set above in place, so the player does not count as having rated.
  EXPECT_EQ(store->GetInt("hasRate"), 0);
}

}  // namespace
