/*
 * Holds plain pointers to the current advert SDK, rate prompt and game services, and gives the
 * rest of the program free functions that forward to them or fall back when there is none. Nothing
 * here owns these objects; a destructor clears a pointer that still names the dying one. Game
 * services have two pointers: SetCurrent picks the run's platform, and Activate makes one answer
 * the Social calls. Activate belongs after SetCurrent, which drops a different active one.
 */
#include "sdk/ads.h"
#include "sdk/game_services.h"
#include "sdk/rate_prompt.h"

namespace {
ads::AdvertisingSdk* g_sdk = nullptr;
RatePrompt* g_ratePrompt = nullptr;
}  // namespace

namespace ads {
AdvertisingSdk::~AdvertisingSdk() {
  // Compared first, since a replacement may already be current when the old object dies.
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

bool CloseRatePromptOnBack() { return g_ratePrompt != nullptr && g_ratePrompt->CloseOnBack(); }

// ---- Game services ---------------------------------------------------------------------

namespace {
games::GameServices* g_services = nullptr;
// What the Social functions use; it stays null until Activate, even when g_services is set.
games::GameServices* g_active = nullptr;
}  // namespace

namespace games {
GameServices::~GameServices() {
  if (g_services == this) g_services = nullptr;
  if (g_active == this) g_active = nullptr;
}
void GameServices::Activate() { g_active = this; }
GameServices* GameServices::current() { return g_services; }
void GameServices::SetCurrent(GameServices* services) {
  g_services = services;
  // A platform that is no longer the run's stops being Social's as well.
  if (g_active != nullptr && g_active != services) g_active = nullptr;
}
}  // namespace games

namespace Social {
games::GameServices* Active() { return g_active; }
bool IsAuthenticated() { return g_active != nullptr && g_active->IsAuthenticated(); }
void Authenticate(games::SignInCallback onResult) {
  if (g_active != nullptr) {
    g_active->Authenticate(std::move(onResult));
  } else if (onResult) {
    onResult(false);  // no platform: nobody can sign in
  }
}
std::string PlayerId() { return g_active != nullptr ? g_active->PlayerId() : std::string(); }
// Without an active platform the report is dropped and onDone is not called, whereas Authenticate
// answers false.
void ReportProgress(const std::string& achievementId, double progress, games::ReportCallback onDone) {
  if (g_active != nullptr) g_active->ReportProgress(achievementId, progress, std::move(onDone));
}
void ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone) {
  if (g_active != nullptr) g_active->ReportScore(score, leaderboardId, std::move(onDone));
}
void ShowAchievementsUI() {
  if (g_active != nullptr) g_active->ShowAchievementsUI();
}
void ShowLeaderboardUI() {
  if (g_active != nullptr) g_active->ShowLeaderboardUI();
}
// False also when no platform is active.
bool CloseScreen() { return g_active != nullptr && g_active->CloseScreen(); }
}  // namespace Social
