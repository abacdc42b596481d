#include "sdk/remote/remote_game_services.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_builder.h"
#include "sdk/player_name.h"
#include "sdk/saved_game_merge.h"
#include "sdk/services_api.h"

namespace {
using nlohmann::json;
namespace api = ServicesApi;

// Keys of this device's store.
constexpr const char* kUrlKey = "Remote.Url";  // the server the token belongs to
constexpr const char* kTokenKey = "Remote.Token";
constexpr const char* kPlayerIdKey = "Remote.PlayerId";
constexpr const char* kPlayerNameKey = "Remote.PlayerName";
constexpr const char* kQueueKey = "Remote.Queue";  // [{"kind": "achievement"|"score", "id", "value"}]
constexpr size_t kMaxQueued = 1000;

// The server's words for a refusal, or what went wrong on the way.
std::string Why(const Net::Response& r) {
  if (r.status == 0) return r.error;
  json body = json::parse(r.body, nullptr, false);
  if (body.is_object() && body.contains(api::kError) && body[api::kError].is_string())
    return body[api::kError].get<std::string>();
  return "the server answered " + std::to_string(r.status);
}

// Whether a report that failed is worth sending again later: no answer, or the server
// could not take it now. A refusal of the report itself (400, 404) would fail again.
bool Retryable(const Net::Response& r) {
  return r.status == 0 || r.status == 401 || r.status == 429 || r.status >= 500;
}

// The body of a sign-in, or none when the name or password is not text JSON can carry
// (bytes that are not UTF-8: nlohmann's dump would throw on the worker).
std::optional<std::string> Credentials(const std::string& name, const std::string& password) {
  try {
    return json{{api::kName, name}, {api::kPassword, password}}.dump();
  } catch (const json::exception&) {
    return std::nullopt;
  }
}
constexpr const char* kNotText = "the name or the password is not valid text";

games::SavedGameResult Result(const games::SavedGame& game, games::SavedGameStatus status, std::string message = "") {
  games::SavedGameResult r;
  r.status = status;
  r.message = std::move(message);
  r.game = game;
  return r;
}
}  // namespace

std::shared_ptr<RemoteGameServices> RemoteGameServices::Create(RemoteGameServicesConfig config, std::string* why) {
#if defined(__EMSCRIPTEN__)
  // The page has no sockets and this build no threads: a server is reached from the page.
  if (why != nullptr) *why = "the browser build does not reach a maze-server yet";
  return nullptr;
#endif
  std::optional<Net::Url> url = Net::ParseUrl(config.url, why);
  if (!url) return nullptr;
  return std::shared_ptr<RemoteGameServices>(new RemoteGameServices(std::move(config), *url));
}

RemoteGameServices::RemoteGameServices(RemoteGameServicesConfig config, Net::Url url)
    : config_(std::move(config)), url_(std::move(url)) {
  worker_ = std::thread([this] { WorkerLoop(); });
}

RemoteGameServices::~RemoteGameServices() {
  *alive_ = false;
  hold_.Set(false);  // an app is never left held by services that are gone
  if (GameObject* o = view_ ? view_->gameObject() : nullptr) Destroy(o);
  {
    // What was asked last (a report sent as the game quits) gets a moment to go out; what
    // does not is still in this device's queue for the next run.
    std::unique_lock<std::mutex> lock(mu_);
    idle_.wait_for(lock, std::chrono::seconds(3), [this] { return work_.empty() && !busy_; });
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

// [SECTION] The worker ---------------------------------------------------------------------

void RemoteGameServices::Post(Work work) {
  EnsureView();
  {
    std::lock_guard<std::mutex> lock(mu_);
    work_.push_back(std::move(work));
    ++running_;
  }
  wake_.notify_one();
}

void RemoteGameServices::WorkerLoop() {
  for (;;) {
    Work work;
    {
      std::unique_lock<std::mutex> lock(mu_);
      wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
      if (stopping_) return;  // what was not sent is not sent; reports are in the queue
      work = std::move(work_.front());
      work_.pop_front();
      busy_ = true;
    }
    std::function<void()> then = work();
    std::lock_guard<std::mutex> lock(mu_);
    done_.push_back(std::move(then));
    busy_ = false;
    idle_.notify_all();
  }
}

void RemoteGameServices::Later(std::function<void()> then) {
  EnsureView();
  std::lock_guard<std::mutex> lock(mu_);
  done_.push_back(std::move(then));
  ++running_;
}

void RemoteGameServices::EnsureView() {
  if (view_ || Engine::current() == nullptr) return;
  GameObject* o = NewObject("RemoteGameServices");
  DontDestroyOnLoad(o);
  auto* v = o->AddComponent<RemoteGameServicesView>();
  v->services = weak_from_this();
  view_ = v;
}

void RemoteGameServices::Deliver() {
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(mu_);
    ready.swap(done_);
  }
  for (std::function<void()>& then : ready) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      --running_;
    }
    if (then) then();
  }
}

