/*
 * Plays the part of an advertising network inside the game itself: loads succeed or fail by script
 * or by rate, and the ads are drawn on an overlay canvas. A load or a Show never raises an event
 * directly. It puts a closure in the SDK's queue, and the overlay's Update calls Tick, which
 * counts the delays down and fires what is due. The SDK holds the full-screen ad being shown, its
 * clock and the reward flag, and screen() turns that state into a snapshot that the overlay draws
 * and CloseFullScreen checks. Ads refer to the SDK weakly, so a call on an ad that outlives it
 * does nothing.
 */
#include "sdk/local/local_ads.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui/ui_builder.h"
#include "sdk/local/app_focus.h"

// ---- The three ad kinds --------------------------------------------------------------

class LocalBannerView : public ads::BannerView, public std::enable_shared_from_this<LocalBannerView> {
 public:
  LocalBannerView(std::weak_ptr<LocalAdvertisingSdk> sdk, std::string unitId, ads::AdSize size, ads::AdPosition pos)
      : sdk_(std::move(sdk)), unitId_(std::move(unitId)), size_(size), position_(pos) {}

  // The outcome is drawn now and delivered loadSeconds later, so scripted fills are used up in the
  // order of the requests, whatever the order of the answers. A second call while one is pending
  // is ignored and uses up no fill.
  void LoadAd(const ads::AdRequest&) override {
    auto sdk = sdk_.lock();
    if (!sdk || loading_) return;
    loading_ = true;
    const bool fill = sdk->RollFill(AdFormat::Banner);
    // A weak reference: a banner its owner has dropped is not kept alive by a pending load, and
    // its answer is then discarded.
    std::weak_ptr<LocalBannerView> self = weak_from_this();
    const std::string message = sdk->config_.noFillMessage;
    sdk->Queue(sdk->config_.loadSeconds, [self, fill, message] {
      auto b = self.lock();
      if (!b) return;
      // Cleared before the event, so that a handler may call LoadAd again at once. A failed reload
      // leaves loaded_ as it was, so a banner that had loaded earlier stays on screen.
      b->loading_ = false;
      if (fill) {
        b->loaded_ = true;
        b->OnAdLoaded.Invoke();
      } else {
        b->OnAdFailedToLoad.Invoke(ads::AdFailedToLoadEventArgs{message});
      }
    });
  }
  // Show and Hide just set a flag, which the overlay picks up at its next Update. Either may come
  // before the load has answered: a banner hidden by then loads but stays off the screen.
  void Show() override { hidden_ = false; }
  void Hide() override { hidden_ = true; }

  bool onScreen() const { return loaded_ && !hidden_; }
  const std::string& unitId() const { return unitId_; }
  // A full-width banner follows the screen: after a resize it spans the new width.
  ads::AdSize size() const {
    // Worked out afresh at each call for a full-width banner. Once the SDK is gone the size given
    // at creation is returned.
    auto sdk = sdk_.lock();
    return size_.fullWidth && sdk ? sdk->AnchoredAdaptiveBannerSizePortrait(ads::AdSize::FullWidth) : size_;
  }
  ads::AdPosition position() const { return position_; }

 private:
  std::weak_ptr<LocalAdvertisingSdk> sdk_;
  std::string unitId_;
  ads::AdSize size_;
  ads::AdPosition position_;
  bool loading_ = false;
  bool loaded_ = false;
  bool hidden_ = false;
};

class LocalInterstitialAd : public ads::InterstitialAd, public std::enable_shared_from_this<LocalInterstitialAd> {
 public:
  // The path is Idle, Loading, Loaded, Showing, Used; a failed load goes back to Idle. LoadAd is
  // accepted in Idle and Used, Show in Loaded alone.
  enum class State { Idle, Loading, Loaded, Showing, Used };
  LocalInterstitialAd(std::weak_ptr<LocalAdvertisingSdk> sdk, std::string unitId)
      : sdk_(std::move(sdk)), unitId_(std::move(unitId)) {}

