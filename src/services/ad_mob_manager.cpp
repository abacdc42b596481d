/*
 * Runs the banner, interstitial and rewarded-video adverts through the object Sdk() returns; when
 * that is null, requests end early. Setting up a format means dropping its old subscriptions,
 * getting its advert object and subscribing handlers, with the load coming last. The handlers
 * mostly log, but closing an interstitial or a video also requests the next one, and the video
 * handlers pass the reward and the closing on to the callbacks ShowRewardAd stored. The manager
 * that awoke last is the shared instance behind the static entry point.
 */
#include "services/ad_mob_manager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/compat.h"
#include "platform/log.h"
#include "services/maze_constant.h"
#include "services/progress.h"

namespace {

// The SDK's initialisation callback: made once, reused by every manager.
const std::function<void(const ads::InitializationStatus&)>& InitCompleteAction() {
  // Does nothing on completion: Start goes on to its requests without waiting for this callback.
  static const std::function<void(const ads::InitializationStatus&)> action = [](const ads::InitializationStatus&) {};
  return action;
}

}  // namespace

// Writes the shortest digits that read back as the same double, in plain notation for decimal
// exponents -4 to 14 and in E notation outside them: 0.0001 stays "0.0001", 0.00001 becomes
// "1E-05" and 1e15 becomes "1E+15". The handler below uses it to log a reward's amount.
std::string DoubleToText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Negative zero also compares equal to 0, so the sign bit has to tell the two apart.
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  const auto r = Compat::ToChars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, r.ptr);  // shortest exact digits: [-]d[.ddd]e(+|-)XX
  std::string sign;
  if (s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  const size_t ePos = s.find('e');
  // atoi takes the sign along, so "e+01" gives 1 and "e-05" gives -5.
  const int exp = std::atoi(s.c_str() + ePos + 1);
  std::string digits = s.substr(0, ePos);
  // One digit precedes the point in scientific form, so the point, if there is one, is at index 1:
  // 12.5 arrives as "1.25e+01" and leaves digits "125" with exponent 1.
  if (digits.size() > 1) digits.erase(1, 1);  // drop the point
  if (exp >= 15 || exp < -4) {
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int a = std::abs(exp);
    // The exponent gets at least two digits: 5 is written "05", 100 stays "100".
    out += std::string("E") + (exp < 0 ? "-" : "+") + (a < 10 ? "0" : "") + std::to_string(a);
    return out;
  }
  // 0.0025 has digits "25" and exponent -3, so two zeros go between the point and the digits.
  if (exp < 0) return sign + "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  // The count of digits before the point. 1500 has digits "15" and whole 4, so two zeros are
  // appended; 12.5 has "125" and whole 2, so the point goes after "12".
  const size_t whole = static_cast<size_t>(exp) + 1;
  if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
  return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

// ---- Life ------------------------------------------------------------------------------

AdMobManager::AdMobManager(const AdMobManager& o)
    : Behaviour<AdMobManager>(o),
      android_banner_id(o.android_banner_id),
      android_interstitial_id(o.android_interstitial_id),
      android_reward_id(o.android_reward_id),
      noAds(o.noAds) {}

// Repeats the clean-up of OnDestroy, which is harmless when both run. The instance is cleared only
// if it is still this manager, so an older one going away leaves a newer one in place.
AdMobManager::~AdMobManager() {
  DropEvents();
  if (instance == this) instance = nullptr;
}

void AdMobManager::Awake() { instance = this; }

void AdMobManager::OnDestroy() {
  DropEvents();
  if (instance == this) instance = nullptr;
}

// The subscribed lambdas hold a bare `this`, and an advert object may be kept alive elsewhere
// through its shared pointer. Without this step, an event raised after the manager is gone would
// call into a dead object.
void AdMobManager::DropEvents() {
  bannerEvents_.DisconnectAll();
  interstitialEvents_.DisconnectAll();
  videoEvents_.DisconnectAll();
}

void AdMobManager::Start() {
  Progress::EnsureWritten(Progress::NoAds);
  // The ids must be in place before the requests below hand them to the SDK; whatever the fields
  // held is overwritten.
  android_banner_id = std::string(MazeConstant::mazeBannerIdAndroid);
  android_interstitial_id = std::string(MazeConstant::mazeInterstitialIdAndroid);
  android_reward_id = std::string(MazeConstant::mazeViewIdAndroid);
  ads::AdvertisingSdk* sdk = Sdk();
  if (sdk == nullptr) return;  // adverts are off in this run
  sdk->Initialize(InitCompleteAction());
  sdk->SetAppPauseOnBackground(true);
  // noAds holds back only the banner and the interstitial; the rewarded video is still prepared.
  if (!noAds) {
    RequestBanner();
    RequestInterstitial();
  }
  // This order matters: the request loads through the video object that InitRewardedVideo stores,
  // and does nothing without one.
  InitRewardedVideo();
  RequestRewardBasedVideo();
}

ads::AdRequest AdMobManager::CreateAdRequest() { return ads::AdRequest::Builder().Build(); }

// ---- Banner ----------------------------------------------------------------------------

void AdMobManager::RequestBanner() {
  ads::AdvertisingSdk* sdk = Sdk();
  if (sdk == nullptr) return;
  const ads::AdSize size = sdk->AnchoredAdaptiveBannerSizePortrait(ads::AdSize::FullWidth);
  // Comes before bannerView is replaced, so that the old view's events no longer reach this
  // manager.
  bannerEvents_.DisconnectAll();
  bannerView = sdk->CreateBannerView(android_banner_id, size, ads::AdPosition::Bottom);
  if (!bannerView) return;
  bannerEvents_.Add(bannerView->OnAdLoaded.Add([this] { HandleAdLoaded(); }));
  bannerEvents_.Add(
      bannerView->OnAdFailedToLoad.Add([this](const ads::AdFailedToLoadEventArgs& a) { HandleAdFailedToLoad(a); }));
  bannerEvents_.Add(bannerView->OnAdOpening.Add([this] { HandleAdOpened(); }));
  bannerEvents_.Add(bannerView->OnAdClosed.Add([this] { HandleAdClosed(); }));
  bannerEvents_.Add(bannerView->OnAdLeavingApplication.Add([this] { HandleAdLeftApplication(); }));
  // Loads only after the handlers are attached, so an event raised during the call is not missed.
  bannerView->LoadAd(CreateAdRequest());
}

void AdMobManager::ShowBanner() {
  if (noAds || !bannerView) return;
  bannerView->Show();
}

void AdMobManager::HideBanner() {
  if (bannerView) bannerView->Hide();
}

// Rereads the stored flag. Setting it hides the banner at once; clearing it does not bring the
// banner back, which takes a call to ShowBanner.
void AdMobManager::CheckNoAds() {
  noAds = Progress::Get(Progress::NoAds);
  if (noAds) HideBanner();
}

// ---- Interstitial ----------------------------------------------------------------------

void AdMobManager::RequestInterstitial() {
  ads::AdvertisingSdk* sdk = Sdk();
  if (sdk == nullptr) return;
  // The previous interstitial is dropped with its subscriptions.
  interstitialEvents_.DisconnectAll();
  // When creation fails the member is left null, and ShowInterstitialAd returns false until a
  // later request succeeds.
  interstitial = sdk->CreateInterstitial(android_interstitial_id);
  if (!interstitial) return;
  interstitialEvents_.Add(interstitial->OnAdLoaded.Add([this] { HandleInterstitialLoaded(); }));
  interstitialEvents_.Add(interstitial->OnAdFailedToLoad.Add(
      [this](const ads::AdFailedToLoadEventArgs& a) { HandleInterstitialFailedToLoad(a); }));
  interstitialEvents_.Add(interstitial->OnAdOpening.Add([this] { HandleInterstitialOpened(); }));
  interstitialEvents_.Add(interstitial->OnAdClosed.Add([this] { HandleInterstitialClosed(); }));
  interstitialEvents_.Add(interstitial->OnAdLeavingApplication.Add([this] { HandleInterstitialLeftApplication(); }));
  interstitial->LoadAd(CreateAdRequest());
}

void AdMobManager::ShowInterstitial(const std::shared_ptr<ads::InterstitialAd>& ad) {
  if (ad && ad->IsLoaded()) ad->Show();
}

// True means that Show was called, not that the advert has been seen or closed. On false nothing
// was started, so the caller can go on directly.
bool AdMobManager::ShowInterstitialAd() {
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    return true;
  }
  return false;
}

