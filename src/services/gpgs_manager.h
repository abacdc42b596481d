// The game-services manager: sign-in (automatic at start unless the last one failed),
// the five stage-clear achievements, the time leaderboard, the platform's achievements
// and leaderboard screens, and the cloud save: the progress packed into one document,
// saved to the player's saved game "{id}_DATA" and loaded back from it.
//
// [SECTION] Sign-in and the pending requests
// [SECTION] Achievements, the time board, the screens
// [SECTION] Cloud save
//
// Callers reach it through `instance`:
//   stage clear       ReportAchievementProgress()
//   time-mode clear   ReportAchievementProgress(), SendGoogleTimeRanking(clear time)
//   home, options     ShowGoogleAchevement(), ShowGoogleRanking(), TryGoogleSave(), TryGoogleLoad()
// A request made while signed out starts a sign-in and stays pending; a successful sign-in
// completes every pending request (and repeats the save and the load after every later
// successful sign-in of the run), a failed one drops them all.
//
// Loading never loses progress: the cloud document is merged with the local progress
// (CloudSave::Merge: the best of each) before it is restored, and a save merges the
// local progress into what the cloud already holds (the platform's MergeSavedGame, which
// merges again when another device saved meanwhile, so two saves at once both count;
// "Saved" reports what was written). A cloud document larger than 1 MB, not JSON, not
// an object, or of another player is refused whole on a load, and nothing is written.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"
#include "sdk/game_services.h"
#include "sdk/sdk_event.h"
#include "services/achievements.h"
#include "services/cloud_document.h"

enum class GooglePlayeGameAchiveType : int32_t { StageClear = 0, GetFish = 1 };

class GpgsManager : public Behaviour<GpgsManager> {
 public:
  // What a save or load came to, for the user interface (one per transfer).
  // Which way a cloud transfer goes.
  enum class Transfer { Save, Load };
  struct CloudResult {
    bool save = false;  // a save (true) or a load (false)
    bool ok = false;
    std::string message;  // "Saved ...", "Loaded ...", or why not
  };

  // The single manager; cleared when it goes.
  static inline GpgsManager* instance = nullptr;
  bool IsRankingClick = false;                // the leaderboard screen waits for a sign-in
  bool IsAchieveClick = false;                // the achievements screen waits for a sign-in
  bool m_IsSaveCheck = false;                 // a save was requested
  bool m_isLoading = false;                   // a load was requested
  std::optional<std::string> m_SaveData;      // the document of the latest save made while signed in
  CloudSave::Document jsonData;               // the document being built (kept between builds)
  std::array<std::string, 5> AchievementArr;  // thresholds 10, 20, 30, 40, 50
  std::string LeaderboardID;                  // the time board

  bool IsSaveCheck() const { return m_IsSaveCheck; }
  void SetIsSaveCheck(bool v) { m_IsSaveCheck = v; }
  bool isLoading() const { return m_isLoading; }
  void SetIsLoading(bool v) { m_isLoading = v; }

  // Every finished transfer (and every one a failed sign-in dropped).
  SdkEvent<const CloudResult&> OnCloudResult;
  std::optional<CloudResult> lastCloudResult;

  GpgsManager();
  ~GpgsManager() override;
  void Awake() override;

  // [SECTION] Sign-in and the pending requests ------------------------------------------
  bool IsGoogleLogin() const;
  void GoogleLogin();
  void GooglePlayInit();  // signs in if not signed in
  void GoogleLogout();    // signs nobody out: only asks the state

  // [SECTION] Achievements, the time board, the screens ----------------------------------
  void SendGoogleAchievement(GooglePlayeGameAchiveType type_, int32_t value_);
  // Reports the progress of every achievement (Achievements::Now) that rose since this
  // run last reported it, so a clear sends only what it changed and a figure already
  // sent is not sent again; a report the platform did not take (signed out, no
  // connection) is sent again at the next call. Also run at each successful sign-in.
  void ReportAchievementProgress();
  void SendGoogleTimeRanking(float value_);
  void ShowGoogleRanking();
  // `onNotShown` runs when the sign-in the screen waits for fails.
  void ShowGoogleAchevement(std::function<void()> onNotShown = {});

  // [SECTION] Cloud save -------------------------------------------------------------------
  void CreateJson();
  void TryGoogleSave();
  void GoogleSave(const std::string& _data);
  // The transfer: a save merges m_SaveData into what the saved game `_fileName` holds and
  // writes that; a load reads it, merges it with the local progress and restores that.
  // The result goes to OnCloudResult.
  void OpenSavedGame(const std::string& _fileName, Transfer way);
  void TryGoogleLoad();
  void GoogleLoad();
  // Writes the progress keys from a document; false (nothing written, `error` set) when
  // the text is refused (see the top of this file).
  bool UnpackJson(const std::string& _data, std::string* error = nullptr);
  // "{0}_DATA" with the signed-in player's id.
  std::string SavedGameName() const;
  // The stage-table rows with a fish reward (the scene's table, else one of its own).
  const CloudSave::RewardRows& rewardRows();

 private:
  void OnSignInResult(bool success);
  // End a save or a load with its line (lastCloudResult, OnCloudResult).
  void ReportSuccess(Transfer way, std::string message);
  void ReportFailure(Transfer way, std::string message);
  void Report(CloudResult result);
  void FinishSave(const games::SavedGame& game);
  void FinishLoad(const std::string& cloudText, bool cloudIsNew);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<CloudSave::RewardRows> rows_;
  std::function<void()> achievementsNotShown_;  // of the pending achievements request
  Achievements::Figures reported_{};            // the progress last reported this run
};