  void LoadAd(const ads::AdRequest&) override {
    auto sdk = sdk_.lock();
    if (!sdk || state_ == State::Loading || state_ == State::Loaded || state_ == State::Showing) return;
    state_ = State::Loading;
    const bool fill = sdk->RollFill(AdFormat::Interstitial);
    std::weak_ptr<LocalInterstitialAd> self = weak_from_this();
    const std::string message = sdk->config_.noFillMessage;
    sdk->Queue(sdk->config_.loadSeconds, [self, fill, message] {
      auto ad = self.lock();
      if (!ad) return;
      if (fill) {
        ad->state_ = State::Loaded;
        ad->OnAdLoaded.Invoke();
      } else {
        ad->state_ = State::Idle;
        ad->OnAdFailedToLoad.Invoke(ads::AdFailedToLoadEventArgs{message});
      }
    });
  }
  bool IsLoaded() const override { return state_ == State::Loaded; }
  void Show() override {
    auto sdk = sdk_.lock();
    if (!sdk || state_ != State::Loaded) return;
    // The state stays Loaded here, so a refused ad can still be shown later.
    if (sdk->shownInterstitial_ || sdk->shownVideo_) return;  // one full-screen ad at a time
    state_ = State::Showing;
    // This strong reference keeps the ad alive while it covers the screen, even if the game drops
    // its own. CloseFullScreen releases it.
    sdk->shownInterstitial_ = shared_from_this();
    // The clock starts again for every full-screen ad; screen() compares it with
    // interstitialCloseDelay to decide when the close control appears.
    sdk->fullScreenSeconds_ = 0;
    sdk->EnsureOverlay();
    sdk->HoldApp(true);
    std::weak_ptr<LocalInterstitialAd> self = weak_from_this();
    sdk->Queue(0, [self] {
      if (auto ad = self.lock()) ad->OnAdOpening.Invoke();
    });
  }
  // The viewer closed it. The close is heard even when its owner let it go meanwhile.
  void Closed(LocalAdvertisingSdk& sdk) {
    // CloseFullScreen has already moved the SDK's reference out, so the closure's strong self may
    // be the last one; it lasts until OnAdClosed has been raised.
    state_ = State::Used;
    sdk.Queue(0, [self = shared_from_this()] { self->OnAdClosed.Invoke(); });
  }
  const std::string& unitId() const { return unitId_; }

 private:
  std::weak_ptr<LocalAdvertisingSdk> sdk_;
  std::string unitId_;
  State state_ = State::Idle;
};

class LocalRewardedVideoAd : public ads::RewardedVideoAd, public std::enable_shared_from_this<LocalRewardedVideoAd> {
 public:
  explicit LocalRewardedVideoAd(std::weak_ptr<LocalAdvertisingSdk> sdk) : sdk_(std::move(sdk)) {}

  // While a video is waiting, no fill is rolled: the load count and the script stay untouched, and
  // OnAdLoaded still comes after the usual delay. Otherwise it goes like a banner's load, with one
  // request pending at a time.
  void LoadAd(const ads::AdRequest&, const std::string& adUnitId) override {
    auto sdk = sdk_.lock();
    if (!sdk || loading_) return;
    loading_ = true;
    // A video that is already waiting stays; the load then just confirms it.
    const bool fill = loaded_ || sdk->RollFill(AdFormat::RewardedVideo);
    std::weak_ptr<LocalRewardedVideoAd> self = weak_from_this();
    const std::string message = sdk->config_.noFillMessage;
    sdk->Queue(sdk->config_.loadSeconds, [self, fill, message, adUnitId] {
      auto v = self.lock();
      if (!v) return;
      v->loading_ = false;
      if (fill) {
        v->loaded_ = true;
        // The unit is noted on success, not at the request, so a failed load does not change which
        // unit the waiting video belongs to.
        v->loadedUnit_ = adUnitId;
        v->OnAdLoaded.Invoke();
      } else {
        v->OnAdFailedToLoad.Invoke(ads::AdFailedToLoadEventArgs{message});
      }
    });
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    auto sdk = sdk_.lock();
    if (!sdk || !loaded_) return;
    if (sdk->shownInterstitial_ || sdk->shownVideo_) return;
    loaded_ = false;  // this video is used up; the next one needs a load
    // Copied because the next video may be loaded while this one plays; that load overwrites
    // loadedUnit_, and screen() must go on reporting the unit being shown.
    shownUnit_ = loadedUnit_;
    sdk->shownVideo_ = shared_from_this();
    sdk->fullScreenSeconds_ = 0;
    sdk->rewardEarned_ = false;
    sdk->EnsureOverlay();
    sdk->HoldApp(true);
    std::weak_ptr<LocalRewardedVideoAd> self = weak_from_this();
    // Two entries with the same zero delay: the queue keeps their order, so OnAdOpening is heard
    // before OnAdStarted.
    sdk->Queue(0, [self] {
      if (auto v = self.lock()) v->OnAdOpening.Invoke();
    });
    sdk->Queue(0, [self] {
      if (auto v = self.lock()) v->OnAdStarted.Invoke();
    });
  }
  // Called by Tick when the video has run its full length, not at the close. The reward event is
  // therefore queued ahead of OnAdClosed.
  void Rewarded(LocalAdvertisingSdk& sdk, ads::Reward reward) {
    std::weak_ptr<LocalRewardedVideoAd> self = weak_from_this();
    sdk.Queue(0, [self, reward] {
      if (auto v = self.lock()) v->OnAdRewarded.Invoke(reward);
    });
  }
  void Closed(LocalAdvertisingSdk& sdk) {
    sdk.Queue(0, [self = shared_from_this()] { self->OnAdClosed.Invoke(); });
  }
  const std::string& shownUnit() const { return shownUnit_; }