int RemoteGameServices::pending() const {
  std::lock_guard<std::mutex> lock(mu_);
  return running_;
}

Net::Response RemoteGameServices::Call(const std::string& method, const std::string& path, const std::string& body,
                                       const std::string& token, std::map<std::string, std::string> headers) const {
  Net::Request req;
  req.method = method;
  req.path = std::string(api::kPrefix) + path;
  req.body = body;
  req.headers = std::move(headers);
  if (!body.empty() && !req.headers.count("Content-Type")) req.headers["Content-Type"] = "application/json";
  if (!token.empty()) req.headers["Authorization"] = "Bearer " + token;
  return Net::Send(url_, req, config_.timeoutSeconds);
}

// [SECTION] This device's store ------------------------------------------------------------

PrefsStore* RemoteGameServices::Device() {
  if (!deviceTried_ && !config_.deviceStorePath.empty()) {
    deviceTried_ = true;
    device_ = PrefsStore::Open(config_.deviceStorePath);
    if (!device_) {
      Debug::LogWarning("game services: this device's sign-in cannot be kept (" + config_.deviceStorePath + ")");
    } else if (!Files::KeepPrivate(config_.deviceStorePath)) {
      // The token signs in as the player: a store others could read does not keep it.
      Debug::LogWarning("game services: " + config_.deviceStorePath + " cannot be made private; no sign-in is kept");
      device_.reset();
    }
  }
  return device_.get();
}

void RemoteGameServices::SignedIn(const std::string& token, const std::string& id, const std::string& name) {
  token_ = token;
  playerId_ = id;
  playerName_ = name;
  signInError_.clear();
  if (PrefsStore* d = Device()) {
    d->SetString(kUrlKey, config_.url);
    d->SetString(kTokenKey, token);
    d->SetString(kPlayerIdKey, id);
    d->SetString(kPlayerNameKey, name);
    d->Commit();
  }
}

void RemoteGameServices::SignedOut() {
  token_.clear();
  if (PrefsStore* d = Device()) {
    d->SetString(kTokenKey, "");
    d->Commit();
  }
}

// [SECTION] Sign-in ------------------------------------------------------------------------

