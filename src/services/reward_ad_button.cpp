/*
 * Ties a button's click to a rewarded video and passes the earned reward to the button's
 * listeners. Awake hooks the click and settles visibility; a press subscribes to the manager's
 * current video and then shows it, and a close or load failure drops the subscription. Test mode
 * takes a separate path that touches no video.
 */
#include "services/reward_ad_button.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "services/ad_mob_manager.h"
#include "services/scene_names.h"

// The click hook and event connections are left empty because they belong to the original; a copy
// makes its own in Awake and on a press.
RewardAdButton::RewardAdButton(const RewardAdButton& o)
    : Behaviour<RewardAdButton>(o),
      tipsToReward(o.tipsToReward),
      testMode(o.testMode),
      onRewarded(o.onRewarded),
      onTestReward(o.onTestReward) {}

// The video's handlers capture `this`, so they must be disconnected before the object goes, even
// if OnDestroy did not run.
RewardAdButton::~RewardAdButton() { RemoveEvents(); }

void RewardAdButton::OnDestroy() {
  RemoveEvents();
  if (clickSource_ && clickListener_ != 0) clickSource_->onClick.RemoveListener(clickListener_);
  clickListener_ = 0;
}

void RewardAdButton::Awake() {
  if (::Button* b = Button()) {
    clickSource_ = b;
    clickListener_ = b->onClick.AddListener(this, [this] { OnClick(); });
  } else {
    Debug::LogError("[RewardAdButton] There is no Button on \"" + gameObject()->name + "\" to press.");
  }
  // The order matters: hide first, show if a video is ready, and let test mode come last so that
  // it wins either way.
  gameObject()->SetActive(false);
  if (AdMobManager::instance != nullptr && AdMobManager::instance->CheckRewardState()) OnRewardAdLoaded();
  if (testMode) gameObject()->SetActive(true);
}

void RewardAdButton::OnRewardAdLoaded() { gameObject()->SetActive(true); }

void RewardAdButton::OnClick() {
  if (testMode) {
    OnRewardAdGranted("", 0);
    return;
  }
  AdMobManager* ads = AdMobManager::instance;
  if (ads != nullptr && ads->CheckRewardState()) {
    // Subscribing comes first, so an event raised during the show call still reaches the handlers.
    AddEvents();
    ads->ShowRewardBasedVideo();
  } else {
    gameObject()->SetActive(false);
    Debug::LogError("[RewardAdButton] The reward button was clicked but there is no ad loaded to show.");
  }
}

void RewardAdButton::OnRewardAdGranted(const std::string&, double) {
  if (onTestReward) {
    onTestReward();
    return;
  }
  Time::SetTimeScale(1);
  SceneManager::LoadScene(SceneNames::kHome);
}

void RewardAdButton::AddEvents() {
  if (subscribed()) return;  // one subscription per press, however often it is pressed
  AdMobManager* ads = AdMobManager::instance;
  if (ads == nullptr) return;
  std::shared_ptr<ads::RewardedVideoAd> video = ads->CurrentRewardedVideo();
  if (!video) return;
  events_.Add(
      video->OnAdRewarded.Add([this](const ads::Reward& r) { HandleRewardBasedVideoRewarded(r.Type, r.Amount); }));
  events_.Add(video->OnAdClosed.Add([this] { HandleRewardBasedVideoClosed(); }));
  events_.Add(video->OnAdFailedToLoad.Add(
      [this](const ads::AdFailedToLoadEventArgs& a) { HandleRewardBasedVideoFailedToLoad(a.Message); }));
}

void RewardAdButton::RemoveEvents() { events_.DisconnectAll(); }

// A reward leaves the subscription in place; the close event ends it.
void RewardAdButton::HandleRewardBasedVideoRewarded(const std::string&, double) { onRewarded.Invoke(); }

void RewardAdButton::HandleRewardBasedVideoClosed() { RemoveEvents(); }

void RewardAdButton::HandleRewardBasedVideoFailedToLoad(const std::string&) { RemoveEvents(); }
