#include "sdk/local/local_game_services.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_builder.h"
#include "sdk/local/app_focus.h"
#include "sdk/local/services_sheets.h"
#include "sdk/player_name.h"
#include "sdk/saved_game_merge.h"

using json = nlohmann::json;

namespace {
// This device's sign-in store.
constexpr const char* kLastPlayerKey = "Player";
constexpr const char* kSignedInKey = "SignedIn";
// Files of the cloud folder are small; anything bigger is not ours.
constexpr size_t kMaxRecordBytes = 1u << 20;
// How long a save or a report waits for another program of this machine writing the
// same player's files.
constexpr int kSaveLockWaitMs = 5000;

// A record of the cloud folder as a JSON object. None when absent or not one of ours,
// with `why` saying which: "no such file", what Files::ReadAllAtMost found wrong (a pipe
// is never read), "is not JSON", "is not a JSON object". Another device's half-synced
// or foreign file is simply not there.
std::optional<json> ReadRecord(const std::string& path, std::string* why = nullptr) {
  std::string reason;
  auto text = Files::ReadAllAtMost(path, kMaxRecordBytes, nullptr, &reason);
  if (text) {
    json j = json::parse(*text, nullptr, false);
    if (!j.is_discarded() && j.is_object()) return j;
    reason = j.is_discarded() ? "is not JSON" : "is not a JSON object";
  }
  if (why) *why = std::move(reason);
  return std::nullopt;
}

bool WriteRecord(const std::string& path, const json& j, std::string* why) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && !Files::CreateDirectories(path.substr(0, slash))) {
    if (why) *why = "cannot create the folder " + path.substr(0, slash);
    return false;
  }
  return Files::WriteAllTextDurable(path, j.dump(1), why);
}

// The player's lock: while it is held no other program of this machine reads and
// replaces a file of the player in `playerDir` (a saved game, a record). Null with `why`
// set when it cannot be had in time. The lock file is named for the saves, which took
// it first.
std::unique_ptr<Files::FileLock> LockPlayer(const std::string& playerDir, std::string* why) {
  if (!Files::CreateDirectories(playerDir)) {
    if (why) *why = "cannot create the folder " + playerDir;
    return nullptr;
  }
  return Files::FileLock::Acquire(Files::Combine(playerDir, "saves.lock"), kSaveLockWaitMs, why);
}