void RemoteGameServices::Authenticate(games::SignInCallback onResult) {
  if (IsAuthenticated()) {
    if (onResult) Later([onResult] { onResult(true); });
    return;
  }
  if (onResult) signInWaiters_.push_back(std::move(onResult));
  if (signingIn_) return;  // the panel or a request is under way: its answer goes to every caller
  signingIn_ = true;
  // The token this device keeps for this server (not when an account is to be made).
  std::string kept;
  if (PrefsStore* d = Device(); d && !config_.createAccount && d->GetString(kUrlKey) == config_.url)
    kept = d->GetString(kTokenKey);
  if (kept.empty() && config_.name.empty()) {
    if (config_.signInPanel) return ShowPanel(true);
    signInError_ = "sign in with a name and a password first (--player NAME --password-file FILE)";
    Debug::Log("game services: cannot sign in at " + config_.url + ": " + signInError_);
    Later([this, alive = std::weak_ptr<bool>(alive_)] {
      if (auto a = alive.lock(); a && *a) FinishSignIn(false);
    });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  const RemoteGameServicesConfig config = config_;
  Post([this, alive, kept, config]() -> std::function<void()> {
    // The kept token first, then the name and password.
    std::string token, id, name, why;
    bool refused = false;  // the kept token no longer works
    if (!kept.empty()) {
      Net::Response me = Call("GET", "/me", "", kept);
      if (me.status == 200) {
        json j = json::parse(me.body, nullptr, false);
        if (j.is_object()) {
          token = kept;
          id = j.value(std::string(api::kPlayerId), "");
          name = j.value(std::string(api::kName), "");
        }
      } else if (me.status == 401) {
        refused = true;
      } else {
        why = Why(me);
      }
    }
    if (token.empty() && why.empty() && !config.name.empty()) {
      const std::optional<std::string> creds = Credentials(config.name, config.password);
      Net::Response r;
      if (creds) r = Call("POST", config.createAccount ? "/accounts" : "/sessions", *creds, "");
      json j = json::parse(r.body, nullptr, false);
      if (!creds) {
        why = kNotText;
      } else if ((r.status == 200 || r.status == 201) && j.is_object()) {
        token = j.value(std::string(api::kToken), "");
        id = j.value(std::string(api::kPlayerId), "");
        name = config.name;
        // The name as the server keeps it (trimmed, its form).
        Net::Response me = Call("GET", "/me", "", token);
        json m = json::parse(me.body, nullptr, false);
        if (me.status == 200 && m.is_object()) name = m.value(std::string(api::kName), name);
      } else {
        why = Why(r);
      }
    }
    return [this, alive, token, id, name, why, refused] {
      if (auto a = alive.lock(); !a || !*a) return;
      if (refused) SignedOut();
      if (token.empty() && why.empty() && config_.signInPanel) return ShowPanel(true);  // the kept token is spent
      if (token.empty()) {
        signInError_ = why.empty() ? "sign in with a name and a password first (--player NAME --password-file FILE)"
                                   : why;
        Debug::Log("game services: cannot sign in at " + config_.url + ": " + signInError_);
        FinishSignIn(false);
        return;
      }
      SignedIn(token, id, name);
      Debug::Log("game services: signed in at " + config_.url + " as " + Debug::Quote(name));
      FinishSignIn(true);
      FlushQueue();
    };
  });
}

void RemoteGameServices::FinishSignIn(bool ok) {
  signingIn_ = false;
  std::vector<games::SignInCallback> waiters;
  waiters.swap(signInWaiters_);
  for (auto& cb : waiters) cb(ok);
}

void RemoteGameServices::ShowPanel(bool show) {
  screen_ = show ? RemoteServicesScreen::SignIn : RemoteServicesScreen::None;
  if (show) signInError_.clear();
  submitting_ = false;
  Changed();
  hold_.Set(show);
  EnsureView();
}

std::string RemoteGameServices::SuggestedName() {
  PrefsStore* d = Device();
  return d != nullptr ? d->GetString(kPlayerNameKey, "") : std::string();
}

bool RemoteGameServices::SubmitSignIn(const std::string& name, const std::string& password, bool createAccount) {
  if (screen_ != RemoteServicesScreen::SignIn || submitting_) return false;
  submitting_ = true;
  signInError_.clear();
  Changed();
  std::weak_ptr<bool> alive = alive_;
  const int attempt = ++attempt_;
  Post([this, alive, attempt, name, password, createAccount]() -> std::function<void()> {
    const std::optional<std::string> creds = Credentials(name, password);
    Net::Response r;
    if (creds) r = Call("POST", createAccount ? "/accounts" : "/sessions", *creds, "");
    json j = json::parse(r.body, nullptr, false);
    std::string token, id, kept = name, why;
    if (!creds) {
      why = kNotText;
    } else if ((r.status == 200 || r.status == 201) && j.is_object()) {
      token = j.value(std::string(api::kToken), "");
      id = j.value(std::string(api::kPlayerId), "");
      Net::Response me = Call("GET", "/me", "", token);
      json m = json::parse(me.body, nullptr, false);
      if (me.status == 200 && m.is_object()) kept = m.value(std::string(api::kName), kept);
    } else {
      why = r.status == 0 ? "cannot reach the server" : Why(r);
      if (r.status == 0) Debug::Log("game services: " + r.error);
    }
    return [this, alive, attempt, token, id, kept, why] {
      if (auto a = alive.lock(); !a || !*a) return;
      if (attempt != attempt_ || screen_ != RemoteServicesScreen::SignIn) return;  // cancelled meanwhile
      submitting_ = false;
      if (token.empty()) {
        signInError_ = why;
        Changed();
        Debug::Log("game services: the sign-in at " + config_.url + " was refused: " + why);
        return;
      }
      SignedIn(token, id, kept);
      ShowPanel(false);
      Debug::Log("game services: signed in at " + config_.url + " as " + Debug::Quote(kept));
      FinishSignIn(true);
      FlushQueue();
    };
  });
  return true;
}

void RemoteGameServices::CancelSignIn() {
  if (screen_ != RemoteServicesScreen::SignIn) return;
  ++attempt_;  // an answer still on its way is dropped
  ShowPanel(false);
  signInError_ = "the sign-in was cancelled";
  Later([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto a = alive.lock(); a && *a) FinishSignIn(false);
  });
}

