// The advertising SDK as the game sees it: a banner at an edge of the screen, full-screen
// interstitials and one shared rewarded-video object for the whole run.
//
// [SECTION] Requests, sizes, event arguments
// [SECTION] BannerView
// [SECTION] InterstitialAd
// [SECTION] RewardedVideoAd
// [SECTION] AdvertisingSdk: the entry points, and the SDK of this run
//
// Every load answers later with a loaded or a failed-to-load event; every event is
// delivered on the main thread from the frame loop, never from inside the call that
// caused it. Ad objects are shared: the SDK keeps an ad alive while it is on screen even
// if its owner lets it go.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sdk/sdk_event.h"

namespace ads {

// [SECTION] Requests, sizes, event arguments -----------------------------------------

// What a load asks for. The game sends empty requests.
struct AdRequest {
  class Builder {
   public:
    AdRequest Build() const { return {}; }
  };
};

enum class AdPosition { Top, Bottom };

// A banner size in pixels.
struct AdSize {
  // Passed as a width: the full width of the screen.
  static constexpr int FullWidth = -1;
  int width = 0;
  int height = 0;
  // An adaptive size made for the full width: a banner of this size keeps spanning the
  // screen (and its height follows) when the screen changes size, as a window resized.
  bool fullWidth = false;
};

struct AdFailedToLoadEventArgs {
  std::string Message;  // why nothing was loaded, in the SDK's words
};

// What a rewarded video gives the viewer who watched it to the end.
struct Reward {
  std::string Type;
  double Amount = 0;
};

// [SECTION] BannerView ---------------------------------------------------------------

// A banner strip. Once loaded it is on screen unless hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;
  SdkEvent<> OnAdLoaded;
  SdkEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  SdkEvent<> OnAdOpening;             // the viewer tapped it and its page opens
  SdkEvent<> OnAdClosed;              // the viewer came back from that page
  SdkEvent<> OnAdLeavingApplication;  // the tap leads out of the game

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// [SECTION] InterstitialAd -----------------------------------------------------------

// One full-screen ad: loaded once, shown once.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  SdkEvent<> OnAdLoaded;
  SdkEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  SdkEvent<> OnAdOpening;  // it covers the screen
  SdkEvent<> OnAdClosed;   // the viewer closed it
  SdkEvent<> OnAdLeavingApplication;

  virtual void LoadAd(const AdRequest& request) = 0;
  // True when Show would put an ad on the screen.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

// [SECTION] RewardedVideoAd ----------------------------------------------------------

// The shared rewarded-video object: loads one video at a time; a shown video is used up.
class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  SdkEvent<> OnAdLoaded;
  SdkEvent<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  SdkEvent<> OnAdOpening;
  SdkEvent<> OnAdStarted;                // the video began to play
  SdkEvent<const Reward&> OnAdRewarded;  // the viewer earned the reward
  SdkEvent<> OnAdClosed;                 // the video is gone from the screen
  SdkEvent<> OnAdLeavingApplication;

  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

// [SECTION] AdvertisingSdk -----------------------------------------------------------

struct InitializationStatus {};

class AdvertisingSdk {
 public:
  virtual ~AdvertisingSdk();  // stops being current() if it was

  // Starts the SDK; `onComplete` runs later, on the main thread.
  virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
  // Whether ads pause the app when it goes to the background (one mobile platform only).
  virtual void SetAppPauseOnBackground(bool pause) = 0;
  // The banner size for an upright screen at `width` pixels (or AdSize::FullWidth).
  virtual AdSize AnchoredAdaptiveBannerSizePortrait(int width) = 0;

  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  // The one rewarded-video object of the run.
  virtual std::shared_ptr<RewardedVideoAd> RewardedVideo() = 0;

  // The SDK of this run; null when adverts are off. Set by the app (and by tests for their
  // own); the caller keeps ownership. Cleared when that SDK is destroyed.
  static AdvertisingSdk* current();
  static void SetCurrent(AdvertisingSdk* sdk);
};

}  // namespace ads
