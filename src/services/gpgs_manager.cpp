/*
 * Turns sign-in, achievement, ranking and cloud-save requests into calls on the game-services
 * platform and handles the answers as they come back. A request made while signed out leaves its
 * flag set and starts a sign-in, whose result in OnSignInResult either runs the waiting requests
 * or drops them. A save and a load share OpenSavedGame, then part into FinishSave and FinishLoad,
 * and both end in Report. Platform callbacks that use the manager hold a weak reference to its
 * alive_ flag and do nothing once it is gone.
 */
#include "services/gpgs_manager.h"

#include <cmath>

#include "level/table_reader.h"
#include "platform/log.h"
#include "sdk/game_services.h"
#include "services/gpgs_ids.h"
#include "services/progress.h"

GpgsManager::GpgsManager() {
  for (size_t i = 0; i < AchievementArr.size(); ++i)
    AchievementArr[i] = std::string(GPGSIds::stageClearAchievements[i]);
  LeaderboardID = std::string(GPGSIds::leaderboard_time_mode);
}

// Setting the flag matters besides releasing it: a callback still on the stack may hold the shared
// pointer, so a weak lock can succeed while the manager is already ending.
GpgsManager::~GpgsManager() {
  *alive_ = false;
  // A later manager may have taken the slot in its own Awake, so only the current holder empties
  // it.
  if (instance == this) instance = nullptr;
}

void GpgsManager::Awake() {
  instance = this;
  DontDestroyOnLoad(gameObject());
  if (IsGoogleLogin())
    ReportAchievementProgress();
  else if (Progress::Get(Progress::IsAutoLogin) == 1)
    GoogleLogin();
}

// ---- Sign-in -----------------------------------------------------------------------------

bool GpgsManager::IsGoogleLogin() const { return Social::IsAuthenticated(); }

void GpgsManager::GoogleLogin() {
  std::weak_ptr<bool> alive = alive_;
  Social::Authenticate([this, alive](bool success) {
    if (auto a = alive.lock(); a && *a) OnSignInResult(success);
  });
}

void GpgsManager::GooglePlayInit() {
  if (!IsGoogleLogin()) GoogleLogin();
}

void GpgsManager::GoogleLogout() { (void)IsGoogleLogin(); }

// On success the two screen calls clear their own flags, since the player is now signed in. The
// save is built afresh from the store, so it carries the progress as of now rather than the text
// of the original request.
void GpgsManager::OnSignInResult(bool success) {
  if (success) {
    Debug::Log("PlayGame or GameCenter Authenticate success!!!!");
    if (IsRankingClick) ShowGoogleRanking();
    if (IsAchieveClick) ShowGoogleAchevement();
    if (IsSaveCheck()) TryGoogleSave();
    if (isLoading()) GoogleLoad();
    Progress::Set(Progress::IsAutoLogin, 1);
    ReportAchievementProgress();
    return;
  }
  Debug::Log("PlayGame or GameCenter Authenticate fail!!!");
  Progress::Set(Progress::IsAutoLogin, 0);
  // The pending state is copied out and cleared before anyone is told, so a listener that starts a
  // new request from its callback does not have that request wiped by the resets here.
  const bool save = IsSaveCheck(), load = isLoading();
  std::function<void()> achievementsNotShown = IsAchieveClick ? std::move(achievementsNotShown_) : nullptr;
  achievementsNotShown_ = nullptr;
  IsRankingClick = false;
  IsAchieveClick = false;
  SetIsSaveCheck(false);
  SetIsLoading(false);
  if (save) ReportFailure(Transfer::Save, "Not signed in: nothing was saved");
  if (load) ReportFailure(Transfer::Load, "Not signed in: nothing was loaded");
  if (achievementsNotShown) achievementsNotShown();
}

// ---- Achievements, the time board, the screens -------------------------------------------

