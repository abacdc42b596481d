/*
 * Keeps one manager alive across scenes, prepares the sign-in platform, and turns a button press
 * into a score report followed by the leaderboard screen. Awake settles which instance stays, and
 * Start skips the platform set-up for a rejected duplicate. A press acts at once when already
 * signed in; otherwise the same two steps wait in the sign-in callback.
 */
#include "services/leaderboard_manager.h"

#include "sdk/game_services.h"
#include "services/gpgs_ids.h"
#include "services/progress.h"

LeaderboardManager::~LeaderboardManager() {
  *alive_ = false;
  // A duplicate that goes must not clear the kept manager.
  if (Instance == this) Instance = nullptr;
}

void LeaderboardManager::Awake() {
  if (Instance != nullptr && Instance != this) {
    removed_ = true;
    Destroy(this);
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject());
}

void LeaderboardManager::Start() {
  if (!removed_ && !GameCenterState) SetupGooglePlayAndroid();
}

void LeaderboardManager::SetupGooglePlayAndroid() {
  const games::ClientConfiguration config = games::ClientConfiguration::Builder().Build();
  games::GameServices* platform = games::GameServices::current();
  if (platform == nullptr) return;  // game services are off: Social stays without a platform
  platform->InitializeInstance(config);
  platform->SetDebugLogEnabled(true);
  platform->Activate();
}

void LeaderboardManager::showLeaderBoard(std::function<void()> onNotShown) {
  const int32_t level = Progress::GetOr(Progress::SelectMaze, 1);
  const std::string board(GPGSIds::leaderboard_max_level);
  if (Social::IsAuthenticated()) {
    reportScore(level, board);
    Social::ShowLeaderboardUI();
    return;
  }
  // Sign-in may finish after the manager is gone, so the callback checks this flag before it
  // touches `this`. `level` keeps its value from the press.
  std::weak_ptr<bool> alive = alive_;
  Social::Authenticate([this, alive, level, board, onNotShown = std::move(onNotShown)](bool success) {
    if (auto a = alive.lock(); !a || !*a) return;
    if (!success) {
      if (onNotShown) onNotShown();
      return;
    }
    reportScore(level, board);
    Social::ShowLeaderboardUI();
    GameCenterState = true;
  });
}

void LeaderboardManager::reportScore(int32_t score, const std::string& gpgsId) {
  Social::ReportScore(score, gpgsId, [](bool) {});
}
