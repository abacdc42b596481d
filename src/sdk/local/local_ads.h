// The advertising SDK of our own builds: house ads that a player can see and that never
// leave the machine. A banner strip at the bottom, a full-screen interstitial with a close
// control, and a rewarded video that counts down and then reports its reward.
//
// Loads answer after `loadSeconds` of real time; whether a load fills follows the fill
// rate (spread evenly: 0.5 fails one load, fills the next, and so on), or a per-format
// script set by tests. Fill rate 0 is a device with no network. Every event is queued and
// delivered by the SDK's overlay object (a persistent object the SDK makes in the running
// engine) in the frame loop, so nothing arrives from inside the call that caused it.
//
// What is on screen is a plain model (screen()); LocalAdsOverlay draws it and turns taps
// on its controls into CloseFullScreen / TapBanner.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "sdk/ads.h"
#include "sdk/local/app_focus.h"

class LocalAdsOverlay;
class LocalBannerView;
class LocalInterstitialAd;
class LocalRewardedVideoAd;

struct LocalAdsConfig {
  double fillRate = 1.0;                  // share of loads that fill, 0..1
  float loadSeconds = 1.0f;               // real seconds until a load answers
  std::string noFillMessage = "No fill";  // the failed-load message
  float videoSeconds = 5.0f;              // length of a rewarded video
  float interstitialCloseDelay = 1.0f;    // seconds before the interstitial can be closed
  ads::Reward reward{"Hint", 2};          // what a watched video reports
  // Every load fills at once (still delivered in the frame loop).
  static LocalAdsConfig Instant();
  // A device with no network: every load fails.
  static LocalAdsConfig Offline();
};

enum class AdFormat { Banner, Interstitial, RewardedVideo };

// What the local SDK has on screen.
struct LocalAdsScreen {
  // A rectangle in screen pixels, origin bottom-left (as input reports touches).
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
  };
  enum class FullScreen { None, Interstitial, RewardedVideo };
  bool bannerShown = false;
  Rect bannerRect;
  FullScreen fullScreen = FullScreen::None;
  bool closeShown = false;     // the close control can be used
  Rect closeRect;              // where it is
  float videoSecondsLeft = 0;  // rewarded video: whole countdown left, 0 once earned
  bool rewardEarned = false;   // rewarded video: watched to the end
  std::string unitId;          // unit id of the full-screen ad (or the banner)
};

class LocalAdvertisingSdk : public ads::AdvertisingSdk, public std::enable_shared_from_this<LocalAdvertisingSdk> {
 public:
  static std::shared_ptr<LocalAdvertisingSdk> Create(LocalAdsConfig config = {});
  ~LocalAdvertisingSdk() override;

  // The SDK interface.
  void Initialize(std::function<void(const ads::InitializationStatus&)> onComplete) override;
  // With the option on, a full-screen ad pauses the app behind it as the phone does when
  // another screen covers it: the app loses focus and is paused (no game time, no frames
  // for the scene) until the ad closes, when it runs again and regains focus.
  void SetAppPauseOnBackground(bool pause) override { pauseOnBackground_ = pause; }
  ads::AdSize AnchoredAdaptiveBannerSizePortrait(int width) override;
  std::shared_ptr<ads::BannerView> CreateBannerView(const std::string& adUnitId, ads::AdSize size,
                                                    ads::AdPosition position) override;
  std::shared_ptr<ads::InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<ads::RewardedVideoAd> RewardedVideo() override;

  // Configuration; changes apply to loads asked for afterwards.
  LocalAdsConfig& config() { return config_; }
  // The next loads of `format` fill (true) or fail (false) in this order, before the fill
  // rate is consulted again.
  void ScriptFills(AdFormat format, std::vector<bool> fills);

  // What is on screen now.
  LocalAdsScreen screen() const;
  bool initialized() const { return initialized_; }
  bool pauseOnBackground() const { return pauseOnBackground_; }
  int pendingEvents() const { return static_cast<int>(queue_.size()); }
  int loadsRequested(AdFormat format) const { return loads_[static_cast<int>(format)]; }

  // The viewer's controls (the overlay calls these on taps; tests may call them).
  // Closes the interstitial or the video on screen when its close control is shown.
  bool CloseFullScreen();
  // A tap on the banner: it opens its page and leaves the game (events only).
  bool TapBanner();

  // Advances countdowns by `seconds` of real time and delivers the events that are due.
  // Called by the overlay once per frame.
  void Tick(float seconds);
  // Nothing waits to be delivered and no full-screen ad counts its seconds.
  bool quiet() const { return queue_.empty() && !shownInterstitial_ && !shownVideo_; }

 private:
  friend class LocalBannerView;
  friend class LocalInterstitialAd;
  friend class LocalRewardedVideoAd;
  explicit LocalAdvertisingSdk(LocalAdsConfig config) : config_(std::move(config)) {}

  struct Pending {
    float delay;
    std::function<void()> fire;
  };
  // Queues `fire` to run `delay` seconds from now in the frame loop.
  void Queue(float delay, std::function<void()> fire);
  bool RollFill(AdFormat format);
  void EnsureOverlay();
  // Pauses (true) or resumes (false) the running app for a full-screen ad, when the
  // pause-on-background option asks for it.
  void HoldApp(bool hold);
  Vec2 ScreenPixels() const;

  LocalAdsConfig config_;
  bool initialized_ = false;
  bool pauseOnBackground_ = false;
  AppHold hold_;  // the app is paused for the full-screen ad on screen
  std::function<void(const ads::InitializationStatus&)> onInitialized_;
  std::deque<Pending> queue_;
  double fillCredit_ = 0;
  std::deque<bool> scripts_[3];
  int loads_[3] = {};
  std::vector<std::weak_ptr<LocalBannerView>> banners_;
  std::shared_ptr<LocalRewardedVideoAd> video_;
  // The full-screen ad on screen (kept alive by the SDK while it is there).
  std::shared_ptr<LocalInterstitialAd> shownInterstitial_;
  std::shared_ptr<LocalRewardedVideoAd> shownVideo_;
  float fullScreenSeconds_ = 0;  // how long the full-screen ad has been up
  bool rewardEarned_ = false;
  Ref<LocalAdsOverlay> overlay_;
};

class Button;
class Image;
class RectTransform;
class Text;

// The SDK's own object in the running engine: drives the SDK every frame and draws what
// it shows on a canvas above the game's (a banner strip; a full-screen panel that takes
// every press, with the countdown and the close control). Made by the SDK when it first
// needs the frame loop, marked to survive scene switches. While a full-screen ad is up the
// back key is its own: it does nothing until the close control (kCloseButton) shows, and
// then presses it.
class LocalAdsOverlay : public Behaviour<LocalAdsOverlay> {
 public:
  static constexpr int kSortingOrder = 1000;
  static constexpr const char* kCloseButton = "Bn_CloseAd";
  std::weak_ptr<LocalAdvertisingSdk> sdk;

  void Awake() override;
  void Update() override;
  bool Idle() const override {
    auto s = sdk.lock();
    return !s || s->quiet();
  }

  // Parts of the overlay (tests look at them).
  Ref<GameObject> banner;
  Ref<GameObject> fullScreen;
  Ref<Text> title;
  Ref<Text> body;
  Ref<Text> countdown;
  Ref<Image> progress;
  Ref<GameObject> close;

 private:
  void Sync(const LocalAdsScreen& s, float videoSeconds);
  float scale() const;
};