 private:
  std::weak_ptr<LocalAdvertisingSdk> sdk_;
  bool loading_ = false;
  bool loaded_ = false;
  std::string loadedUnit_;
  std::string shownUnit_;
};

// ---- Configuration ---------------------------------------------------------------------

LocalAdsConfig LocalAdsConfig::Instant() {
  // Zero delay still means the next Tick, not inside LoadAd, so callers see the same order of
  // events as with a slow load.
  LocalAdsConfig c;
  c.loadSeconds = 0;
  c.fillRate = 1.0;
  return c;
}

LocalAdsConfig LocalAdsConfig::Offline() {
  // With a rate of 0 no credit builds up in RollFill, so loads without a script fail after half a
  // second with this message. Scripted fills still take precedence.
  LocalAdsConfig c;
  c.fillRate = 0.0;
  c.loadSeconds = 0.5f;
  c.noFillMessage = "Network error";
  return c;
}

// ---- The SDK ---------------------------------------------------------------------------

std::shared_ptr<LocalAdvertisingSdk> LocalAdvertisingSdk::Create(LocalAdsConfig config) {
  // The object must be owned by a shared_ptr from the start: ads, queued calls and the overlay all
  // get weak_from_this(), which would be empty otherwise, and Tick calls shared_from_this().
  return std::shared_ptr<LocalAdvertisingSdk>(new LocalAdvertisingSdk(std::move(config)));
}

LocalAdvertisingSdk::~LocalAdvertisingSdk() {
  hold_.Set(false);  // an app is never left paused by an SDK that is gone
  // The overlay was marked to survive scene changes, so no scene change would remove it; it has to
  // be destroyed here.
  if (GameObject* o = overlay_ ? overlay_->gameObject() : nullptr) Destroy(o);
}

void LocalAdvertisingSdk::Initialize(std::function<void(const ads::InitializationStatus&)> onComplete) {
  onInitialized_ = std::move(onComplete);
  std::weak_ptr<LocalAdvertisingSdk> self = weak_from_this();
  // Queued even though there is nothing to wait for, so that onComplete runs from a Tick and never
  // inside Initialize.
  Queue(0, [self] {
    auto sdk = self.lock();
    if (!sdk) return;
    sdk->initialized_ = true;
    if (sdk->onInitialized_) sdk->onInitialized_(ads::InitializationStatus{});
  });
}

Vec2 LocalAdvertisingSdk::ScreenPixels() const {
  if (Engine* e = Engine::current()) return e->backend().ScreenSize();
  // Without an engine there is no screen to ask; this 9:16 size keeps the banner and close-control
  // geometry computable.
  return {540, 960};
}

ads::AdSize LocalAdvertisingSdk::AnchoredAdaptiveBannerSizePortrait(int width) {
  const Vec2 screen = ScreenPixels();
  // FullWidth is -1, so it is tested before negative widths are raised to 0. A width of 0 still
  // gives a banner of the minimum height, 50.
  const int w = width == ads::AdSize::FullWidth ? static_cast<int>(screen.x) : std::max(width, 0);
  // Our house banner is about a sixth as tall as an upright phone is wide, within
  // sensible bounds. A screen wider than 9:16 (a tablet, a landscape window) sizes it
  // by its height instead, as the game's canvas scales its layout: the smaller of
  // width / 720 and height / 1280. So a 1280 x 720 window gets a phone's strip, not a
  // fifth of its height.
  const double upright = std::min(static_cast<double>(w),
                                  screen.y * (static_cast<double>(UI::kReferenceSize.x) / UI::kReferenceSize.y));
  // With the 720 x 1280 reference, a 540 x 960 screen gives 540 * 0.15 = 81 pixels. A full-width
  // 1280 x 720 window gives min(1280, 405) * 0.15 = 60.75, so 61. A 1080 x 1920 phone would give
  // 162 and is held at 150.
  const int h = std::clamp(static_cast<int>(std::lround(upright * 0.15)), 50, 150);
  return {w, h, width == ads::AdSize::FullWidth};
}