// Can be called with no manager alive; it then returns false.
bool AdMobManager::ShowInterstitialIfReady() { return instance != nullptr && instance->ShowInterstitialAd(); }

// ---- Rewarded video --------------------------------------------------------------------

void AdMobManager::InitRewardedVideo() {
  ads::AdvertisingSdk* sdk = Sdk();
  if (sdk == nullptr) return;
  // Keeps a second call from subscribing twice to the same video object, which would run each
  // handler twice per event.
  videoEvents_.DisconnectAll();
  rewardBasedVideo = sdk->RewardedVideo();
  if (!rewardBasedVideo) return;
  ads::RewardedVideoAd& v = *rewardBasedVideo;
  videoEvents_.Add(v.OnAdLoaded.Add([this] { HandleRewardBasedVideoLoaded(); }));
  videoEvents_.Add(
      v.OnAdFailedToLoad.Add([this](const ads::AdFailedToLoadEventArgs& a) { HandleRewardBasedVideoFailedToLoad(a); }));
  videoEvents_.Add(v.OnAdOpening.Add([this] { HandleRewardBasedVideoOpened(); }));
  videoEvents_.Add(v.OnAdStarted.Add([this] { HandleRewardBasedVideoStarted(); }));
  videoEvents_.Add(v.OnAdRewarded.Add([this](const ads::Reward& r) { HandleRewardBasedVideoRewarded(r); }));
  videoEvents_.Add(v.OnAdClosed.Add([this] { HandleRewardBasedVideoClosed(); }));
  videoEvents_.Add(v.OnAdLeavingApplication.Add([this] { HandleRewardBasedVideoLeftApplication(); }));
}

