// The game services of our own builds: accounts, achievements, leaderboards and saved
// games kept as files in a cloud folder that a player may share between devices (any
// folder their devices sync), with the sign-in panel and the two screens drawn over the
// game.
//
// [SECTION] Configuration and the catalogue
// [SECTION] What is on screen
// [SECTION] LocalGameServices
// [SECTION] LocalGameServicesView: the panels in the running engine
//
// The cloud folder:
//   accounts/<hex of the name's key>.json  {"name": ..., "id": ...}: one per player name
//                                          (sdk/player_name.h: its case-folded form),
//                                          made at the name's first sign-in
//   players/<id>/achievements.json         {"<achievement>": {"progress": p, "unlocked": t}}
//   players/<id>/scores.json               {"name": ..., "scores": {"<board>": best}}
//   players/<id>/saves/<saved game>.json   what the game wrote, as it wrote it
//   players/<id>/saves.lock                held by the save or report under way for the
//                                          player on this machine
// Every file is replaced whole through a temporary file, flushed and renamed, so a kill
// or a full disk at any moment leaves the previous file whole (a save removes the
// temporary files killed saves left). The same name signed in on another device sharing
// the folder finds the same account, so it is the same player. An account file that is
// not one of ours is moved aside ("<file>.damaged-<n>") and the name signs in afresh.
// A report reads, changes and writes its record under the lock, so two programs of one
// machine reporting for one player at once keep both reports (a report that cannot have
// the lock in time fails). A merged save (MergeSavedGame) reads, merges and writes under
// the lock, and looks again just before it replaces the file, merging again when another
// device's save came in through the sync meanwhile. Files from the folder are read only
// when they are plain files of a bounded size.
//
// This device's own sign-in (who signed in last, and whether they are still signed in)
// lives in a store of its own (deviceStorePath), never in the game's progress store.
//
// Every callback is queued and delivered by the view object (a persistent object made in
// the running engine) in the frame loop, never from inside the call that caused it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/object.h"
#include "sdk/game_services.h"
#include "sdk/local/app_focus.h"
#include "sdk/local/services_sheets.h"
#include "sdk/player_name.h"

class PrefsStore;
class LocalGameServicesView;

// [SECTION] Configuration and the catalogue -----------------------------------------------

struct LocalGameServicesConfig {
  enum class Mode {
    Local,  // sign-in as a player would: the panel, or silently when this device remembers one
    Fail,   // every sign-in fails (tests of the failure paths)
  };
  Mode mode = Mode::Local;
  std::string cloudDir;         // the shared cloud folder (made when first needed)
  std::string deviceStorePath;  // this device's sign-in store; empty: nothing remembered
  // Sign in as this name without the panel (the command-line transfer); empty: ask.
  std::string signInAs;
  // Seconds since 1970 for unlock times; null: the system clock.
  std::function<int64_t()> clock;
  // The largest saved game the platform keeps.
  size_t maxSavedGameBytes = 4u << 20;
};

// What the platform knows of each achievement and leaderboard (set up with the game).
using LocalAchievementInfo = ServicesAchievementInfo;
using LocalLeaderboardInfo = ServicesLeaderboardInfo;

// [SECTION] What is on screen ---------------------------------------------------------------

enum class LocalServicesScreen { None, SignIn, Achievements, Leaderboards };

struct LocalAchievementRow {
  LocalAchievementInfo info;
  double progress = 0;
  bool unlocked = false;
  int64_t unlockedAt = 0;  // seconds since 1970, once unlocked
};

struct LocalRankedRow {
  int rank = 0;  // 1 for the best; players with equal scores share a rank
  std::string playerId;
  std::string name;
  int64_t score = 0;
  bool own = false;  // the signed-in player's row
};

// [SECTION] LocalGameServices ---------------------------------------------------------------

class LocalGameServices : public games::GameServices, public std::enable_shared_from_this<LocalGameServices> {
 public:
  static std::shared_ptr<LocalGameServices> Create(LocalGameServicesConfig config);
  ~LocalGameServices() override;

  // Names a player may sign in with: the rule of every platform (sdk/player_name.h), its
  // reason said as a sentence. Names that differ only in case or in their Unicode form are
  // one player.
  static bool ValidPlayerName(const std::string& name, std::string* why = nullptr);
  static std::optional<::PlayerName> ParseName(const std::string& name, std::string* why = nullptr);
  // Names a saved game may have: 1 to 100 of A-Z, a-z, 0-9, '_' and '-'.
  static bool ValidSavedGameName(const std::string& name);

  // The catalogue shown on the screens; reports to other ids fail.
  void DefineAchievement(LocalAchievementInfo info);
  void DefineLeaderboard(LocalLeaderboardInfo info);

  // games::GameServices
  void InitializeInstance(const games::ClientConfiguration& config) override { initialized_ = true; }
  void SetDebugLogEnabled(bool on) override { debugLog_ = on; }
  bool IsAuthenticated() const override { return !playerId_.empty(); }
  void Authenticate(games::SignInCallback onResult) override;
  std::string PlayerId() const override { return playerId_; }
  std::string PlayerName() const override { return playerName_; }
  void ReportProgress(const std::string& achievementId, double progress, games::ReportCallback onDone) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  bool CloseScreen() override;
  bool isShowingScreen() const override { return screen_ != LocalServicesScreen::None; }
  void OpenSavedGame(const std::string& name, games::SavedGameCallback onOpened) override;
  void ReadSavedGame(const games::SavedGame& game, games::SavedGameCallback onRead) override;
  void WriteSavedGame(const games::SavedGame& game, std::string data, games::SavedGameCallback onWritten) override;
  void MergeSavedGame(const games::SavedGame& game, games::SavedGameMerge merge,
                      games::SavedGameCallback onWritten) override;