std::shared_ptr<ads::BannerView> LocalAdvertisingSdk::CreateBannerView(const std::string& adUnitId, ads::AdSize size,
                                                                       ads::AdPosition position) {
  auto b = std::make_shared<LocalBannerView>(weak_from_this(), adUnitId, size, position);
  // The list holds weak references and does not keep banners alive. Expired ones are dropped here
  // so it does not grow with every banner made. The order of creation matters: screen() and
  // TapBanner search from the newest.
  std::erase_if(banners_, [](const auto& w) { return w.expired(); });
  banners_.push_back(b);
  return b;
}

std::shared_ptr<ads::InterstitialAd> LocalAdvertisingSdk::CreateInterstitial(const std::string& adUnitId) {
  return std::make_shared<LocalInterstitialAd>(weak_from_this(), adUnitId);
}

std::shared_ptr<ads::RewardedVideoAd> LocalAdvertisingSdk::RewardedVideo() {
  // Made at the first request and kept for the life of the SDK, so every caller shares one object
  // and its loaded video.
  if (!video_) video_ = std::make_shared<LocalRewardedVideoAd>(weak_from_this());
  return video_;
}

void LocalAdvertisingSdk::ScriptFills(AdFormat format, std::vector<bool> fills) {
  // Added behind what is still unused, so several calls make one longer script. Each format has
  // its own.
  auto& q = scripts_[static_cast<int>(format)];
  q.insert(q.end(), fills.begin(), fills.end());
}

// Decides one load and counts it. A script entry is used first and leaves the credit alone;
// without one the rate decides, through a single credit shared by all formats.
bool LocalAdvertisingSdk::RollFill(AdFormat format) {
  ++loads_[static_cast<int>(format)];
  auto& script = scripts_[static_cast<int>(format)];
  if (!script.empty()) {
    const bool fill = script.front();
    script.pop_front();
    return fill;
  }
  // Even spread: the running share of fills follows the rate.
  fillCredit_ += std::clamp(config_.fillRate, 0.0, 1.0);
  // From a credit of 0, a rate of 0.6 gives 0.6 (no), 1.2 (yes, 0.2 left), 0.8 (no), 1.4 (yes, 0.4
  // left), 1.0 (yes, 0 left): three fills in five, the same in every run. The small tolerance
  // keeps a sum such as ten times 0.1 from missing 1 by rounding.
  if (fillCredit_ >= 1.0 - 1e-9) {
    fillCredit_ -= 1.0;
    return true;
  }
  return false;
}

void LocalAdvertisingSdk::Queue(float delay, std::function<void()> fire) {
  // The overlay's Update is what calls Tick, so every queued event also makes sure there is an
  // overlay. Without an engine the event simply waits in the queue.
  queue_.push_back({std::max(delay, 0.0f), std::move(fire)});
  EnsureOverlay();
}

void LocalAdvertisingSdk::EnsureOverlay() {
  if (overlay_) return;
  if (Engine::current() == nullptr) return;  // delivered once an engine runs and something is asked again
  GameObject* o = NewObject("LocalAds");
  DontDestroyOnLoad(o);
  auto* overlay = o->AddComponent<LocalAdsOverlay>();
  // Set after AddComponent, which is fine for Awake: it builds the objects without reading sdk,
  // and its press handlers lock it when they run.
  overlay->sdk = weak_from_this();
  overlay_ = overlay;
}