// [SECTION] Achievements and scores, with the queue for later --------------------------------

int RemoteGameServices::queuedReports() const {
  if (!device_) return 0;
  json q = json::parse(device_->GetString(kQueueKey, "[]"), nullptr, false);
  return q.is_array() ? static_cast<int>(q.size()) : 0;
}

void RemoteGameServices::Queue(const std::string& kind, const std::string& id, int64_t value) {
  PrefsStore* d = Device();
  if (d == nullptr) return;
  json q = json::parse(d->GetString(kQueueKey, "[]"), nullptr, false);
  if (!q.is_array()) q = json::array();
  // One entry per achievement or board is enough: the server keeps the best anyway.
  for (json& e : q) {
    if (e.value("kind", "") == kind && e.value("id", "") == id) {
      e["value"] = kind == "score" ? value : std::max<int64_t>(e.value("value", int64_t{0}), value);
      if (kind == "score") e["values"].push_back(value);
      d->SetString(kQueueKey, q.dump());
      d->Commit();
      return;
    }
  }
  if (q.size() >= kMaxQueued) return;
  json e = {{"kind", kind}, {"id", id}, {"value", value}};
  if (kind == "score") e["values"] = json::array({value});
  q.push_back(e);
  d->SetString(kQueueKey, q.dump());
  d->Commit();
}

void RemoteGameServices::FlushQueue() {
  PrefsStore* d = Device();
  if (d == nullptr || token_.empty() || flushing_) return;
  json q = json::parse(d->GetString(kQueueKey, "[]"), nullptr, false);
  if (!q.is_array() || q.empty()) return;
  flushing_ = true;
  std::weak_ptr<bool> alive = alive_;
  Post([this, alive, q, token = token_]() -> std::function<void()> {
    json left = json::array();
    for (const json& e : q) {
      const std::string kind = e.value("kind", ""), id = e.value("id", "");
      bool sent = true;
      if (kind == "achievement") {
        Net::Response r = Call("POST", "/achievements/" + id, json{{api::kProgress, e.value("value", 0)}}.dump(),
                               token);
        sent = !Retryable(r);
      } else if (kind == "score") {
        // Every score kept: the board keeps the best by its own order (lowest or highest).
        for (const json& v : e.value("values", json::array({e.value("value", 0)}))) {
          Net::Response r = Call("POST", "/leaderboards/" + id + "/scores", json{{api::kScore, v}}.dump(), token);
          sent = sent && !Retryable(r);
        }
      }
      if (!sent) left.push_back(e);
    }
    return [this, alive, left] {
      if (auto a = alive.lock(); !a || !*a) return;
      flushing_ = false;
      if (PrefsStore* d = Device()) {
        // What was queued meanwhile stays queued too.
        json now = json::parse(d->GetString(kQueueKey, "[]"), nullptr, false);
        json keep = left;
        if (now.is_array())
          for (const json& e : now)
            if (std::find(keep.begin(), keep.end(), e) == keep.end()) keep.push_back(e);
        d->SetString(kQueueKey, keep.dump());
        d->Commit();
      }
    };
  });
}

