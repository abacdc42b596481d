// The game-services SDK as the game sees it: the local player (sign-in, id), achievements,
// leaderboards, their screens, and saved games kept in the cloud by name.
//
// [SECTION] Configuration and results
// [SECTION] GameServices: the platform
// [SECTION] Social: the generic interface the game calls, routed to the activated platform
//
// Every callback is delivered once, on the main thread, from the frame loop, never from
// inside the call that caused it. The platform is set up in three steps (as the
// leaderboard manager does at start): InitializeInstance(config), DebugLogEnabled, and
// Activate(), which makes it the platform behind Social.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace games {

// [SECTION] Configuration and results --------------------------------------------------

// The client configuration the platform is initialised with. The game asks for none of
// the options, so the default one is all there is.
struct ClientConfiguration {
  class Builder {
   public:
    ClientConfiguration Build() const { return {}; }
  };
};

enum class SavedGameStatus {
  Success,
  NotSignedIn,  // no player is signed in
  BadName,      // the name cannot be a saved game's name
  TooLarge,     // the data is over the platform's limit
  Changed,      // a conditional write found the saved game changed since it was read
  Failed,       // the storage failed (the message says how)
};

// An opened saved game. `isNew` while nothing was ever written to it.
struct SavedGame {
  std::string name;
  std::string playerId;  // the player it was opened for
  bool isNew = true;
};

struct SavedGameResult {
  SavedGameStatus status = SavedGameStatus::Failed;
  std::string message;  // why not, in words a player can read; empty on success
  SavedGame game;       // the saved game the request was about
  std::string data;     // a read: what it holds (empty for a new one)
  bool ok() const { return status == SavedGameStatus::Success; }
};

using SignInCallback = std::function<void(bool success)>;
using ReportCallback = std::function<void(bool success)>;  // may be empty: nothing is called
using SavedGameCallback = std::function<void(const SavedGameResult&)>;
// What a merged write makes of what a saved game holds now (`current`: Success, its data,
// and isNew while nothing was ever written to it): the data to write in its place. It may
// be called more than once for one write (see MergeSavedGame), and, on a platform that
// talks to a server, away from the main thread: it only computes.
using SavedGameMerge = std::function<std::string(const SavedGameResult& current)>;

// [SECTION] GameServices ------------------------------------------------------------------

class GameServices {
 public:
  virtual ~GameServices();  // stops being current() and Social's platform if it was

  // Set-up.
  virtual void InitializeInstance(const ClientConfiguration& config) = 0;
  virtual void SetDebugLogEnabled(bool on) = 0;
  // Routes Social to this platform from now on.
  void Activate();

  // The local player.
  virtual bool IsAuthenticated() const = 0;
  // Signs the player in (a screen of the platform's own may ask who). `onResult` runs once.
  virtual void Authenticate(SignInCallback onResult) = 0;
  virtual std::string PlayerId() const = 0;    // empty while signed out
  virtual std::string PlayerName() const = 0;  // empty while signed out

  // Achievements and leaderboards of the signed-in player. While signed out a platform
  // drops them, or keeps them to send once a player signs in (the server's does).
  // Progress 100 unlocks an achievement.
  virtual void ReportProgress(const std::string& achievementId, double progress, ReportCallback onDone) = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId, ReportCallback onDone) = 0;
  // The platform's own screens over the game; nothing while signed out.
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  // Closes the platform screen on top (what the device's back key does there); false when
  // none of its screens is up.
  virtual bool CloseScreen() = 0;
  virtual bool isShowingScreen() const = 0;

  // Saved games of the signed-in player: open (or create) by name, then read or write.
  virtual void OpenSavedGame(const std::string& name, SavedGameCallback onOpened) = 0;
  virtual void ReadSavedGame(const SavedGame& game, SavedGameCallback onRead) = 0;
  // Replaces what the saved game holds with `data` as a whole: a failure leaves the
  // previous contents whole.
  virtual void WriteSavedGame(const SavedGame& game, std::string data, SavedGameCallback onWritten) = 0;
  // Reads the saved game, merges what it holds through `merge` and writes the result, so
  // that a write made meanwhile by another device is merged in, never replaced: when the
  // saved game changed between the read and the write, it is read and merged again (a
  // bounded number of times; see sdk/saved_game_merge.h). On success the result's data
  // is what was written.
  virtual void MergeSavedGame(const SavedGame& game, SavedGameMerge merge, SavedGameCallback onWritten) = 0;

  // The platform of this run; null when game services are off. Set by the app (and by
  // tests for their own); the caller keeps ownership. Cleared when it is destroyed.
  static GameServices* current();
  static void SetCurrent(GameServices* services);
};

}  // namespace games

// [SECTION] Social ------------------------------------------------------------------------

// What the game calls. Until a platform is activated (and after it is gone) nobody is
// signed in, a sign-in fails at once, reports are dropped and no screen opens.
namespace Social {
games::GameServices* Active();
bool IsAuthenticated();
void Authenticate(games::SignInCallback onResult);
std::string PlayerId();
void ReportProgress(const std::string& achievementId, double progress, games::ReportCallback onDone = {});
void ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone = {});
void ShowAchievementsUI();
void ShowLeaderboardUI();
// Closes a game-services screen if one is up (the back key asks this first).
bool CloseScreen();
}  // namespace Social