// One frame of the SDK: advances the full-screen clock, grants the reward when it is due, then
// delivers queued events. The reward comes first, so its zero-delay event is delivered in this
// same call.
void LocalAdvertisingSdk::Tick(float seconds) {
  if (shownInterstitial_ || shownVideo_) fullScreenSeconds_ += seconds;
  // rewardEarned_ makes this happen once per video; the clock goes on running past videoSeconds
  // until the viewer closes the ad.
  if (shownVideo_ && !rewardEarned_ && fullScreenSeconds_ >= config_.videoSeconds) {
    rewardEarned_ = true;
    shownVideo_->Rewarded(*this, config_.reward);
  }
  // Deliver what is due, in the order it was queued. Events queued while delivering wait
  // for the next frame.
  const size_t n = queue_.size();
  // The due closures are moved out before the first one runs. Handlers may then add to queue_, for
  // instance by loading again, without disturbing the loop that calls them.
  std::vector<std::function<void()>> due;
  std::deque<Pending> later;
  for (size_t i = 0; i < n; ++i) {
    Pending p = std::move(queue_.front());
    queue_.pop_front();
    p.delay -= seconds;
    // The tolerance absorbs rounding left by repeated subtraction, so a delay that should have
    // reached zero does not wait one more frame.
    if (p.delay <= 1e-6f)
      due.push_back(std::move(p.fire));
    else
      later.push_back(std::move(p));
  }
  // Keep not-yet-due items ahead of anything queued during delivery.
  for (auto it = later.rbegin(); it != later.rend(); ++it) queue_.push_front(std::move(*it));
  auto keepAlive = shared_from_this();  // a handler may drop the app's reference
  for (auto& fire : due) fire();
}

bool LocalAdvertisingSdk::CloseFullScreen() {
  const LocalAdsScreen s = screen();
  // Uses the same snapshot the overlay draws from, so an interstitial cannot be closed before its
  // delay is over, whoever calls this. False means nothing was closed.
  if (s.fullScreen == LocalAdsScreen::FullScreen::None || !s.closeShown) return false;
  if (shownInterstitial_) {
    // Moving the pointer out empties the SDK's slot, so screen() reports no full-screen ad from
    // here on and another may be shown.
    auto ad = std::move(shownInterstitial_);
    ad->Closed(*this);
  } else if (shownVideo_) {
    auto v = std::move(shownVideo_);
    v->Closed(*this);
  }
  rewardEarned_ = false;
  fullScreenSeconds_ = 0;
  // Comes before OnAdClosed is heard, as that event waits for a Tick: the game has its focus back
  // by the time its handler runs.
  HoldApp(false);
  return true;
}

void LocalAdvertisingSdk::HoldApp(bool hold) {
  // The setting blocks taking the hold, not giving it back. If it is switched off while an ad is
  // up, the close still resumes the app.
  if (hold && !pauseOnBackground_) return;
  hold_.Set(hold);
}

bool LocalAdvertisingSdk::TapBanner() {
  // Searches from the newest banner, as screen() does, so the tap goes to the banner that is
  // drawn. False when none is on screen.
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
    auto b = it->lock();
    if (!b || !b->onScreen()) continue;
    std::weak_ptr<LocalBannerView> w = b;
    // The whole visit is played at once: opening, leaving and closed are delivered in this order
    // in one Tick, with no page shown in between.
    Queue(0, [w] {
      if (auto v = w.lock()) v->OnAdOpening.Invoke();
    });
    Queue(0, [w] {
      if (auto v = w.lock()) v->OnAdLeavingApplication.Invoke();
    });
    Queue(0, [w] {
      if (auto v = w.lock()) v->OnAdClosed.Invoke();
    });
    return true;
  }
  return false;
}

LocalAdsScreen LocalAdvertisingSdk::screen() const {
  // Computes the picture from the current state without changing anything. Rectangles are in
  // screen pixels with the origin at the bottom left.
  LocalAdsScreen s;
  const Vec2 px = ScreenPixels();
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
    auto b = it->lock();
    if (!b || !b->onScreen()) continue;
    const ads::AdSize size = b->size();
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    // On a 540 x 960 screen a top banner 81 high starts at y = 879, and a bottom one at 0.
    const float y = b->position() == ads::AdPosition::Bottom ? 0.0f : px.y - h;
    s.bannerShown = true;
    s.bannerRect = {(px.x - w) / 2, y, w, h};
    s.unitId = b->unitId();
    break;
  }
  if (shownInterstitial_ || shownVideo_) {
    // At 540 x 960 the side is round(64.8) = 65 and the margin 16, so the control starts at (459,
    // 879). The minimum of 48 keeps it large enough to press on narrow screens.
    const float side = std::max(48.0f, std::round(px.x * 0.12f));
    const float margin = std::round(side * 0.25f);
    s.closeRect = {px.x - side - margin, px.y - side - margin, side, side};
  }
  if (shownInterstitial_) {
    s.fullScreen = LocalAdsScreen::FullScreen::Interstitial;
    s.closeShown = fullScreenSeconds_ >= config_.interstitialCloseDelay;
    // Replaces the banner's unit set above: while a full-screen ad is up, unitId names that ad.
    s.unitId = shownInterstitial_->unitId();
  } else if (shownVideo_) {
    s.fullScreen = LocalAdsScreen::FullScreen::RewardedVideo;
    s.closeShown = true;  // closing before the end forgoes the reward
    s.rewardEarned = rewardEarned_;
    s.videoSecondsLeft = rewardEarned_ ? 0.0f : std::max(0.0f, config_.videoSeconds - fullScreenSeconds_);
    s.unitId = shownVideo_->shownUnit();
  }
  // The rectangle was computed before it was known whether the control shows; emptying it leaves
  // no place to press while it does not.
  if (!s.closeShown) s.closeRect = {};
  return s;
}