// Unlike the other two formats, the video takes its id at loading and not at creation.
void AdMobManager::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->LoadAd(CreateAdRequest(), android_reward_id);
}

// Falls back to the SDK's video while none is stored, for instance before Start. The fallback is
// neither stored nor subscribed to here; InitRewardedVideo does both.
std::shared_ptr<ads::RewardedVideoAd> AdMobManager::CurrentRewardedVideo() {
  if (rewardBasedVideo) return rewardBasedVideo;
  ads::AdvertisingSdk* sdk = Sdk();
  return sdk != nullptr ? sdk->RewardedVideo() : nullptr;
}

bool AdMobManager::CheckRewardState() {
  const auto v = CurrentRewardedVideo();
  return v && v->IsLoaded();
}

// Shows the video without storing or arming any callbacks.
void AdMobManager::ShowRewardBasedVideo() {
  if (CheckRewardState()) {
    CurrentRewardedVideo()->Show();
  } else {
    Debug::Log("Reward based video ad is not ready yet");
  }
}

void AdMobManager::ShowRewardAd() { ShowRewardAd(nullptr, nullptr); }

// Returns false when no video is loaded; the callbacks passed in are then dropped uncalled and
// those stored earlier stay untouched. True means the video was started, and the callbacks run
// later from the event handlers. Either may be empty.
bool AdMobManager::ShowRewardAd(AdEvent onClosedCallback, RewardAdGrantedEvent onRewardGrantedCallback_) {
  if (!CheckRewardState()) {
    Debug::Log("Reward based video ad is not ready yet");
    return false;
  }
  // Stored and armed before Show, so that an event raised during that call already finds them.
  onRewardAdClosedCallback = std::move(onClosedCallback);
  onRewardGrantedCallback = std::move(onRewardGrantedCallback_);
  rewardCallbacksArmed_ = true;
  CurrentRewardedVideo()->Show();
  return true;
}