void GpgsManager::SendGoogleAchievement(GooglePlayeGameAchiveType type_, int32_t value_) {
  // Signed out too: a platform that keeps reports for later (a server's) sends them then.
  if (type_ != GooglePlayeGameAchiveType::StageClear || value_ < 10) return;
  // The first achievement needs no check beyond the guard above, and the loop reports the rest one
  // index further on. With 35 levels, indexes 0, 1 and 2 (10, 20, 30) are reported and the loop
  // returns at 40.
  Social::ReportProgress(AchievementArr[0], 100.0);
  static constexpr int32_t kThresholds[] = {20, 30, 40, 50};
  for (size_t i = 0; i < std::size(kThresholds); ++i) {
    if (value_ < kThresholds[i]) return;
    Social::ReportProgress(AchievementArr[i + 1], 100.0);
  }
}

void GpgsManager::ReportAchievementProgress() {
  if (Social::Active() == nullptr) return;  // nothing would answer
  const Achievements::Figures now = Achievements::Now();
  std::weak_ptr<bool> alive = alive_;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i] <= reported_[i]) continue;
    // Recorded before the call, because a callback run inside ReportProgress could otherwise have
    // its reset overwritten.
    reported_[i] = now[i];
    Social::ReportProgress(std::string(Achievements::kAll[i].id), now[i], [this, alive, i, sent = now[i]](bool ok) {
      if (auto a = alive.lock(); !a || !*a) return;
      // The comparison keeps a late failure from undoing a newer report: if 40 fails after 60 was
      // sent, the record stays at 60.
      if (!ok && reported_[i] == sent) reported_[i] = 0;  // not taken: the next call sends it again
    });
  }
}

void GpgsManager::SendGoogleTimeRanking(float value_) {
  // Whole seconds in milliseconds; out-of-range values are kept within a 64-bit score.
  int64_t score = 0;
  if (std::isfinite(value_)) {
    const double seconds = std::trunc(static_cast<double>(value_));
    // Below the upper bound the product stays under 9.2e18 and fits 64 bits; at or above it the
    // largest whole multiple of 1000 is used. A time of 12.7 gives 12000.
    score = seconds >= 9.2e15 ? INT64_MAX / 1000 * 1000 : seconds <= -9.2e15 ? 0 : static_cast<int64_t>(seconds) * 1000;
  }
  // Scores are multiples of 1000, so this lets through times from one full second up; zero,
  // negative and non-finite times send nothing.
  if (score >= 16) Social::ReportScore(score, LeaderboardID);
}

void GpgsManager::ShowGoogleRanking() {
  IsRankingClick = true;
  if (IsGoogleLogin()) {
    IsRankingClick = false;
    Social::ShowLeaderboardUI();
  } else {
    GoogleLogin();
  }
}

void GpgsManager::ShowGoogleAchevement(std::function<void()> onNotShown) {
  IsAchieveClick = true;
  // Only one callback is kept: a new request replaces the one before, even with an empty function.
  achievementsNotShown_ = std::move(onNotShown);
  if (IsGoogleLogin()) {
    IsAchieveClick = false;
    achievementsNotShown_ = nullptr;
    Social::ShowAchievementsUI();
  } else {
    GoogleLogin();
  }
}

// ---- Cloud save --------------------------------------------------------------------------

const CloudSave::RewardRows& GpgsManager::rewardRows() {
  // The rows are worked out once and kept for the manager's life, so table changes after the first
  // use are not seen.
  if (!rows_) {
    const TableReader* table = TableReader::instance;
    if (table == nullptr || table->tableDictData.empty()) {
      TableReader* own = gameObject()->GetComponent<TableReader>();
      if (own == nullptr) {
        own = gameObject()->AddComponent<TableReader>();
        own->Load();
      }
      table = own;
    }
    rows_ = CloudSave::RewardRowsOf(*table);
  }
  return *rows_;
}

void GpgsManager::CreateJson() { CloudSave::Build(jsonData, Social::PlayerId(), rewardRows()); }

