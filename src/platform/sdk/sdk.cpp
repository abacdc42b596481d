/*
 * Keeps the current advertising SDK and rating prompt as plain pointers that own nothing; with no
 * prompt set, ShowRatePrompt does nothing.
 */
#include "platform/sdk/ads.h"
#include "platform/sdk/rate_prompt.h"

namespace {
ads::AdvertisingSdk* g_sdk = nullptr;
RatePrompt* g_ratePrompt = nullptr;
}  // namespace

namespace ads {
AdvertisingSdk::~AdvertisingSdk() {
  // Destroying an instance that was already replaced must leave its successor current.
  if (g_sdk == this) g_sdk = nullptr;
}
AdvertisingSdk* AdvertisingSdk::current() { return g_sdk; }
void AdvertisingSdk::SetCurrent(AdvertisingSdk* sdk) { g_sdk = sdk; }
}  // namespace ads

RatePrompt::~RatePrompt() {
  if (g_ratePrompt == this) g_ratePrompt = nullptr;
}
RatePrompt* RatePrompt::current() { return g_ratePrompt; }
void RatePrompt::SetCurrent(RatePrompt* prompt) { g_ratePrompt = prompt; }

void ShowRatePrompt() {
  if (g_ratePrompt != nullptr) g_ratePrompt->ShowRatePrompt();
}