  // The panel's controls (the view calls these on taps; tests may call them).
  // Signs in as `name`: false, with signInError() set and the panel still up, when the
  // name is not allowed or the cloud folder cannot hold the account.
  bool SubmitSignIn(const std::string& name);
  void CancelSignIn();

  // What is on screen, and what the screens list.
  LocalServicesScreen screen() const { return screen_; }
  const std::string& signInError() const { return signInError_; }
  // The name the sign-in panel starts with: the last player of this device, else "player".
  std::string SuggestedName() const;
  std::vector<LocalAchievementRow> Achievements() const;
  // Every player in the cloud folder with a score on the board, best first.
  std::vector<LocalRankedRow> Ranking(const std::string& leaderboardId) const;
  const std::vector<LocalLeaderboardInfo>& leaderboards() const { return boards_; }
  // How a board shows a score ("0:59", "37").
  static std::string FormatScore(const LocalLeaderboardInfo& board, int64_t score) {
    return FormatBoardScore(board, score);
  }
  // Bumped whenever what the screens show may have changed.
  int revision() const { return revision_; }

  const LocalGameServicesConfig& config() const { return config_; }
  // From now on a sign-in goes in as `name` without the panel (config().signInAs).
  void SetSignInAs(std::string name) { config_.signInAs = std::move(name); }
  bool initialized() const { return initialized_; }
  int pendingCallbacks() const { return static_cast<int>(queue_.size()); }

  // Delivers the callbacks that are due; called by the view once per frame.
  void Tick();

 private:
  friend class LocalGameServicesView;
  explicit LocalGameServices(LocalGameServicesConfig config);

  void Queue(std::function<void()> fire);
  void EnsureView();
  // Shows or takes down the sign-in panel; while it is up the app is paused behind it,
  // as behind a phone's sign-in screen.
  void ShowSignInPanel(bool show);
  void FinishSignIn(bool ok);
  // Finds the account of `name` in the cloud folder or makes it; false with `why` set.
  bool SignInAs(const std::string& name, std::string* why);
  void Remember(const std::string& name, bool signedIn);
  std::string PlayerDir(const std::string& id) const;
  // The file of the signed-in player's saved game `name`.
  std::string SavePath(const std::string& name) const;
  // True when `game` can be read or written now; else fills `r` with why not.
  bool Usable(const games::SavedGame& game, games::SavedGameResult& r) const;
  // What `game` holds now.
  games::SavedGameResult ReadSave(const games::SavedGame& game) const;
  // Takes the player's save lock (held while `lock` lives) and clears what killed saves
  // left; false with `r` saying why not.
  bool OpenSaves(std::unique_ptr<Files::FileLock>& lock, games::SavedGameResult& r) const;
  // Replaces what `game` holds with `data`; with `version`, only while it still holds
  // what that read found (Changed otherwise).
  games::SavedGameStatus WriteSave(const games::SavedGame& game, const std::string& data, const std::string* version,
                                   std::string& why) const;
  int64_t Now() const;
  void Changed() { ++revision_; }

  LocalGameServicesConfig config_;
  // This device's sign-in store, opened when first asked for (null when it has no path
  // or cannot be opened).
  PrefsStore* Device() const;
  mutable std::unique_ptr<PrefsStore> device_;
  mutable bool deviceOpened_ = false;
  bool initialized_ = false;
  bool debugLog_ = false;
  std::string playerId_;
  std::string playerName_;
  std::vector<games::SignInCallback> signInWaiters_;
  bool signingIn_ = false;
  LocalServicesScreen screen_ = LocalServicesScreen::None;
  AppHold hold_;  // the app is paused for the sign-in panel
  std::string signInError_;
  std::vector<LocalAchievementInfo> achievements_;
  std::vector<LocalLeaderboardInfo> boards_;
  std::deque<std::function<void()>> queue_;
  int revision_ = 0;
  Ref<LocalGameServicesView> view_;
};

// [SECTION] LocalGameServicesView -----------------------------------------------------------

class Button;
class InputField;
class Text;

// The platform's object in the running engine (survives scene switches): delivers the
// queued callbacks every frame and draws the sign-in panel and the two screens on a
// canvas above the game's. The shown panel or screen has one button named kCloseButton
// (the screens' "Close", the panel's "Cancel"): the back key presses it.
class LocalGameServicesView : public Behaviour<LocalGameServicesView> {
 public:
  static constexpr int kSortingOrder = ServicesSheets::kSortingOrder;
  static constexpr const char* kCloseButton = ServicesSheets::kCloseButton;
  std::weak_ptr<LocalGameServices> services;

  void Awake() override;
  void Update() override;

  // Parts of the view (tests press them).
  Ref<GameObject> signIn;  // the sign-in panel
  Ref<InputField> nameField;
  Ref<Text> signInError;
  Ref<Button> signInButton;      // "Bn_SignIn"
  Ref<Button> cancelButton;      // kCloseButton of the panel
  Ref<GameObject> achievements;  // the achievements screen
  Ref<GameObject> achievementList;
  Ref<Text> achievementSummary;
  Ref<GameObject> leaderboards;  // the leaderboards screen
  Ref<GameObject> leaderboardList;
  Ref<Button> closeAchievements;  // kCloseButton of each screen
  Ref<Button> closeLeaderboards;

 private:
  void Sync(LocalGameServices& s);
  void FillAchievements(LocalGameServices& s);
  void FillLeaderboards(LocalGameServices& s);
  LocalServicesScreen shown_ = LocalServicesScreen::None;
  int shownRevision_ = -1;
};