// ---- Event handlers --------------------------------------------------------------------

void AdMobManager::HandleAdLoaded() { Debug::Log("HandleAdLoaded event received."); }
void AdMobManager::HandleAdFailedToLoad(const ads::AdFailedToLoadEventArgs& args) {
  Debug::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void AdMobManager::HandleAdOpened() { Debug::Log("HandleAdOpened event received"); }
void AdMobManager::HandleAdClosed() { Debug::Log("HandleAdClosed event received"); }
void AdMobManager::HandleAdLeftApplication() { Debug::Log("HandleAdLeftApplication event received"); }

void AdMobManager::HandleInterstitialLoaded() { Debug::Log("HandleInterstitialLoaded event received."); }
void AdMobManager::HandleInterstitialFailedToLoad(const ads::AdFailedToLoadEventArgs& args) {
  Debug::Log("HandleInterstitialFailedToLoad event received with message: " + args.Message);
}
void AdMobManager::HandleInterstitialOpened() { Debug::Log("HandleInterstitialOpened event received"); }
// Requests the next interstitial as soon as this one closes, so that it can be loaded by the time
// another is wanted.
void AdMobManager::HandleInterstitialClosed() {
  Debug::Log("HandleInterstitialClosed event received");
  RequestInterstitial();
}
void AdMobManager::HandleInterstitialLeftApplication() {
  Debug::Log("HandleInterstitialLeftApplication event received");
}

void AdMobManager::HandleRewardBasedVideoLoaded() { Debug::Log("HandleRewardBasedVideoLoaded event received"); }
void AdMobManager::HandleRewardBasedVideoFailedToLoad(const ads::AdFailedToLoadEventArgs& args) {
  Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.Message);
}
void AdMobManager::HandleRewardBasedVideoOpened() { Debug::Log("HandleRewardBasedVideoOpened event received"); }
void AdMobManager::HandleRewardBasedVideoStarted() { Debug::Log("HandleRewardBasedVideoStarted event received"); }
void AdMobManager::HandleRewardBasedVideoRewarded(const ads::Reward& args) {
  Debug::Log("HandleRewardBasedVideoRewarded event received for " + DoubleToText(args.Amount) + " " + args.Type);
  if (rewardCallbacksArmed_ && onRewardGrantedCallback) {
    // Taken out of the member before the call, so a second reward event finds nothing to run. The
    // explicit null is needed because moving alone does not promise an empty source.
    auto granted = std::move(onRewardGrantedCallback);  // at most once per video
    onRewardGrantedCallback = nullptr;
    granted(args.Type, args.Amount);
  }
}
// Requests the next video, then ends the armed showing. The reward callback is cleared too, so a
// reward reported after the close runs nothing.
void AdMobManager::HandleRewardBasedVideoClosed() {
  RequestRewardBasedVideo();
  Debug::Log("HandleRewardBasedVideoClosed event received");
  if (rewardCallbacksArmed_) {
    rewardCallbacksArmed_ = false;
    onRewardGrantedCallback = nullptr;
    // The members are reset before the callback runs. It may call ShowRewardAd itself, and
    // resetting them afterwards would wipe the callbacks just stored.
    auto closed = std::move(onRewardAdClosedCallback);
    onRewardAdClosedCallback = nullptr;
    if (closed) closed();
  }
}
void AdMobManager::HandleRewardBasedVideoLeftApplication() {
  Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}