// ---- The overlay -------------------------------------------------------------------------

namespace {
constexpr Color kBannerColor{0.13f, 0.36f, 0.42f, 1};
constexpr Color kLight{0.96f, 0.97f, 1.0f, 1};

// Places `obj` at a pixel rectangle of the screen (origin bottom-left).
void PlaceAtPixels(GameObject* obj, const LocalAdsScreen::Rect& r, float scale) {
  RectTransform* rt = UI::Rect(obj);
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  // Snapshot rectangles are in pixels while the canvas lays out in its own units: at a scale of
  // 1.5, a 90-pixel side becomes 60 units.
  rt->anchoredPosition = {r.x / scale, r.y / scale};
  rt->sizeDelta = {r.width / scale, r.height / scale};
}
}  // namespace

// Builds both views once, hidden; Sync later shows, places and fills them. The sizes and positions
// given to the banner and the close button are placeholders, as Sync overwrites them from the
// snapshot.
void LocalAdsOverlay::Awake() {
  GameObject* root = gameObject();
  if (root->GetComponent<RectTransform>() == nullptr) root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = kSortingOrder;

  // The banner: a strip with an "Ad" badge and one line of our own.
  GameObject* b = UI::NewShape(root, "Banner", UI::Centre({0, 0}, {UI::kReferenceSize.x, 100}), {.color = kBannerColor})
                      ->gameObject();
  b->AddComponent<Button>()->onClick.AddListener(this, [this] {
    if (auto s = sdk.lock()) s->TapBanner();
  });
  // The badge hangs from the banner's left end, pivot on its own left end; the line runs
  // from beside it to the banner's right end, whatever the banner's width.
  Image* badge = UI::NewShape(
      b, "Badge", UI::At({0, 0.5f}, {16, 0}, {64, 40}, {0, 0.5f}),
      {.shape = ShapeKind::RoundedRect, .color = UI::Palette::ButtonGold, .catchesPresses = false});
  UI::NewText(badge->gameObject(), "Text", UI::Fill(), "Ad", {.size = 26, .color = UI::Palette::ButtonInk});
  UI::NewText(b, "Text", UI::Fill(96, 0, 16, 0), "New maze packs every week",
              {.size = 28, .color = kLight, .align = TextAlign::MiddleLeft, .wrap = false});
  b->SetActive(false);
  banner = b;

  // The full-screen ad: a backdrop that takes every press, a card, texts, the close control.
  GameObject* f = UI::NewShape(root, "FullScreen", UI::Fill(), {.color = UI::Palette::AdvertBackdrop})->gameObject();
  GameObject* card = UI::NewShape(f, "Card", UI::Centre({0, 60}, {560, 640}),
                                  {.shape = ShapeKind::RoundedRect,
                                   .color = UI::Palette::HouseTeal,
                                   .cornerRadius = 0.08f,
                                   .catchesPresses = false})
                         ->gameObject();
  UI::NewShape(card, "Icon", UI::Centre({0, 140}, {220, 220}),
               {.shape = ShapeKind::Star, .color = UI::Palette::ButtonGold, .catchesPresses = false});
  title = UI::NewText(f, "Title", UI::Centre({0, 480}, {640, 70}), "Advertisement",
                      {.size = 40, .color = kLight, .bold = true});
  body = UI::NewText(card, "Body", UI::Centre({0, -120}, {500, 200}), "", {.size = 36, .color = kLight});
  countdown = UI::NewText(f, "Countdown", UI::Centre({0, -360}, {640, 60}), "", {.size = 34, .color = kLight});
  Image* track = UI::NewShape(f, "Track", UI::Centre({0, -420}, {560, 14}),
                              {.color = {1, 1, 1, 0.15f}, .catchesPresses = false});
  Image* bar = UI::NewShape(track->gameObject(), "Progress", UI::Centre({0, 0}, {560, 14}),
                            {.color = UI::Palette::ButtonGold, .catchesPresses = false});
  // With a horizontal fill, Sync can draw progress by setting fillAmount without resizing the bar.
  bar->fillMethod = FillMethod::Horizontal;
  progress = bar;
  GameObject* c = UI::NewShape(f, kCloseButton, UI::Centre({0, 0}, {80, 80}),
                               {.shape = ShapeKind::Circle, .color = {1, 1, 1, 0.9f}})
                      ->gameObject();
  c->AddComponent<Button>()->onClick.AddListener(this, [this] {
    if (auto s = sdk.lock()) s->CloseFullScreen();
  });
  UI::NewShape(c, "Cross", UI::Centre({0, 0}, {40, 40}),
               {.shape = ShapeKind::Cross, .color = {0.1f, 0.1f, 0.12f, 1}, .catchesPresses = false});
  close = c;
  f->SetActive(false);
  fullScreen = f;
}