void RemoteGameServices::ReportProgress(const std::string& achievementId, double progress,
                                        games::ReportCallback onDone) {
  const int64_t p = std::clamp<int64_t>(static_cast<int64_t>(progress), 0, 100);
  if (token_.empty()) {
    Queue("achievement", achievementId, p);
    if (onDone) Post([onDone] { return [onDone] { onDone(false); }; });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  Post([this, alive, achievementId, p, token = token_, onDone]() -> std::function<void()> {
    Net::Response r = Call("POST", "/achievements/" + achievementId, json{{api::kProgress, p}}.dump(), token);
    return [this, alive, achievementId, p, r, onDone] {
      if (auto a = alive.lock(); !a || !*a) return;
      if (r.status != 200 && Retryable(r)) Queue("achievement", achievementId, p);
      if (onDone) onDone(r.status == 200);
    };
  });
}

void RemoteGameServices::ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone) {
  if (token_.empty()) {
    Queue("score", leaderboardId, score);
    if (onDone) Post([onDone] { return [onDone] { onDone(false); }; });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  Post([this, alive, leaderboardId, score, token = token_, onDone]() -> std::function<void()> {
    Net::Response r = Call("POST", "/leaderboards/" + leaderboardId + "/scores", json{{api::kScore, score}}.dump(),
                           token);
    return [this, alive, leaderboardId, score, r, onDone] {
      if (auto a = alive.lock(); !a || !*a) return;
      if (r.status != 200 && Retryable(r)) Queue("score", leaderboardId, score);
      if (onDone) onDone(r.status == 200);
    };
  });
}

// [SECTION] The screens -----------------------------------------------------------------------

namespace {
constexpr const char* kLoading = "Loading...";
}  // namespace

void RemoteGameServices::ShowAchievementsUI() {
  if (!IsAuthenticated() || screen_ == RemoteServicesScreen::SignIn) return;
  screen_ = RemoteServicesScreen::Achievements;
  achievementRows_.clear();
  achievementsNote_ = kLoading;
  Changed();
  std::weak_ptr<bool> alive = alive_;
  const int fetch = ++fetch_;
  Post([this, alive, fetch, token = token_]() -> std::function<void()> {
    Net::Response r = Call("GET", "/achievements", "", token);
    std::map<std::string, int64_t> progress;
    std::string why;
    json j = json::parse(r.body, nullptr, false);
    if (r.status == 200 && j.is_object() && j.contains(api::kAchievements) && j[api::kAchievements].is_array()) {
      for (const json& a : j[api::kAchievements])
        if (a.is_object() && a.value(std::string(api::kId), json()).is_string())
          progress[a[api::kId].get<std::string>()] = a.value(std::string(api::kProgress), int64_t{0});
    } else {
      why = r.status == 0 ? "cannot reach the server" : Why(r);
    }
    const int status = r.status;
    return [this, alive, fetch, progress, why, status] {
      if (auto a = alive.lock(); !a || !*a) return;
      if (status == 401) SignedOut();
      if (fetch != fetch_ || screen_ != RemoteServicesScreen::Achievements) return;
      achievementsNote_ = why;
      for (const ServicesAchievementInfo& info : config_.catalogue.achievements) {
        if (!why.empty()) break;
        const auto it = progress.find(info.id);
        const int64_t p = it == progress.end() ? 0 : it->second;
        achievementRows_.push_back(ServicesSheets::RowOf(info, static_cast<double>(p), "Unlocked"));
      }
      Changed();
    };
  });
}

void RemoteGameServices::ShowLeaderboardUI() {
  if (!IsAuthenticated() || screen_ == RemoteServicesScreen::SignIn) return;
  screen_ = RemoteServicesScreen::Leaderboards;
  boards_.clear();
  for (const ServicesLeaderboardInfo& info : config_.catalogue.leaderboards)
    boards_.push_back({info.title, {}, kLoading});
  Changed();
  std::weak_ptr<bool> alive = alive_;
  const int fetch = ++fetch_;
  Post([this, alive, fetch, token = token_, infos = config_.catalogue.leaderboards]() -> std::function<void()> {
    // Each board's first rows, and the player's own row wherever it is.
    struct Row {
      int rank = 0;
      std::string name;
      int64_t score = 0;
    };
    std::vector<ServicesSheets::Board> boards;
    int status = 200;
    auto rows = [&](const std::string& path, std::string& why) {
      std::vector<Row> out;
      Net::Response r = Call("GET", path, "", token);
      json j = json::parse(r.body, nullptr, false);
      if (r.status != 200 || !j.is_object() || !j.contains(api::kRows) || !j[api::kRows].is_array()) {
        why = r.status == 0 ? "cannot reach the server" : Why(r);
        if (r.status != 200) status = r.status;
        return out;
      }
      for (const json& row : j[api::kRows])
        if (row.is_object())
          out.push_back({static_cast<int>(row.value(std::string(api::kRank), int64_t{0})),
                         row.value(std::string(api::kName), std::string()),
                         row.value(std::string(api::kScore), int64_t{0})});
      return out;
    };
    for (const ServicesLeaderboardInfo& info : infos) {
      ServicesSheets::Board& board = boards.emplace_back();
      board.title = info.title;
      std::string why;
      const std::string base = "/leaderboards/" + info.id;
      std::vector<Row> top = rows(base + "?limit=" + std::to_string(ServicesSheets::kShownRows), why);
      std::vector<Row> own = why.empty() ? rows(base + "?around=me&limit=1", why) : std::vector<Row>{};
      if (!why.empty()) {
        board.note = why;
        continue;
      }
      bool listed = false;
      for (const Row& r : top) {
        const bool mine = !own.empty() && r.name == own[0].name;
        listed = listed || mine;
        board.rows.push_back({r.rank, r.name, FormatBoardScore(info, r.score), mine});
      }
      if (!own.empty() && !listed)
        board.rows.push_back({own[0].rank, own[0].name, FormatBoardScore(info, own[0].score), true});
    }
    return [this, alive, fetch, boards, status] {
      if (auto a = alive.lock(); !a || !*a) return;
      if (status == 401) SignedOut();
      if (fetch != fetch_ || screen_ != RemoteServicesScreen::Leaderboards) return;
      boards_ = boards;
      Changed();
    };
  });
}

bool RemoteGameServices::CloseScreen() {
  switch (screen_) {
    case RemoteServicesScreen::None: return false;
    case RemoteServicesScreen::SignIn: CancelSignIn(); return true;
    case RemoteServicesScreen::Achievements:
    case RemoteServicesScreen::Leaderboards: break;
  }
  screen_ = RemoteServicesScreen::None;
  ++fetch_;
  Changed();
  return true;
}

// [SECTION] Saved games --------------------------------------------------------------------

void RemoteGameServices::OpenSavedGame(const std::string& name, games::SavedGameCallback onOpened) {
  games::SavedGame game{name, playerId_, true};
  if (token_.empty()) {
    Post([=] { return [=] { onOpened(Result(game, games::SavedGameStatus::NotSignedIn, "nobody is signed in")); }; });
    return;
  }
  if (!api::ValidSaveName(name)) {
    Post([=] { return [=] { onOpened(Result(game, games::SavedGameStatus::BadName, "not a saved game's name")); }; });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  Post([this, alive, game, token = token_, onOpened]() -> std::function<void()> {
    Net::Response r = Call("GET", "/saves/" + game.name, "", token);
    games::SavedGameResult out = Result(game, games::SavedGameStatus::Success);
    if (r.status == 200) {
      out.game.isNew = false;
    } else if (r.status != 404) {
      out = Result(game, games::SavedGameStatus::Failed, Why(r));
    }
    return [alive, out, onOpened] {
      if (auto a = alive.lock(); a && *a) onOpened(out);
    };
  });
}

void RemoteGameServices::ReadSavedGame(const games::SavedGame& game, games::SavedGameCallback onRead) {
  std::weak_ptr<bool> alive = alive_;
  if (token_.empty()) {
    Post([=] { return [=] { onRead(Result(game, games::SavedGameStatus::NotSignedIn, "nobody is signed in")); }; });
    return;
  }
  Post([this, alive, game, token = token_, onRead]() -> std::function<void()> {
    Net::Response r = Call("GET", "/saves/" + game.name, "", token);
    games::SavedGameResult out = Result(game, games::SavedGameStatus::Success);
    if (r.status == 200) {
      out.game.isNew = false;
      out.data = r.body;
    } else if (r.status == 404) {
      out.game.isNew = true;
    } else {
      out = Result(game, games::SavedGameStatus::Failed, Why(r));
    }
    return [alive, out, onRead] {
      if (auto a = alive.lock(); a && *a) onRead(out);
    };
  });
}

void RemoteGameServices::WriteSavedGame(const games::SavedGame& game, std::string data,
                                        games::SavedGameCallback onWritten) {
  // A plain write replaces whatever is there: a merge that takes nothing from it.
  MergeSavedGame(
      game, [data = std::move(data)](const games::SavedGameResult&) { return data; }, std::move(onWritten));
}

void RemoteGameServices::MergeSavedGame(const games::SavedGame& game, games::SavedGameMerge merge,
                                        games::SavedGameCallback onWritten) {
  std::weak_ptr<bool> alive = alive_;
  if (token_.empty()) {
    Post([=] { return [=] { onWritten(Result(game, games::SavedGameStatus::NotSignedIn, "nobody is signed in")); }; });
    return;
  }
  if (!api::ValidSaveName(game.name)) {
    Post([=] { return [=] { onWritten(Result(game, games::SavedGameStatus::BadName, "not a saved game's name")); }; });
    return;
  }
  // Read, merge and write with If-Match, again on 412: the one merge-and-retry routine.
  Post([this, alive, game, merge = std::move(merge), token = token_, onWritten]() -> std::function<void()> {
    games::ConditionalSavedGame remote;
    remote.read = [&](std::string& version) {
      Net::Response r = Call("GET", "/saves/" + game.name, "", token);
      games::SavedGameResult out = Result(game, games::SavedGameStatus::Success);
      if (r.status == 200) {
        out.game.isNew = false;
        out.data = r.body;
        version = r.Header("etag");
      } else if (r.status == 404) {
        out.game.isNew = true;
        version.clear();
      } else {
        out = Result(game, games::SavedGameStatus::Failed, Why(r));
      }
      return out;
    };
    remote.write = [&](const std::string& data, const std::string& version, std::string& why) {
      if (data.size() > api::kMaxSaveBytes) {
        why = "the saved game would be larger than 1 MB";
        return games::SavedGameStatus::TooLarge;
      }
      std::map<std::string, std::string> h;
      if (version.empty()) {
        h["If-None-Match"] = "*";
      } else {
        h["If-Match"] = version;
      }
      h["Content-Type"] = "application/json";
      Net::Response r = Call("PUT", "/saves/" + game.name, data, token, h);
      if (r.status == 200 || r.status == 201) return games::SavedGameStatus::Success;
      if (r.status == 412) return games::SavedGameStatus::Changed;
      why = Why(r);
      return games::SavedGameStatus::Failed;
    };
    games::SavedGameResult out = games::MergeAndRetry(game, remote, merge);
    return [alive, out, onWritten] {
      if (auto a = alive.lock(); a && *a) onWritten(out);
    };
  });
}

// [SECTION] The view -----------------------------------------------------------------------

namespace {
namespace Sheets = ServicesSheets;

// A reason as the panel says it: a sentence.
std::string Sentence(std::string words) {
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words;
}
}  // namespace

void RemoteGameServicesView::Awake() {
  GameObject* root = gameObject();
  Sheets::MakeRoot(root);

  // The sign-in panel.
  GameObject* p = Sheets::Backdrop(root, "SignIn");
  GameObject* card = Sheets::SignInCard(p, 780,
                                        "Your account keeps your achievements, scores and cloud saves on the server.");
  nameField = Sheets::Field(card, "Name", 110, "Your name");
  nameField->characterLimit = kMaxPlayerNameCodePoints;
  passwordField = Sheets::Field(card, "Password", 10, "Password");
  passwordField->password = true;
  passwordField->characterLimit = static_cast<int>(ServicesApi::kMaxPasswordBytes);
  signInError = Sheets::ErrorLine(card, -75);
  createButton = UI::NewButton(card, "Bn_CreateAccount", UI::Centre({-142, -170}, {270, 84}), "Create account",
                               UI::Palette::HouseTeal, Color::White());
  createButton->onClick.AddListener(this, [this] { Submit(true); });
  signInButton = UI::NewButton(card, "Bn_SignIn", UI::Centre({142, -170}, {270, 84}), "Sign in",
                               UI::Palette::ButtonGold);
  signInButton->onClick.AddListener(this, [this] { Submit(false); });
  cancelButton = Sheets::CancelButton(card, {0, -290}, 240);
  cancelButton->onClick.AddListener(this, [this] {
    if (auto s = services.lock()) s->CancelSignIn();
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

void RemoteGameServicesView::Submit(bool createAccount) {
  auto s = services.lock();
  if (!s || !nameField || !passwordField) return;
  s->SubmitSignIn(nameField->text(), passwordField->text(), createAccount);
}

void RemoteGameServicesView::Update() {
  auto s = services.lock();
  if (!s) return;
  // The game behind the sign-in panel is held still, so its back-key handlers do not
  // run: the panel answers the back key itself, as a phone's sign-in screen does.
  if (s->hold_.held() && Input::TakeBackKey()) s->CancelSignIn();
  if (s->screen() == RemoteServicesScreen::SignIn) Keys();
  s->Deliver();
  Sync(*s);
}

void RemoteGameServicesView::Keys() {
  if (!nameField || !passwordField) return;
  // Return signs in, as "Sign in" does (the field that had the focus lets it go itself).
  if (Input::GetKeyDown(Key::Return)) {
    if (signInButton && signInButton->interactable) Submit(false);
    return;
  }
  // Tab moves to the other field (to the name when neither has the focus).
  if (Input::GetKeyDown(Key::Tab)) {
    const bool onName = nameField->isFocused();
    InputField* from = onName ? nameField.get() : passwordField.get();
    InputField* to = onName ? passwordField.get() : nameField.get();
    from->DeactivateInputField();
    to->ActivateInputField();
  }
}

void RemoteGameServicesView::Sync(RemoteGameServices& s) {
  const RemoteServicesScreen now = s.screen();
  const bool opened = now != shown_;
  if (!opened && shownRevision_ == s.revision()) return;
  if (signIn) signIn->SetActive(now == RemoteServicesScreen::SignIn);
  if (achievements) achievements->SetActive(now == RemoteServicesScreen::Achievements);
  if (leaderboards) leaderboards->SetActive(now == RemoteServicesScreen::Leaderboards);
  // The password is in the field only while the panel that asked for it is up.
  if (opened && passwordField) passwordField->SetText("");
  if (now == RemoteServicesScreen::SignIn) {
    if (opened && nameField) nameField->SetText(s.SuggestedName());
    if (signInError) signInError->text = s.submitting() ? std::string() : Sentence(s.signInError());
    for (Button* b : {signInButton.get(), createButton.get()})
      if (b != nullptr) b->interactable = !s.submitting();
  }
  if (now == RemoteServicesScreen::Achievements && achievementList) {
    const auto& rows = s.achievementRows();
    const int unlocked = Sheets::FillAchievements(achievementList.get(), rows);
    if (rows.empty()) Sheets::Note(achievementList.get(), "Note", 380, Sentence(s.achievementsNote()));
    if (achievementSummary)
      achievementSummary->text = rows.empty()
                                     ? std::string()
                                     : std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked";
  }
  if (now == RemoteServicesScreen::Leaderboards && leaderboardList) {
    std::vector<Sheets::Board> boards = s.boards();
    for (Sheets::Board& b : boards) b.note = Sentence(b.note);
    Sheets::FillLeaderboards(leaderboardList.get(), boards);
  }
  shown_ = now;
  shownRevision_ = s.revision();
}