void GpgsManager::TryGoogleSave() {
  CreateJson();
  GoogleSave(jsonData.Text());
}

std::string GpgsManager::SavedGameName() const { return Social::PlayerId() + "_DATA"; }

void GpgsManager::GoogleSave(const std::string& _data) {
  SetIsSaveCheck(true);
  if (IsGoogleLogin()) {
    const std::string name = SavedGameName();
    // Stored before the open call because FinishSave reads it from here when the answer arrives; a
    // second save started meanwhile replaces the text for both.
    m_SaveData = _data;
    OpenSavedGame(name, Transfer::Save);
  } else {
    GoogleLogin();
  }
}

void GpgsManager::TryGoogleLoad() { GoogleLoad(); }

void GpgsManager::GoogleLoad() {
  SetIsLoading(true);
  if (IsGoogleLogin()) {
    Debug::Log("Try to load data");
    OpenSavedGame(SavedGameName(), Transfer::Load);
  } else {
    GoogleLogin();
  }
}

void GpgsManager::OpenSavedGame(const std::string& _fileName, Transfer way) {
  games::GameServices* platform = Social::Active();
  if (platform == nullptr) return ReportFailure(way, "Game services are off");
  std::weak_ptr<bool> alive = alive_;
  platform->OpenSavedGame(_fileName, [this, alive, way](const games::SavedGameResult& opened) {
    if (auto a = alive.lock(); !a || !*a) return;
    // The active platform is asked for again, since it may have changed or gone between the
    // request and this answer.
    games::GameServices* p = Social::Active();
    if (!opened.ok() || p == nullptr) return ReportFailure(way, opened.message);
    if (way == Transfer::Save) return FinishSave(opened.game);
    p->ReadSavedGame(opened.game, [this, alive](const games::SavedGameResult& read) {
      if (auto a = alive.lock(); !a || !*a) return;
      if (!read.ok()) return ReportFailure(Transfer::Load, read.message);
      FinishLoad(read.data, read.game.isNew);
    });
  });
}

void GpgsManager::FinishSave(const games::SavedGame& game) {
  // A profile whose first-run setup never ran holds no progress: its document would
  // read every level as open.
  if (!Progress::Has(Progress::Install.name))
    return ReportFailure(Transfer::Save, "This profile has not been played yet: nothing was saved");
  std::string error;
  auto local = CloudSave::Read(m_SaveData.value_or(""), error);
  if (!local) return ReportFailure(Transfer::Save, "Nothing was saved: " + error);
  games::GameServices* p = Social::Active();
  if (p == nullptr) return ReportFailure(Transfer::Save, "Game services are off");
  // The platform runs the merge on what the cloud holds, and again on what it holds then
  // when another device saved meanwhile; it only computes (it may run away from the main
  // thread), and says through `replaced` what it found.
  auto replaced = std::make_shared<bool>(false);
  // Everything is captured by value, rows included, so the merge touches neither the manager nor
  // the store and can outlive both. Clearing `replaced` at the start of each run makes it describe
  // the last run only.
  games::SavedGameMerge merge = [local = *local, rows = rewardRows(),
                                 replaced](const games::SavedGameResult& current) -> std::string {
    *replaced = false;
    if (current.game.isNew || current.data.empty()) return local.Text();
    std::string why;
    auto cloud = CloudSave::Read(current.data, why);
    const std::string* id = cloud ? cloud->Find("ID") : nullptr;
    const std::string* localId = local.Find("ID");
    // Progress is combined only when both documents name the same player. An unreadable cloud
    // document, or one with another or no id, gives way to the local text, whereas a load refuses
    // it.
    if (cloud && id && localId && *id == *localId) return CloudSave::Merge(*cloud, local, rows).Text();
    *replaced = true;
    return local.Text();
  };
  std::weak_ptr<bool> alive = alive_;
  p->MergeSavedGame(
      game, std::move(merge), [this, alive, who = p->PlayerName(), replaced](const games::SavedGameResult& written) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!written.ok()) return ReportFailure(Transfer::Save, "Nothing was saved: " + written.message);
        if (*replaced)
          Debug::LogWarning("Cloud save: the saved game held no usable save of this player; it is replaced");
        // The figures are those of what was written: the merge with the last save seen.
        std::string why;
        // If the written text cannot be read back, the save still counts as done and the message
        // shows 0 and 0.
        const auto doc = CloudSave::Read(written.data, why);
        const auto [classic, dark] = doc ? CloudSave::ClearedLevels(*doc) : std::pair<int, int>{0, 0};
        ReportSuccess(Transfer::Save, "Saved to the cloud as " + who + ": " + std::to_string(classic) +
                                          " classic and " + std::to_string(dark) + " dark levels cleared");
      });
}