float LocalAdsOverlay::scale() const {
  const Canvas* c = gameObject()->GetComponent<Canvas>();
  const float s = c ? c->scaleFactor() : 1.0f;
  // PlaceAtPixels divides by this value, so a canvas without a usable scale counts as 1.
  return s > 0 ? s : 1.0f;
}

// The back key is handled before Tick, so a close made by it has its event delivered in this same
// Update; Sync comes last and draws the resulting state. TakeBackKey is called even while the
// close control is hidden, which uses the key up.
void LocalAdsOverlay::Update() {
  auto s = sdk.lock();
  if (!s) return;
  // The game behind a full-screen ad never hears the back key. The close control is
  // pressed as a tap would, only while it is drawn.
  if (s->screen().fullScreen != LocalAdsScreen::FullScreen::None && Input::TakeBackKey() && close &&
      close->activeSelf()) {
    if (Button* b = close->GetComponent<Button>()) b->onClick.Invoke();
  }
  // Unscaled time keeps loads and videos running while the game's time scale is 0.
  s->Tick(Time::unscaledDeltaTime());
  Sync(s->screen(), s->config().videoSeconds);
}

void LocalAdsOverlay::Sync(const LocalAdsScreen& s, float videoSeconds) {
  const float k = scale();
  if (banner) {
    // The banner is hidden under a full-screen ad but keeps its place, and comes back when that ad
    // closes.
    banner->SetActive(s.bannerShown && s.fullScreen == LocalAdsScreen::FullScreen::None);
    if (s.bannerShown) PlaceAtPixels(banner.get(), s.bannerRect, k);
  }
  if (!fullScreen) return;
  const bool on = s.fullScreen != LocalAdsScreen::FullScreen::None;
  fullScreen->SetActive(on);
  if (!on) return;
  const bool video = s.fullScreen == LocalAdsScreen::FullScreen::RewardedVideo;
  title->text = video ? "Rewarded video" : "Advertisement";
  body->text = video ? "Watch to the end\nto earn your reward" : "Slide further!\nNew maze packs every week";
  if (video) {
    // Rounded up, so 4.2 seconds left reads 5 and the count does not show 0 before the reward is
    // earned.
    const int left = static_cast<int>(std::ceil(s.videoSecondsLeft));
    countdown->text = s.rewardEarned ? "Reward earned - close to go on" : "Reward in " + std::to_string(left);
    // With a 5 second video and 2 seconds left the bar is at 1 - 2 / 5 = 0.6. A video of no length
    // counts as full, which avoids dividing by zero.
    progress->fillAmount = videoSeconds > 0 ? 1.0f - s.videoSecondsLeft / videoSeconds : 1.0f;
  } else {
    countdown->text = "";
    progress->fillAmount = 0;
  }
  // The bar's parent is the track, so an interstitial shows neither of them.
  progress->gameObject()->parent()->SetActive(video);
  close->SetActive(s.closeShown);
  if (s.closeShown) PlaceAtPixels(close.get(), s.closeRect, k);
}
