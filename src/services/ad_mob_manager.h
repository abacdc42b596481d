// The advertising manager: initialises the advertising SDK, keeps a banner, an
// interstitial and the shared rewarded video loaded, shows them on request, reloads the
// interstitial and the video after each close, and logs every SDK event.
//
// Callers reach it through `instance`:
//   stage and time controllers   AdMobManager::ShowInterstitialIfReady() (or instance->ShowInterstitialAd())
//   the rewarded-hint button     CheckRewardState(), ShowRewardBasedVideo(), rewardBasedVideo
//   user-interface entry points  ShowBanner, HideBanner, ShowInterstitial, ShowRewardAd, CheckNoAds
//
// With no advertising SDK in this run (adverts off) it does nothing: shows return false,
// CheckRewardState is false, the button stays hidden.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/object.h"
#include "sdk/ads.h"

class AdMobManager : public Behaviour<AdMobManager> {
 public:
  using AdEvent = std::function<void()>;
  using RewardAdGrantedEvent = std::function<void(const std::string& rewardId, double rewardAmount)>;

  // The latest created manager; cleared when it goes.
  static inline AdMobManager* instance = nullptr;

  std::string android_banner_id;  // set at start from MazeConstant
  std::string android_interstitial_id;
  std::string android_reward_id;
  std::shared_ptr<ads::BannerView> bannerView;             // made by RequestBanner
  std::shared_ptr<ads::InterstitialAd> interstitial;       // replaced by each RequestInterstitial
  std::shared_ptr<ads::RewardedVideoAd> rewardBasedVideo;  // the SDK's shared video, bound at start
  bool noAds = false;                                      // from "NoAds", by CheckNoAds
  AdEvent onRewardAdClosedCallback;                        // stored by ShowRewardAd
  RewardAdGrantedEvent onRewardGrantedCallback;

  // Read-write callback properties kept for the user interface.
  const AdEvent& OnRewardAdClosed() const { return onRewardAdClosedProperty_; }
  void SetOnRewardAdClosed(AdEvent e) { onRewardAdClosedProperty_ = std::move(e); }
  const RewardAdGrantedEvent& OnRewardAdGranted() const { return onRewardAdGrantedProperty_; }
  void SetOnRewardAdGranted(RewardAdGrantedEvent e) { onRewardAdGrantedProperty_ = std::move(e); }

  AdMobManager() = default;
  AdMobManager(const AdMobManager& o);  // a template copy: configuration only, no ads
  ~AdMobManager() override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardBasedVideo();
  void ShowBanner();
  void HideBanner();
  void ShowInterstitial(const std::shared_ptr<ads::InterstitialAd>& ad);
  // Shows the waiting interstitial if it has loaded; false (and nothing shown) otherwise.
  bool ShowInterstitialAd();
  void ShowRewardAd();
  // Shows the rewarded video if one is loaded: `onRewardGrantedCallback` runs when the
  // viewer earns the reward, `onClosedCallback` when the video closes (each at most once).
  bool ShowRewardAd(AdEvent onClosedCallback, RewardAdGrantedEvent onRewardGrantedCallback);
  void ShowRewardBasedVideo();
  void CheckNoAds();
  // Whether a rewarded video is loaded.
  bool CheckRewardState();
  // The video CheckRewardState asks and ShowRewardBasedVideo shows: `rewardBasedVideo`,
  // or before the manager started the SDK's shared one; null with adverts off.
  std::shared_ptr<ads::RewardedVideoAd> CurrentRewardedVideo();

  // SDK event handlers; each writes one log line.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const ads::AdFailedToLoadEventArgs& args);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const ads::AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const ads::AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const ads::Reward& args);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  // For the controllers: `instance->ShowInterstitialAd()`, or false when there is no manager.
  static bool ShowInterstitialIfReady();

 private:
  void InitRewardedVideo();
  ads::AdRequest CreateAdRequest();
  ads::AdvertisingSdk* Sdk() const { return ads::AdvertisingSdk::current(); }
  void DropEvents();

  AdEvent onRewardAdClosedProperty_;
  RewardAdGrantedEvent onRewardAdGrantedProperty_;
  ConnectionSet bannerEvents_;
  ConnectionSet interstitialEvents_;
  ConnectionSet videoEvents_;
  bool rewardCallbacksArmed_ = false;  // ShowRewardAd started the video on screen
};

// The default text form of a number as the ad log lines write it: shortest exact digits,
// fixed from 1e-4 up to 1e15, else "1.5E+20" style ("10", "2.5", "1E-05").
std::string DoubleToText(double v);