// Each refusal returns before Restore, so the store is untouched unless the cloud document is
// readable and carries this player's id.
void GpgsManager::FinishLoad(const std::string& cloudText, bool cloudIsNew) {
  games::GameServices* p = Social::Active();
  const std::string who = p ? p->PlayerName() : std::string();
  if (cloudIsNew || cloudText.empty())
    return ReportFailure(Transfer::Load, "No cloud save for " + who + " yet: nothing was loaded");
  std::string error;
  auto cloud = CloudSave::Read(cloudText, error);
  if (!cloud) return ReportFailure(Transfer::Load, error + ": nothing was loaded");
  const std::string* id = cloud->Find("ID");
  if (id == nullptr || *id != Social::PlayerId())
    return ReportFailure(Transfer::Load, "The cloud save belongs to another player: nothing was loaded");
  // A profile never played has nothing to merge (its absent levels would read as open);
  // it takes the cloud's progress as it is, and the first-run setup then finds every key
  // it would write present and only marks the profile set up.
  const bool fresh = !Progress::Has(Progress::Install.name);
  // Holding nothing but the id, this stands in for the local side, so the merge takes every
  // progress value from the cloud.
  CloudSave::Document idOnly;
  if (fresh)
    idOnly.Set("ID", Social::PlayerId());
  else
    CreateJson();
  // The merged document is restored as it is: its text would read back the same.
  const CloudSave::Document merged = CloudSave::Merge(*cloud, fresh ? idOnly : jsonData, rewardRows());
  // Must come before FirstRun, which would otherwise fill the keys with starting values first.
  CloudSave::Restore(merged, rewardRows());
  if (fresh) Progress::FirstRun();
  const auto [classic, dark] = CloudSave::ClearedLevels(merged);
  ReportSuccess(Transfer::Load, "Loaded from the cloud as " + who + ": " + std::to_string(classic) + " classic and " +
                                    std::to_string(dark) + " dark levels cleared");
}

// Restores the document directly, with no merge and no id comparison: a level state lower than the
// local one replaces it, and a missing level becomes 0. The text is read in full before the first
// write.
bool GpgsManager::UnpackJson(const std::string& _data, std::string* error) {
  std::string why;
  auto doc = CloudSave::Read(_data, why);
  if (!doc) {
    Debug::LogError("Cloud save: " + why + "; nothing was restored");
    if (error) *error = why;
    return false;
  }
  CloudSave::Restore(*doc, rewardRows());
  return true;
}

void GpgsManager::ReportSuccess(Transfer way, std::string message) {
  Report({way == Transfer::Save, true, std::move(message)});
}

void GpgsManager::ReportFailure(Transfer way, std::string message) {
  Report({way == Transfer::Save, false, std::move(message)});
}

void GpgsManager::Report(CloudResult r) {
  Debug::Log("Cloud save: " + r.message);
  // Stored before the listeners run, so one that looks at lastCloudResult sees this transfer. `r`
  // is this call's own copy and stays valid even if a listener destroys the manager.
  lastCloudResult = r;
  OnCloudResult.Invoke(r);  // a listener may end the manager: nothing here touches it after
}
