/*
 * Keeps the run's SDK and rate prompt alive in two globals and hands raw pointers to them to the
 * code that shows adverts and asks for ratings. Configuring picks the SDK by mode word, while
 * shutdown undoes both registrations.
 */
#include "app/ads_setup.h"

#include <memory>

#include "sdk/local/local_ads.h"
#include "sdk/local/local_rate_prompt.h"
#include "services/maze_constant.h"
#include "services/progress.h"

namespace {
std::shared_ptr<LocalAdvertisingSdk> g_localAds;
std::unique_ptr<LocalRatePrompt> g_ratePrompt;
}  // namespace

const char* AdsModes() { return "off|local|instant|offline"; }

bool ConfigureAds(const std::string& mode, std::string& error) {
  // Stays null for "off", which clears the current SDK below. An unknown mode returns before any
  // global changes, so the earlier choice stays in force.
  std::shared_ptr<LocalAdvertisingSdk> next;
  if (mode == "local") {
    next = LocalAdvertisingSdk::Create(LocalAdsConfig{});
  } else if (mode == "instant") {
    next = LocalAdvertisingSdk::Create(LocalAdsConfig::Instant());
  } else if (mode == "offline") {
    next = LocalAdvertisingSdk::Create(LocalAdsConfig::Offline());
  } else if (mode != "off") {
    error = "mazegame: --ads wants one of " + std::string(AdsModes()) + ", got \"" + mode + "\"";
    return false;
  }
  g_localAds = std::move(next);
  ads::AdvertisingSdk::SetCurrent(g_localAds.get());
  // Built once and kept across later calls, so changing the mode does not replace the prompt.
  if (!g_ratePrompt) {
    g_ratePrompt = std::make_unique<LocalRatePrompt>();
    g_ratePrompt->title = "Enjoying " + std::string(MazeConstant::displayName) + "?";
    g_ratePrompt->storeUrl = std::string(MazeConstant::appUrlAndroid);
    std::string subject(MazeConstant::displayName);
    // Escapes spaces for the mailto link: "A B" becomes "A%20B".
    for (size_t at = subject.find(' '); at != std::string::npos; at = subject.find(' ', at))
      subject.replace(at, 1, "%20");
    g_ratePrompt->feedbackUrl = "mailto:feedback@example.com?subject=" + subject;
    g_ratePrompt->answeredKey = std::string(Progress::HasRate.name);
  }
  RatePrompt::SetCurrent(g_ratePrompt.get());
  return true;
}

LocalAdvertisingSdk* ConfiguredLocalAds() { return g_localAds.get(); }
LocalRatePrompt* ConfiguredRatePrompt() { return g_ratePrompt.get(); }

void ShutdownAds() {
  // Both raw pointers are cleared before their owners free the objects, so neither is left
  // dangling.
  ads::AdvertisingSdk::SetCurrent(nullptr);
  RatePrompt::SetCurrent(nullptr);
  g_localAds.reset();
  g_ratePrompt.reset();
}
