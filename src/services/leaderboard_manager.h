// The leaderboard manager: sets up and activates the game-services platform when it starts,
// and serves the home scene's leaderboard button: it reports the level last picked or
// reached ("SelectMaze") to the max-level board and opens the leaderboard screen, signing
// in first when needed. The first manager of the run is kept; later ones remove themselves.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/object.h"

class LeaderboardManager : public Behaviour<LeaderboardManager> {
 public:
  // Scene: true once a sign-in started here succeeded; when true at start the platform
  // set-up is skipped.
  bool GameCenterState = false;
  // The single manager; cleared when it goes.
  static inline LeaderboardManager* Instance = nullptr;

  ~LeaderboardManager() override;
  void Awake() override;
  void Start() override;

  // The home scene's leaderboard button. `onNotShown` runs when the sign-in it needs
  // fails, so the button can say why nothing opened.
  void showLeaderBoard(std::function<void()> onNotShown = {});
  // Reports `score` to the board `gpgsId`; the result is not used.
  void reportScore(int32_t score, const std::string& gpgsId);

 private:
  void SetupGooglePlayAndroid();
  bool removed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