// Reads the record `file` of the player in `playerDir` (an empty object when it is absent
// or not one of ours), lets `change` change it, and replaces the file when `change` says
// it changed something, all under the player's lock: two programs reporting for one
// player at once each read what the other wrote, so neither report is lost. False with
// `why` set when the lock cannot be had or the file cannot be written: then nothing was
// written, and the report is a failed one.
bool UpdateRecord(const std::string& playerDir, const std::string& file, const std::function<bool(json&)>& change,
                  std::string* why) {
  std::string err;
  const auto lock = LockPlayer(playerDir, &err);
  if (!lock) {
    if (why) *why = "the player's files cannot be locked (" + err + ")";
    return false;
  }
  const std::string path = Files::Combine(playerDir, file);
  json rec = ReadRecord(path).value_or(json::object());
  if (!change(rec)) return true;
  return WriteRecord(path, rec, why);
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// A player id: 16 lowercase hex digits, fresh from the system's entropy (never from the
// game's seeded random source: two devices must not make the same id).
std::string NewPlayerId() {
  std::random_device rd;
  const uint64_t v = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool ValidPlayerId(const std::string& id) {
  return id.size() == 16 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string DateText(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}
}  // namespace

// ---- The platform ------------------------------------------------------------------------

std::shared_ptr<LocalGameServices> LocalGameServices::Create(LocalGameServicesConfig config) {
  return std::shared_ptr<LocalGameServices>(new LocalGameServices(std::move(config)));
}

LocalGameServices::LocalGameServices(LocalGameServicesConfig config) : config_(std::move(config)) {}

PrefsStore* LocalGameServices::Device() const {
  // Opened at the first sign-in rather than at start: a start whose first frames ask
  // nothing of the services does not pay for a second store.
  if (!deviceOpened_ && !config_.deviceStorePath.empty()) {
    deviceOpened_ = true;
    device_ = PrefsStore::Open(config_.deviceStorePath);
    if (!device_) Debug::LogError("Game services: this device's sign-in store cannot be opened; nothing is remembered");
  }
  return device_.get();
}

LocalGameServices::~LocalGameServices() {
  hold_.Set(false);  // an app is never left paused by services that are gone
  if (device_) device_->Commit();
  if (GameObject* o = view_ ? view_->gameObject() : nullptr) Destroy(o);
}

bool LocalGameServices::ValidPlayerName(const std::string& raw, std::string* why) {
  return ParseName(raw, why).has_value();
}

std::optional<::PlayerName> LocalGameServices::ParseName(const std::string& raw, std::string* why) {
  std::string reason;
  std::optional<::PlayerName> name = ParsePlayerName(raw, &reason);
  if (!name && why != nullptr) {
    // The panel says it as a sentence.
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    *why = reason;
  }
  return name;
}

bool LocalGameServices::ValidSavedGameName(const std::string& name) {
  return !name.empty() && name.size() <= 100 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

void LocalGameServices::DefineAchievement(LocalAchievementInfo info) {
  achievements_.push_back(std::move(info));
  Changed();
}

void LocalGameServices::DefineLeaderboard(LocalLeaderboardInfo info) {
  boards_.push_back(std::move(info));
  Changed();
}

int64_t LocalGameServices::Now() const {
  if (config_.clock) return config_.clock();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string LocalGameServices::PlayerDir(const std::string& id) const {
  return Files::Combine(Files::Combine(config_.cloudDir, "players"), id);
}

void LocalGameServices::Queue(std::function<void()> fire) {
  queue_.push_back(std::move(fire));
  EnsureView();
}

void LocalGameServices::EnsureView() {
  if (view_ || Engine::current() == nullptr) return;
  GameObject* o = NewObject("LocalGameServices");
  DontDestroyOnLoad(o);
  auto* v = o->AddComponent<LocalGameServicesView>();
  v->services = weak_from_this();
  view_ = v;
}

void LocalGameServices::Tick() {
  // What was queued while delivering waits for the next frame.
  std::deque<std::function<void()>> due;
  due.swap(queue_);
  auto keepAlive = shared_from_this();  // a callback may drop the app's reference
  for (auto& fire : due) fire();
}

// ---- Sign-in -----------------------------------------------------------------------------

void LocalGameServices::Authenticate(games::SignInCallback onResult) {
  if (IsAuthenticated()) {
    if (onResult) Queue([onResult] { onResult(true); });
    return;
  }
  if (onResult) signInWaiters_.push_back(std::move(onResult));
  if (signingIn_) return;  // the panel is up: its answer goes to every caller
  signingIn_ = true;
  if (config_.mode == LocalGameServicesConfig::Mode::Fail) {
    Queue([this] { FinishSignIn(false); });
    return;
  }
  std::string silent = config_.signInAs;
  if (PrefsStore* device = Device(); silent.empty() && device && device->GetInt(kSignedInKey, 0) == 1)
    silent = device->GetString(kLastPlayerKey, "");
  if (!silent.empty()) {
    Queue([this, silent] {
      std::string why;
      const bool ok = SignInAs(silent, &why);
      if (!ok) Debug::LogWarning("Game services: cannot sign in as \"" + silent + "\": " + why);
      FinishSignIn(ok);
    });
    return;
  }
  signInError_.clear();
  ShowSignInPanel(true);
  EnsureView();
}

void LocalGameServices::ShowSignInPanel(bool show) {
  screen_ = show ? LocalServicesScreen::SignIn : LocalServicesScreen::None;
  Changed();
  hold_.Set(show);
}

std::string LocalGameServices::SuggestedName() const {
  const PrefsStore* device = Device();
  const std::string last = device ? device->GetString(kLastPlayerKey, "") : std::string();
  const std::optional<::PlayerName> name = ParseName(last);
  return name ? name->display : std::string("player");
}

bool LocalGameServices::SubmitSignIn(const std::string& name) {
  if (screen_ != LocalServicesScreen::SignIn) return false;
  std::string why;
  if (!SignInAs(name, &why)) {
    signInError_ = why;
    Changed();
    return false;
  }
  signInError_.clear();
  ShowSignInPanel(false);
  Queue([this] { FinishSignIn(true); });
  return true;
}

void LocalGameServices::CancelSignIn() {
  if (screen_ != LocalServicesScreen::SignIn) return;
  ShowSignInPanel(false);
  Queue([this] { FinishSignIn(false); });
}

void LocalGameServices::FinishSignIn(bool ok) {
  signingIn_ = false;
  if (PrefsStore* device = Device(); !ok && device) Remember(device->GetString(kLastPlayerKey, ""), false);
  std::vector<games::SignInCallback> waiters;
  waiters.swap(signInWaiters_);
  for (auto& cb : waiters) cb(ok);
}

namespace {
enum class Account { Found, Absent, Damaged, Unreadable };

// The account file at `path`: Found with `id`, Absent, Unreadable (it may read another
// time), or Damaged: not one of ours, `wrong` says how.
Account ReadAccount(const std::string& path, std::string& id, std::string& wrong) {
  if (auto rec = ReadRecord(path, &wrong)) {
    if (auto it = rec->find("id"); it != rec->end() && it->is_string() && ValidPlayerId(it->get<std::string>())) {
      id = it->get<std::string>();
      return Account::Found;
    }
    wrong = rec->contains("id") ? "holds a damaged player id" : "holds no player id";
    return Account::Damaged;
  }
  if (wrong == "no such file") return Account::Absent;
  return wrong.rfind("cannot be read", 0) == 0 ? Account::Unreadable : Account::Damaged;
}
}  // namespace

bool LocalGameServices::SignInAs(const std::string& rawName, std::string* why) {
  const std::optional<::PlayerName> parsed = ParseName(rawName, why);
  if (!parsed) return false;
  const std::string& name = parsed->display;
  const std::string accounts = Files::Combine(config_.cloudDir, "accounts");
  if (!Files::CreateDirectories(accounts)) {
    if (why) *why = "The cloud folder " + config_.cloudDir + " cannot be used";
    return false;
  }
  // The file name comes from the bytes of the name's key (its case-folded form), so no
  // name can reach outside the folder and names that differ in case are one player.
  std::string path = Files::Combine(accounts, Hex(parsed->key) + ".json");
  std::string id, wrong;
  Account state = ReadAccount(path, id, wrong);
  if (state == Account::Absent) {
    // An account made when the file was named by the name as typed: it is the player's,
    // and from now on under the key too (unless another device has just made that one).
    const std::string typed = Files::Combine(accounts, Hex(name) + ".json");
    std::string typedId;
    if (typed != path && ReadAccount(typed, typedId, wrong) == Account::Found) {
      std::string err;
      const json account = {{"name", name}, {"id", typedId}};
      if (Files::CreateFileDurable(path, account.dump(1), &err) || ReadAccount(path, id, wrong) != Account::Found)
        id = typedId;
      state = Account::Found;
    }
  }
  if (state == Account::Damaged) {
    // Kept as it was, beside, and never read again: the name gets a new account, so
    // that a damaged file cannot lock its player out.
    std::string err;
    const std::string aside = Files::MoveAside(path, "damaged", &err);
    if (aside.empty() && Files::Exists(path)) {
      if (why) *why = "The account file of " + name + " " + wrong + " and cannot be moved aside (" + err + ")";
      return false;
    }
    Debug::LogError("Game services: the account file " + path + " of " + name + " " + wrong + "; " +
                    (aside.empty() ? std::string("another device moved it aside") : "moved it to " + aside) +
                    " and signing in afresh with a new account");
    state = Account::Absent;
  }
  if (state == Account::Unreadable) {
    if (why) *why = "The account file of " + name + " " + wrong;
    return false;
  }
  if (state == Account::Absent) {
    const json account = {{"name", name}, {"id", NewPlayerId()}};
    std::string err;
    if (Files::CreateFileDurable(path, account.dump(1), &err)) {
      id = account["id"].get<std::string>();
    } else if (ReadAccount(path, id, wrong) != Account::Found) {
      // Another device may have made it a moment ago: theirs is the account, when it is one.
      if (why)
        *why = Files::Exists(path) ? "The account file of " + name + " " + wrong
                                   : "The cloud folder cannot hold the account (" + err + ")";
      return false;
    }
  }
  playerId_ = id;
  playerName_ = name;
  Remember(name, true);
  Changed();
  if (debugLog_) Debug::Log("Game services: signed in as " + name + " (" + id + ")");
  return true;
}

void LocalGameServices::Remember(const std::string& name, bool signedIn) {
  PrefsStore* device = Device();
  if (!device) return;
  if (!name.empty()) device->SetString(kLastPlayerKey, name);
  device->SetInt(kSignedInKey, signedIn ? 1 : 0);
  device->Commit();
}

// ---- Achievements and leaderboards -------------------------------------------------------

void LocalGameServices::ReportProgress(const std::string& achievementId, double progress,
                                       games::ReportCallback onDone) {
  auto done = [this, onDone](bool ok) {
    if (onDone) Queue([onDone, ok] { onDone(ok); });
  };
  const bool known = std::any_of(achievements_.begin(), achievements_.end(),
                                 [&](const LocalAchievementInfo& a) { return a.id == achievementId; });
  if (!IsAuthenticated() || !known || !std::isfinite(progress)) return done(false);
  std::string why;
  const bool ok = UpdateRecord(
      PlayerDir(playerId_), "achievements.json",
      [&](json& all) {
        json& a = all[achievementId];
        if (!a.is_object()) a = json::object();
        const bool had = a.contains("progress") && a["progress"].is_number();
        const double before = had ? a["progress"].get<double>() : 0.0;
        const double now = std::clamp(std::max(before, progress), 0.0, 100.0);
        const bool unlocks = now >= 100.0 && !(a.contains("unlocked") && a["unlocked"].is_number_integer());
        // A report that changes nothing is not written again (every write is flushed to disk).
        if (had && now == before && !unlocks) return false;
        a["progress"] = now;
        if (unlocks) a["unlocked"] = Now();
        return true;
      },
      &why);
  if (!ok) Debug::LogWarning("Game services: achievement not kept: " + why);
  Changed();
  done(ok);
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone) {
  auto done = [this, onDone](bool ok) {
    if (onDone) Queue([onDone, ok] { onDone(ok); });
  };
  const auto board = std::find_if(boards_.begin(), boards_.end(),
                                  [&](const LocalLeaderboardInfo& b) { return b.id == leaderboardId; });
  if (!IsAuthenticated() || board == boards_.end()) return done(false);
  std::string why;
  const bool ok = UpdateRecord(
      PlayerDir(playerId_), "scores.json",
      [&](json& rec) {
        json& scores = rec["scores"];
        if (!scores.is_object()) scores = json::object();
        json& best = scores[leaderboardId];
        const bool better = !best.is_number_integer() ||
                            (board->lowerIsBetter ? score < best.get<int64_t>() : score > best.get<int64_t>());
        if (!better && rec["name"] == playerName_) return false;  // nothing to write again
        rec["name"] = playerName_;
        if (better) best = score;
        return true;
      },
      &why);
  if (!ok) Debug::LogWarning("Game services: score not kept: " + why);
  Changed();
  done(ok);
}

std::vector<LocalAchievementRow> LocalGameServices::Achievements() const {
  std::vector<LocalAchievementRow> rows;
  const json all = IsAuthenticated()
                       ? ReadRecord(Files::Combine(PlayerDir(playerId_), "achievements.json")).value_or(json::object())
                       : json::object();
  for (const auto& info : achievements_) {
    LocalAchievementRow r;
    r.info = info;
    if (auto it = all.find(info.id); it != all.end() && it->is_object()) {
      if (it->contains("progress") && (*it)["progress"].is_number()) r.progress = (*it)["progress"].get<double>();
      if (it->contains("unlocked") && (*it)["unlocked"].is_number_integer()) {
        r.unlocked = true;
        r.unlockedAt = (*it)["unlocked"].get<int64_t>();
      }
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<LocalRankedRow> LocalGameServices::Ranking(const std::string& leaderboardId) const {
  const auto board = std::find_if(boards_.begin(), boards_.end(),
                                  [&](const LocalLeaderboardInfo& b) { return b.id == leaderboardId; });
  std::vector<LocalRankedRow> rows;
  if (board == boards_.end()) return rows;
  const std::string players = Files::Combine(config_.cloudDir, "players");
  for (const std::string& id : Files::ListDirectory(players)) {
    if (!ValidPlayerId(id)) continue;
    auto rec = ReadRecord(Files::Combine(Files::Combine(players, id), "scores.json"));
    if (!rec || !rec->contains("scores") || !(*rec)["scores"].is_object()) continue;
    const json& scores = (*rec)["scores"];
    auto it = scores.find(leaderboardId);
    if (it == scores.end() || !it->is_number_integer()) continue;
    LocalRankedRow r;
    r.playerId = id;
    r.name = rec->contains("name") && (*rec)["name"].is_string() ? (*rec)["name"].get<std::string>() : id;
    if (const std::optional<::PlayerName> shown = ParsePlayerName(r.name)) {
      r.name = shown->display;
    } else {
      r.name = "player " + id.substr(0, 4);
    }
    r.score = it->get<int64_t>();
    r.own = id == playerId_;
    rows.push_back(std::move(r));
  }
  const bool lower = board->lowerIsBetter;
  std::stable_sort(rows.begin(), rows.end(), [lower](const LocalRankedRow& a, const LocalRankedRow& b) {
    if (a.score != b.score) return lower ? a.score < b.score : a.score > b.score;
    return a.name < b.name;
  });
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].rank = i > 0 && rows[i].score == rows[i - 1].score ? rows[i - 1].rank : static_cast<int>(i) + 1;
  return rows;
}

void LocalGameServices::ShowAchievementsUI() {
  if (!IsAuthenticated() || screen_ == LocalServicesScreen::SignIn) return;
  screen_ = LocalServicesScreen::Achievements;
  Changed();
  EnsureView();
}

void LocalGameServices::ShowLeaderboardUI() {
  if (!IsAuthenticated() || screen_ == LocalServicesScreen::SignIn) return;
  screen_ = LocalServicesScreen::Leaderboards;
  Changed();
  EnsureView();
}

bool LocalGameServices::CloseScreen() {
  switch (screen_) {
    case LocalServicesScreen::None: return false;
    case LocalServicesScreen::SignIn: CancelSignIn(); return true;
    case LocalServicesScreen::Achievements:
    case LocalServicesScreen::Leaderboards: break;
  }
  screen_ = LocalServicesScreen::None;
  Changed();
  return true;
}

// ---- Saved games -------------------------------------------------------------------------

void LocalGameServices::OpenSavedGame(const std::string& name, games::SavedGameCallback onOpened) {
  games::SavedGameResult r;
  r.game.name = name;
  r.game.playerId = playerId_;
  if (!IsAuthenticated()) {
    r.status = games::SavedGameStatus::NotSignedIn;
    r.message = "Not signed in";
  } else if (!ValidSavedGameName(name)) {
    r.status = games::SavedGameStatus::BadName;
    r.message = "\"" + name + "\" cannot name a saved game";
  } else {
    r.status = games::SavedGameStatus::Success;
    r.game.isNew = !Files::Exists(SavePath(name));
  }
  if (onOpened) Queue([onOpened, r] { onOpened(r); });
}

std::string LocalGameServices::SavePath(const std::string& name) const {
  return Files::Combine(Files::Combine(PlayerDir(playerId_), "saves"), name + ".json");
}

bool LocalGameServices::Usable(const games::SavedGame& game, games::SavedGameResult& r) const {
  r.game = game;
  if (!IsAuthenticated() || game.playerId != playerId_) {
    r.status = games::SavedGameStatus::NotSignedIn;
    r.message = "Not signed in as the player of this saved game";
    return false;
  }
  if (!ValidSavedGameName(game.name)) {
    r.status = games::SavedGameStatus::BadName;
    r.message = "\"" + game.name + "\" cannot name a saved game";
    return false;
  }
  return true;
}

games::SavedGameResult LocalGameServices::ReadSave(const games::SavedGame& game) const {
  games::SavedGameResult r;
  r.game = game;
  const std::string path = SavePath(game.name);
  bool tooLarge = false;
  std::string why;
  if (auto text = Files::ReadAllAtMost(path, config_.maxSavedGameBytes, &tooLarge, &why)) {
    r.status = games::SavedGameStatus::Success;
    r.game.isNew = false;
    r.data = std::move(*text);
  } else if (tooLarge) {
    r.status = games::SavedGameStatus::TooLarge;
    r.message = "The saved game is larger than the platform keeps";
  } else if (!Files::Exists(path)) {
    r.status = games::SavedGameStatus::Success;  // a new saved game holds nothing yet
    r.game.isNew = true;
  } else {
    r.status = games::SavedGameStatus::Failed;
    r.message = "The saved game cannot be read: it " + why;
  }
  return r;
}

namespace {
// What a read of a saved game found, as a version a later look compares with.
std::string VersionOf(const games::SavedGameResult& r) { return r.game.isNew ? std::string("new") : "=" + r.data; }
}  // namespace

bool LocalGameServices::OpenSaves(std::unique_ptr<Files::FileLock>& lock, games::SavedGameResult& r) const {
  const std::string dir = Files::Combine(PlayerDir(playerId_), "saves");
  if (!Files::CreateDirectories(dir)) {
    r.status = games::SavedGameStatus::Failed;
    r.message = "The cloud folder " + config_.cloudDir + " cannot be used";
    return false;
  }
  std::string why;
  lock = LockPlayer(PlayerDir(playerId_), &why);
  if (!lock) {
    r.status = games::SavedGameStatus::Failed;
    r.message = "The cloud save cannot be locked (" + why + ")";
    return false;
  }
  // With the lock held no save of this player is under way on this machine: any
  // temporary file in the folder is what a killed one left.
  if (const int removed = Files::RemoveDurableTemporaries(dir); removed > 0 && debugLog_)
    Debug::Log("Game services: removed " + std::to_string(removed) + " files left by saves that were killed");
  return true;
}

games::SavedGameStatus LocalGameServices::WriteSave(const games::SavedGame& game, const std::string& data,
                                                    const std::string* version, std::string& why) const {
  if (data.size() > config_.maxSavedGameBytes) {
    why = "The data is larger than the platform keeps";
    return games::SavedGameStatus::TooLarge;
  }
  // The lock keeps this machine's other saves out; another device's may still have come
  // in through the sync since the read.
  if (version && VersionOf(ReadSave(game)) != *version) return games::SavedGameStatus::Changed;
  std::string err;
  if (!Files::WriteAllTextDurable(SavePath(game.name), data, &err)) {
    why = "The cloud folder cannot be written (" + err + ")";
    return games::SavedGameStatus::Failed;
  }
  return games::SavedGameStatus::Success;
}

void LocalGameServices::ReadSavedGame(const games::SavedGame& game, games::SavedGameCallback onRead) {
  games::SavedGameResult r;
  if (Usable(game, r)) r = ReadSave(game);
  if (onRead) Queue([onRead, r] { onRead(r); });
}

void LocalGameServices::WriteSavedGame(const games::SavedGame& game, std::string data,
                                       games::SavedGameCallback onWritten) {
  games::SavedGameResult r;
  std::unique_ptr<Files::FileLock> lock;
  if (Usable(game, r) && OpenSaves(lock, r)) {
    std::string why;
    r.status = WriteSave(game, data, nullptr, why);
    r.message = why;
    if (r.ok()) r.game.isNew = false;
  }
  if (onWritten) Queue([onWritten, r] { onWritten(r); });
}

void LocalGameServices::MergeSavedGame(const games::SavedGame& game, games::SavedGameMerge merge,
                                       games::SavedGameCallback onWritten) {
  games::SavedGameResult r;
  std::unique_ptr<Files::FileLock> lock;
  if (Usable(game, r) && OpenSaves(lock, r)) {
    games::ConditionalSavedGame store;
    store.read = [&](std::string& version) {
      games::SavedGameResult current = ReadSave(game);
      version = VersionOf(current);
      return current;
    };
    store.write = [&](const std::string& data, const std::string& version, std::string& why) {
      return WriteSave(game, data, &version, why);
    };
    r = games::MergeAndRetry(game, store, merge);
  }
  if (onWritten) Queue([onWritten, r] { onWritten(r); });
}

// ---- The view ----------------------------------------------------------------------------

namespace Sheets = ServicesSheets;

void LocalGameServicesView::Awake() {
  GameObject* root = gameObject();
  Sheets::MakeRoot(root);

  // The sign-in panel.
  GameObject* p = Sheets::Backdrop(root, "SignIn");
  GameObject* card = Sheets::SignInCard(
      p, 620, "Your name keeps your achievements, scores and cloud saves.\nUse the same name on every device.");
  nameField = Sheets::Field(card, "Name", 30, "Your name");
  nameField->characterLimit = kMaxPlayerNameCodePoints;
  signInError = Sheets::ErrorLine(card, -50);
  cancelButton = Sheets::CancelButton(card, {-140, -200}, 240);
  cancelButton->onClick.AddListener(this, [this] {
    if (auto s = services.lock()) s->CancelSignIn();
  });
  signInButton = UI::NewButton(card, "Bn_SignIn", UI::Centre({140, -200}, {240, 92}), "Sign in",
                               UI::Palette::ButtonGold);
  signInButton->onClick.AddListener(this, [this] {
    if (auto s = services.lock()) s->SubmitSignIn(nameField ? nameField->text() : std::string());
  });
  p->SetActive(false);
  signIn = p;

  // The achievements and leaderboards screens.
  const Sheets::Screens screens = Sheets::BuildScreens(root, this, [this] {
    if (auto s = services.lock()) s->CloseScreen();
  });
  achievements = screens.achievements;
  achievementList = screens.achievementList;
  achievementSummary = screens.achievementSummary;
  closeAchievements = screens.closeAchievements;
  leaderboards = screens.leaderboards;
  leaderboardList = screens.leaderboardList;
  closeLeaderboards = screens.closeLeaderboards;
}

void LocalGameServicesView::Update() {
  auto s = services.lock();
  if (!s) return;
  // The game behind the sign-in panel is paused, so its back-key handlers do not run:
  // the panel answers the back key itself, as a phone's sign-in screen does.
  if (s->hold_.held() && Input::TakeBackKey()) s->CancelSignIn();
  s->Tick();
  Sync(*s);
}

void LocalGameServicesView::Sync(LocalGameServices& s) {
  const LocalServicesScreen now = s.screen();
  const bool opened = now != shown_;
  if (!opened && shownRevision_ == s.revision()) return;
  if (signIn) signIn->SetActive(now == LocalServicesScreen::SignIn);
  if (achievements) achievements->SetActive(now == LocalServicesScreen::Achievements);
  if (leaderboards) leaderboards->SetActive(now == LocalServicesScreen::Leaderboards);
  if (now == LocalServicesScreen::SignIn) {
    if (opened && nameField) nameField->SetText(s.SuggestedName());
    if (signInError) signInError->text = s.signInError();
  }
  if (now == LocalServicesScreen::Achievements) FillAchievements(s);
  if (now == LocalServicesScreen::Leaderboards) FillLeaderboards(s);
  shown_ = now;
  shownRevision_ = s.revision();
}

void LocalGameServicesView::FillAchievements(LocalGameServices& s) {
  if (!achievementList) return;
  std::vector<Sheets::AchievementRow> rows;
  for (const LocalAchievementRow& r : s.Achievements())
    rows.push_back(
        Sheets::RowOf(r.info, r.unlocked ? 100.0 : std::min(r.progress, 99.0), "Unlocked " + DateText(r.unlockedAt)));
  const int unlocked = Sheets::FillAchievements(achievementList.get(), rows);
  if (achievementSummary)
    achievementSummary->text = std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked";
}

void LocalGameServicesView::FillLeaderboards(LocalGameServices& s) {
  if (!leaderboardList) return;
  std::vector<Sheets::Board> boards;
  for (const auto& info : s.leaderboards()) {
    Sheets::Board& board = boards.emplace_back();
    board.title = info.title;
    for (const LocalRankedRow& r : s.Ranking(info.id))
      board.rows.push_back({r.rank, r.name, FormatBoardScore(info, r.score), r.own});
  }
  Sheets::FillLeaderboards(leaderboardList.get(), boards);
}
