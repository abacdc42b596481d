/*
 * Signs the player in to a game server over HTTP and carries achievements, scores, leaderboards
 * and saved games to and from it. Operations start requests through Call; the answers wait until
 * the view's Update calls Deliver, which runs the callbacks, and Sync then redraws the screens if
 * the screen or revision has changed. The token from a sign-in goes with later requests and is
 * kept in this device's store. Reports that could not be sent are queued in the same store, and
 * the queue is sent after a sign-in.
 */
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
// Outlives a sign-out, so the panel can offer the last name again through SuggestedName.
constexpr const char* kPlayerNameKey = "Remote.PlayerName";
constexpr const char* kQueueKey = "Remote.Queue";  // [{"kind": "achievement"|"score", "id", "value"}]
constexpr size_t kMaxQueued = 1000;

// The server's words for a refusal, or what went wrong on the way.
std::string Why(const Net::Response& r) {
  // Status 0 means that no answer came, so the words are those of the connection error.
  if (r.status == 0) return r.error;
  // With these arguments the parser does not throw on bad text; it returns a discarded value, for
  // which is_object() is false. The other parses of answers and of the stored queue here rely on
  // the same thing.
  json body = json::parse(r.body, nullptr, false);
  if (body.is_object() && body.contains(api::kError) && body[api::kError].is_string())
    return body[api::kError].get<std::string>();
  return "the server answered " + std::to_string(r.status);
}

// Whether a report that failed is worth sending again later: no answer, or the server
// could not take it now. A refusal of the report itself (400, 404) would fail again.
bool Retryable(const Net::Response& r) {
  // 401 is on the list because the next sign-in brings a new token, with which the same report may
  // pass.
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

// Hands out a shared_ptr because EnsureView and Deliver call weak_from_this and shared_from_this,
// which work just for an object that has a shared owner.
std::shared_ptr<RemoteGameServices> RemoteGameServices::Create(RemoteGameServicesConfig config, std::string* why) {
  std::optional<Net::Url> url = Net::ParseUrl(config.url, why);
  if (!url) return nullptr;
  return std::shared_ptr<RemoteGameServices>(new RemoteGameServices(std::move(config), *url));
}

// requests_ is built from url_ and config_, so both have to be declared before it in the class:
// members are initialised in the order of declaration, not in the order written here.
RemoteGameServices::RemoteGameServices(RemoteGameServicesConfig config, Net::Url url)
    : config_(std::move(config)), url_(std::move(url)), requests_(url_, config_.timeoutSeconds) {}

RemoteGameServices::~RemoteGameServices() {
  hold_.Set(false);  // an app is never left held by services that are gone
  // The view goes with its services. Should it still update before it is gone, its weak pointer
  // has expired and Update returns at once.
  if (GameObject* o = view_ ? view_->gameObject() : nullptr) Destroy(o);
  // What was asked last (a report sent as the game quits) gets a moment to go out as the
  // requests end; what does not is still in this device's queue for the next run.
}

// [SECTION] Requests and answers -------------------------------------------------------------

void RemoteGameServices::Call(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& token, Answer then, std::map<std::string, std::string> headers) {
  // Answers are handed out from the view's Update, so a view has to exist before a request is
  // started.
  EnsureView();
  Net::Request req;
  req.method = method;
  req.path = std::string(api::kPrefix) + path;
  req.body = body;
  req.headers = std::move(headers);
  // A caller's own Content-Type wins; JSON is the default for a body that is not empty.
  if (!body.empty() && !req.headers.count("Content-Type")) req.headers["Content-Type"] = "application/json";
  if (!token.empty()) req.headers["Authorization"] = "Bearer " + token;
  requests_.Start(std::move(req), [then = std::move(then)](Net::Response r) {
    if (then) then(r);
  });
}

// For results known at once. They still arrive through Deliver, so a caller gets its callback
// after its own call has returned, just as with a real request.
void RemoteGameServices::Later(std::function<void()> then) {
  EnsureView();
  later_.push_back(std::move(then));
}

void RemoteGameServices::EnsureView() {
  // With no engine running there is no view, and answers wait until somebody calls Deliver
  // directly.
  if (view_ || Engine::current() == nullptr) return;
  GameObject* o = NewObject("RemoteGameServices");
  DontDestroyOnLoad(o);
  auto* v = o->AddComponent<RemoteGameServicesView>();
  // The weak pointer keeps the view from holding the services alive; their destructor is what
  // removes the view.
  v->services = weak_from_this();
  view_ = v;
}

void RemoteGameServices::Deliver() {
  // An answer's callback may let go of these services: they last until the answers are in.
  const std::shared_ptr<RemoteGameServices> self = shared_from_this();
  requests_.Deliver();
  std::deque<std::function<void()>> ready;
  // The queue is swapped out before it is run, because a callback may call Later. What it adds
  // goes to the fresh queue and runs at the next Deliver, instead of growing the one being walked.
  ready.swap(later_);
  for (std::function<void()>& then : ready)
    if (then) then();
}

// Counts both requests without a delivered answer and callbacks that wait for the next Deliver.
int RemoteGameServices::pending() const { return requests_.pending() + static_cast<int>(later_.size()); }

// [SECTION] This device's store ------------------------------------------------------------

PrefsStore* RemoteGameServices::Device() {
  // The store is tried once. After a failure device_ stays null, so the warning is logged a single
  // time and callers go on without a store: sign-ins then last for this run, and unsent reports
  // are not kept.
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

// Sets the sign-in for this run first, then saves it if there is a store. The server's address is
// saved beside the token because Authenticate compares it before using the token again.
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

// Drops the token from memory and from the store. The player's name and the queued reports stay,
// the name for the panel's suggestion and the reports for the next sign-in.
void RemoteGameServices::SignedOut() {
  token_.clear();
  if (PrefsStore* d = Device()) {
    d->SetString(kTokenKey, "");
    d->Commit();
  }
}

// [SECTION] Sign-in ------------------------------------------------------------------------
// [SECTION] Sign-in ------------------------------------------------------------------------

namespace {
constexpr const char* kAskForName = "sign in with a name and a password first (--player NAME --password-file FILE)";
}  // namespace

// Tries the ways to sign in from least to most trouble for the player: the token kept for this
// server, then the configured name and password, then the panel if the configuration allows it.
// Calls made while one attempt runs add their callback to signInWaiters_ and share its result.
// With createAccount set the kept token is passed over, since it belongs to an account that
// already exists.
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
  // A token saved for another address is ignored, so it is not sent to a server that did not issue
  // it.
  if (PrefsStore* d = Device(); d && !config_.createAccount && d->GetString(kUrlKey) == config_.url)
    kept = d->GetString(kTokenKey);
  if (kept.empty() && config_.name.empty()) {
    // signingIn_ stays set while the panel is up. A successful SubmitSignIn or CancelSignIn ends
    // the attempt through FinishSignIn.
    if (config_.signInPanel) return ShowPanel(true);
    signInError_ = kAskForName;
    Debug::Log("game services: cannot sign in at " + config_.url + ": " + signInError_);
    Later([this] { FinishSignIn(false); });
    return;
  }
  if (kept.empty()) return SignInWithPassword(false);
  // The kept token first, then the name and password.
  Call("GET", "/me", "", kept, [this, kept](const Net::Response& me) {
    json j = json::parse(me.body, nullptr, false);
    if (me.status == 200 && j.is_object())
      return SignInDone(kept, j.value(std::string(api::kPlayerId), ""), j.value(std::string(api::kName), ""), "",
                        false);
    // A 401 says the kept token is no good, so it is marked refused and the password is tried.
    // Other failures, such as no answer or a 500, say nothing about the token: the attempt below
    // fails, but the token stays stored for the next one.
    if (me.status == 200 || me.status == 401) return SignInWithPassword(me.status == 401);
    SignInDone("", "", "", Why(me), false);
  });
}

// `refused` tells whether the server turned down the kept token. It is carried through to
// SignInDone, which erases the token in that case alone.
void RemoteGameServices::SignInWithPassword(bool refused) {
  const std::optional<std::string> creds = config_.name.empty() ? std::nullopt
                                                                : Credentials(config_.name, config_.password);
  // There are two ways to have no credentials. Without a name `why` stays empty, which SignInDone
  // takes as a cue to ask the player; text that JSON cannot carry gets a reason instead, and that
  // is reported as a failure.
  if (!creds) {
    const std::string why = config_.name.empty() ? "" : kNotText;
    Later([this, why, refused] { SignInDone("", "", "", why, refused); });
    return;
  }
  Call("POST", config_.createAccount ? "/accounts" : "/sessions", *creds, "", [this, refused](const Net::Response& r) {
    SignInAnswer(r, config_.name,
                 [this, refused](std::string token, std::string id, std::string name, std::string why) {
                   SignInDone(token, id, name, why, refused);
                 });
  });
}

// The second half of a sign-in, shared by the configured one and the panel's. A failure reaches
// `then` as an empty token with a reason. On success one more request asks for the name; if that
// one fails the sign-in still counts, with the name as it was typed.
void RemoteGameServices::SignInAnswer(
    const Net::Response& r, const std::string& name,
    std::function<void(std::string token, std::string id, std::string name, std::string why)> then) {
  json j = json::parse(r.body, nullptr, false);
  if ((r.status != 200 && r.status != 201) || !j.is_object()) return then("", "", "", Why(r));
  const std::string token = j.value(std::string(api::kToken), ""), id = j.value(std::string(api::kPlayerId), "");
  // The name as the server keeps it (trimmed, its form).
  Call("GET", "/me", "", token, [token, id, name, then](const Net::Response& me) {
    json m = json::parse(me.body, nullptr, false);
    then(token, id, me.status == 200 && m.is_object() ? m.value(std::string(api::kName), name) : name, "");
  });
}

void RemoteGameServices::SignInDone(const std::string& token, const std::string& id, const std::string& name,
                                    const std::string& why, bool refused) {
  // The refused token has to go before SignedIn runs below; in the other order this would wipe the
  // new one.
  if (refused) SignedOut();
  // No token and no reason means there was nothing left to try, so the panel takes over and
  // signingIn_ stays set. With a reason the attempt ends as failed.
  if (token.empty() && why.empty() && config_.signInPanel) return ShowPanel(true);  // the kept token is spent
  if (token.empty()) {
    signInError_ = why.empty() ? kAskForName : why;
    Debug::Log("game services: cannot sign in at " + config_.url + ": " + signInError_);
    FinishSignIn(false);
    return;
  }
  SignedIn(token, id, name);
  Debug::Log("game services: signed in at " + config_.url + " as " + Debug::Quote(name));
  FinishSignIn(true);
  // Needs the token that SignedIn has just set; without one the flush returns at once.
  FlushQueue();
}

// The flag is cleared and the list emptied before the callbacks run, so a callback may call
// Authenticate again and start a new attempt without being added to the list being walked.
void RemoteGameServices::FinishSignIn(bool ok) {
  signingIn_ = false;
  std::vector<games::SignInCallback> waiters;
  waiters.swap(signInWaiters_);
  for (auto& cb : waiters) cb(ok);
}

// Opens or closes the panel and puts its state back to idle. hold_ follows the panel, so the game
// stands still while it is up, and the view's Update uses the same hold to decide whether the back
// key is the panel's to take.
void RemoteGameServices::ShowPanel(bool show) {
  screen_ = show ? RemoteServicesScreen::SignIn : RemoteServicesScreen::None;
  if (show) signInError_.clear();
  submitting_ = false;
  Changed();
  hold_.Set(show);
  // The panel may open before a request has been made, so there may be no view yet to draw it.
  EnsureView();
}

std::string RemoteGameServices::SuggestedName() {
  PrefsStore* d = Device();
  return d != nullptr ? d->GetString(kPlayerNameKey, "") : std::string();
}

// True means that an answer will follow, not that the player is signed in. False means the panel
// is not up or an earlier try is still waiting for its answer.
bool RemoteGameServices::SubmitSignIn(const std::string& name, const std::string& password, bool createAccount) {
  if (screen_ != RemoteServicesScreen::SignIn || submitting_) return false;
  submitting_ = true;
  signInError_.clear();
  Changed();
  const int attempt = ++attempt_;
  // The panel's answer: its error line, or the panel closes signed in.
  auto answered = [this, attempt](std::string token, std::string id, std::string kept, std::string why) {
    // Each try remembers its own number. If try 1 is out and the player cancels, attempt_ becomes
    // 2, so the late answer to try 1 changes nothing, even if the panel has been opened again
    // since.
    if (attempt != attempt_ || screen_ != RemoteServicesScreen::SignIn) return;  // cancelled meanwhile
    submitting_ = false;
    // A refusal leaves the panel up with its error line and does not call FinishSignIn: the
    // callers of Authenticate go on waiting while the player tries again.
    if (token.empty()) {
      signInError_ = why;
      Changed();
      Debug::Log("game services: the sign-in at " + config_.url + " was refused: " + why);
      return;
    }
    // The token is set before the waiters are told, so a callback can make signed-in calls
    // straight away. The panel is closed before that too, which lets the callback open another
    // screen.
    SignedIn(token, id, kept);
    ShowPanel(false);
    Debug::Log("game services: signed in at " + config_.url + " as " + Debug::Quote(kept));
    FinishSignIn(true);
    FlushQueue();
  };
  const std::optional<std::string> creds = Credentials(name, password);
  if (!creds) {
    Later([answered] { answered("", "", "", kNotText); });
    return true;
  }
  Call("POST", createAccount ? "/accounts" : "/sessions", *creds, "", [this, name, answered](const Net::Response& r) {
    // The technical error goes to the log, and the player reads plain words instead.
    if (r.status == 0) {
      Debug::Log("game services: " + r.error);
      return answered("", "", "", "cannot reach the server");
    }
    SignInAnswer(r, name, answered);
  });
  return true;
}

void RemoteGameServices::CancelSignIn() {
  if (screen_ != RemoteServicesScreen::SignIn) return;
  ++attempt_;  // an answer still on its way is dropped
  ShowPanel(false);
  signInError_ = "the sign-in was cancelled";
  // The waiters hear of it at the next Deliver. signingIn_ stays set until then, so an
  // Authenticate called in between joins this attempt and gets the same false.
  Later([this] { FinishSignIn(false); });
}

// [SECTION] Achievements and scores, with the queue for later --------------------------------

int RemoteGameServices::queuedReports() const {
  // Reads device_ directly, so asking for the count does not open the store; the answer is 0 until
  // something else has opened it.
  if (!device_) return 0;
  json q = json::parse(device_->GetString(kQueueKey, "[]"), nullptr, false);
  return q.is_array() ? static_cast<int>(q.size()) : 0;
}

// Keeps a report in the store for a later flush. Without a store the report is dropped.
void RemoteGameServices::Queue(const std::string& kind, const std::string& id, int64_t value) {
  PrefsStore* d = Device();
  if (d == nullptr) return;
  json q = json::parse(d->GetString(kQueueKey, "[]"), nullptr, false);
  if (!q.is_array()) q = json::array();
  // One entry per achievement or board is enough: the server keeps the best anyway.
  for (json& e : q) {
    if (e.value("kind", "") == kind && e.value("id", "") == id) {
      // For an achievement the higher progress wins: 40 and then 25 stays 40. For a score "value"
      // holds the latest and "values" collects them all: 900 and then 750 gives 750 and [900,
      // 750], because which one is better depends on the board.
      e["value"] = kind == "score" ? value : std::max<int64_t>(e.value("value", int64_t{0}), value);
      if (kind == "score") e["values"].push_back(value);
      d->SetString(kQueueKey, q.dump());
      d->Commit();
      return;
    }
  }
  // A full queue turns away new ids, while reports for ids already in it are still merged above.
  if (q.size() >= kMaxQueued) return;
  json e = {{"kind", kind}, {"id", id}, {"value", value}};
  if (kind == "score") e["values"] = json::array({value});
  q.push_back(e);
  d->SetString(kQueueKey, q.dump());
  d->Commit();
}

// Sends the queued reports, one request for an achievement and one for each score kept. It needs a
// store and a token, and flushing_ stops a second flush from sending the same entries while the
// first still waits for answers.
void RemoteGameServices::FlushQueue() {
  PrefsStore* d = Device();
  if (d == nullptr || token_.empty() || flushing_) return;
  json q = json::parse(d->GetString(kQueueKey, "[]"), nullptr, false);
  if (!q.is_array() || q.empty()) return;
  flushing_ = true;
  struct Flush {
    json left = json::array();  // what must wait for another time
    int waiting = 0;
  };
  auto flush = std::make_shared<Flush>();
  auto finished = [this, flush] {
    // The last request to finish does the work below. With two achievements `waiting` rises from
    // the hold's 1 to 3; each answer takes one off, and so does the deferred call at the end.
    if (--flush->waiting > 0) return;
    flushing_ = false;
    if (PrefsStore* d = Device()) {
      // What was queued meanwhile stays queued too.
      json now = json::parse(d->GetString(kQueueKey, "[]"), nullptr, false);
      json keep = flush->left;
      if (now.is_array())
        for (const json& e : now)
          if (std::find(keep.begin(), keep.end(), e) == keep.end()) keep.push_back(e);
      d->SetString(kQueueKey, keep.dump());
      d->Commit();
    }
  };
  // An entry stays for later when any of its requests may go through another time.
  auto sent = [flush, finished](const json& e) {
    return [flush, finished, e](const Net::Response& r) {
      // Several scores of one entry can fail, so the entry is looked up first and added to `left`
      // once.
      if (Retryable(r) && std::find(flush->left.begin(), flush->left.end(), e) == flush->left.end())
        flush->left.push_back(e);
      finished();
    };
  };
  ++flush->waiting;  // held until every request is out
  for (const json& e : q) {
    const std::string kind = e.value("kind", ""), id = e.value("id", "");
    if (kind == "achievement") {
      ++flush->waiting;
      Call("POST", "/achievements/" + id, json{{api::kProgress, e.value("value", 0)}}.dump(), token_, sent(e));
    } else if (kind == "score") {
      // Every score kept: the board keeps the best by its own order (lowest or highest).
      for (const json& v : e.value("values", json::array({e.value("value", 0)}))) {
        // Each score counts as a request of its own. An entry without "values" sends its single
        // "value".
        ++flush->waiting;
        Call("POST", "/leaderboards/" + id + "/scores", json{{api::kScore, v}}.dump(), token_, sent(e));
      }
    }
  }
  // Takes the hold off. It also finishes a flush in which no request went out, for example when
  // the entries' kinds are not known here.
  Later(finished);
}

void RemoteGameServices::ReportProgress(const std::string& achievementId, double progress,
                                        games::ReportCallback onDone) {
  // The fraction is dropped, so 99.9 is sent as 99 and rounding cannot unlock an achievement
  // early. ProgressState counts back from such whole percents.
  const int64_t p = std::clamp<int64_t>(static_cast<int64_t>(progress), 0, 100);
  if (token_.empty()) {
    Queue("achievement", achievementId, p);
    // False means the server has not taken the report. It may still be queued and go out after a
    // later sign-in.
    if (onDone) Later([onDone] { onDone(false); });
    return;
  }
  Call("POST", "/achievements/" + achievementId, json{{api::kProgress, p}}.dump(), token_,
       [this, achievementId, p, onDone](const Net::Response& r) {
         // A report the server refused for good, with a 404 for example, is dropped instead of
         // queued.
         if (r.status != 200 && Retryable(r)) Queue("achievement", achievementId, p);
         if (onDone) onDone(r.status == 200);
       });
}

void RemoteGameServices::ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone) {
  if (token_.empty()) {
    Queue("score", leaderboardId, score);
    if (onDone) Later([onDone] { onDone(false); });
    return;
  }
  Call("POST", "/leaderboards/" + leaderboardId + "/scores", json{{api::kScore, score}}.dump(), token_,
       [this, leaderboardId, score, onDone](const Net::Response& r) {
         // Queued under the same rule as progress. The score is sent as it is, with no check here
         // against earlier ones.
         if (r.status != 200 && Retryable(r)) Queue("score", leaderboardId, score);
         if (onDone) onDone(r.status == 200);
       });
}

// [SECTION] The screens -----------------------------------------------------------------------

namespace {
constexpr const char* kLoading = "Loading...";
}  // namespace

// Does nothing unless the player is signed in and the sign-in panel is down. The screen opens at
// once with a loading note, and the answer later replaces it with rows or a reason.
void RemoteGameServices::ShowAchievementsUI() {
  if (!IsAuthenticated() || screen_ == RemoteServicesScreen::SignIn) return;
  screen_ = RemoteServicesScreen::Achievements;
  achievementRows_.clear();
  achievementsNote_ = kLoading;
  Changed();
  // The number ties the answer to this opening of the screen; opening a list screen again or
  // closing it raises fetch_ and makes the answer stale.
  const int fetch = ++fetch_;
  Call("GET", "/achievements", "", token_, [this, fetch](const Net::Response& r) {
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
    // Done before the check for a stale answer: a refused token is spent even if the player has
    // closed the screen meanwhile.
    if (r.status == 401) SignedOut();
    if (fetch != fetch_ || screen_ != RemoteServicesScreen::Achievements) return;
    achievementsNote_ = why;
    // The catalogue decides which rows appear and in what order. An achievement the server does
    // not mention shows as not started, and an id the catalogue lacks is not shown.
    for (const ServicesAchievementInfo& info : config_.catalogue.achievements) {
      if (!why.empty()) break;
      const auto it = progress.find(info.id);
      const int64_t p = it == progress.end() ? 0 : it->second;
      achievementRows_.push_back(ServicesSheets::RowOf(info, static_cast<double>(p), "Unlocked"));
    }
    Changed();
  });
}

namespace {
// A row as the server sends it, with the score still a number; FormatBoardScore turns it into
// words when the sheet's row is made.
struct BoardRow {
  int rank = 0;
  std::string name;
  int64_t score = 0;
};

// The rows of a board's answer, or why none (`status` keeps a failure's code).
std::vector<BoardRow> BoardRows(const Net::Response& r, std::string& why, int& status) {
  std::vector<BoardRow> out;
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
}
}  // namespace

void RemoteGameServices::ShowLeaderboardUI() {
  if (!IsAuthenticated() || screen_ == RemoteServicesScreen::SignIn) return;
  screen_ = RemoteServicesScreen::Leaderboards;
  boards_.clear();
  // The titles come from the catalogue, so each board is visible with its loading note before an
  // answer is in.
  for (const ServicesLeaderboardInfo& info : config_.catalogue.leaderboards)
    boards_.push_back({info.title, {}, kLoading});
  Changed();
  const int fetch = ++fetch_;
  // Each board's first rows, then the player's own row wherever it is; the screen fills in
  // when every board has its answers.
  struct Fill {
    std::vector<ServicesSheets::Board> boards;
    int waiting = 0;
    int status = 200;
  };
  auto fill = std::make_shared<Fill>();
  for (const ServicesLeaderboardInfo& info : config_.catalogue.leaderboards)
    fill->boards.emplace_back().title = info.title;
  // Each board takes off exactly one, after its first answer if that failed and otherwise after
  // its second. With three boards the count starts at 4, the extra one being released by the Later
  // call at the end.
  fill->waiting = static_cast<int>(boards_.size()) + 1;  // held until every request is out
  auto finished = [this, fetch, fill] {
    if (--fill->waiting > 0) return;
    if (fill->status == 401) SignedOut();
    if (fetch != fetch_ || screen_ != RemoteServicesScreen::Leaderboards) return;
    // The boards are replaced in one go, so the screen does not show some filled and others still
    // loading.
    boards_ = fill->boards;
    Changed();
  };
  const std::vector<ServicesLeaderboardInfo>& infos = config_.catalogue.leaderboards;
  for (size_t i = 0; i < infos.size(); ++i) {
    const ServicesLeaderboardInfo info = infos[i];
    const std::string base = "/leaderboards/" + info.id;
    // The token is captured for the second request, so both go out as the same player even if
    // token_ is cleared between the answers.
    Call("GET", base + "?limit=" + std::to_string(ServicesSheets::kShownRows), "", token_,
         [this, fill, finished, i, info, base, token = token_](const Net::Response& r) {
           std::string why;
           std::vector<BoardRow> top = BoardRows(r, why, fill->status);
           if (!why.empty()) {
             fill->boards[i].note = why;
             return finished();
           }
           Call("GET", base + "?around=me&limit=1", "", token, [fill, finished, i, info, top](const Net::Response& r) {
             std::string why;
             std::vector<BoardRow> own = BoardRows(r, why, fill->status);
             ServicesSheets::Board& board = fill->boards[i];
             if (!why.empty()) {
               board.note = why;
               return finished();
             }
             bool listed = false;
             for (const BoardRow& row : top) {
               // The rows read here hold no player id, so the player's own row is recognised by
               // its name.
               const bool mine = !own.empty() && row.name == own[0].name;
               listed = listed || mine;
               board.rows.push_back({row.rank, row.name, FormatBoardScore(info, row.score), mine});
             }
             // A player ranked 12th is not among the first seven rows and is added as the eighth.
             // FillLeaderboards draws it there because it is marked as own.
             if (!own.empty() && !listed)
               board.rows.push_back({own[0].rank, own[0].name, FormatBoardScore(info, own[0].score), true});
             finished();
           });
         });
  }
  Later(finished);
}

// Returns whether there was something to close. The sign-in panel goes through CancelSignIn, so
// that the callers waiting for a sign-in get their answer.
bool RemoteGameServices::CloseScreen() {
  switch (screen_) {
    case RemoteServicesScreen::None: return false;
    case RemoteServicesScreen::SignIn: CancelSignIn(); return true;
    case RemoteServicesScreen::Achievements:
    case RemoteServicesScreen::Leaderboards: break;
  }
  screen_ = RemoteServicesScreen::None;
  // Makes any answer still on its way stale, so it cannot fill a screen opened later.
  ++fetch_;
  Changed();
  return true;
}

// [SECTION] Saved games --------------------------------------------------------------------

bool RemoteGameServices::RefuseSavedGame(const games::SavedGame& game, const games::SavedGameCallback& then) {
  // True means the callback is already lined up with its refusal, and the caller has to return
  // without using it again.
  if (token_.empty()) {
    Later([game, then] { then(Result(game, games::SavedGameStatus::NotSignedIn, "nobody is signed in")); });
    return true;
  }
  if (!api::ValidSaveName(game.name)) {
    Later([game, then] { then(Result(game, games::SavedGameStatus::BadName, "not a saved game's name")); });
    return true;
  }
  return false;
}

void RemoteGameServices::ReadSave(const games::SavedGame& game,
                                  std::function<void(games::SavedGameResult, std::string etag)> then) {
  // A missing save is a success with isNew set, not a failure. The etag is passed on for a 200
  // alone; MergeSavedGame's write reads an empty one as "no save is there yet".
  Call("GET", "/saves/" + game.name, "", token_, [game, then](const Net::Response& r) {
    games::SavedGameResult out = Result(game, games::SavedGameStatus::Success);
    if (r.status == 200) {
      out.game.isNew = false;
      out.data = r.body;
    } else if (r.status == 404) {
      out.game.isNew = true;
    } else {
      out = Result(game, games::SavedGameStatus::Failed, Why(r));
    }
    then(std::move(out), r.status == 200 ? r.Header("etag") : std::string());
  });
}

void RemoteGameServices::OpenSavedGame(const std::string& name, games::SavedGameCallback onOpened) {
  const games::SavedGame game{name, playerId_, true};
  if (RefuseSavedGame(game, onOpened)) return;
  // Opening fetches the whole save to learn whether it exists, then passes on the status and isNew
  // without the data.
  ReadSave(game, [onOpened](games::SavedGameResult r, std::string) {
    r.data.clear();  // opened, not read
    onOpened(r);
  });
}

void RemoteGameServices::ReadSavedGame(const games::SavedGame& game, games::SavedGameCallback onRead) {
  if (RefuseSavedGame(game, onRead)) return;
  ReadSave(game, [onRead](games::SavedGameResult r, std::string) { onRead(r); });
}

// The merge step hands back a copy of the data each time it is called, so a retry after a conflict
// writes the same text.
void RemoteGameServices::WriteSavedGame(const games::SavedGame& game, std::string data,
                                        games::SavedGameCallback onWritten) {
  // A plain write replaces whatever is there: a merge that takes nothing from it.
  MergeSavedGame(
      game, [data = std::move(data)](const games::SavedGameResult&) { return data; }, std::move(onWritten));
}

void RemoteGameServices::MergeSavedGame(const games::SavedGame& game, games::SavedGameMerge merge,
                                        games::SavedGameCallback onWritten) {
  if (RefuseSavedGame(game, onWritten)) return;
  // Read, merge and write with If-Match, again on 412: the one merge-and-retry routine.
  games::AsyncConditionalSavedGame remote;
  remote.read = [this, game](games::AsyncConditionalSavedGame::ReadDone done) {
    ReadSave(game, [done](games::SavedGameResult r, std::string etag) { done(std::move(r), std::move(etag)); });
  };
  // The token is taken when the merge begins, so the write goes out as the player who asked for
  // it, even if the sign-in changes while the save is being read.
  remote.write = [this, game, token = token_](const std::string& data, const std::string& version,
                                              games::AsyncConditionalSavedGame::WriteDone done) {
    // Checked on the merged text, which can be larger than either side, and before a request is
    // made.
    if (data.size() > api::kMaxSaveBytes)
      return done(games::SavedGameStatus::TooLarge, "the saved game would be larger than 1 MB");
    std::map<std::string, std::string> h;
    // Both headers make the write conditional. With no version, the save may be created but not
    // replaced; with one, it is replaced just while the server still holds that version. A 412 in
    // either case means somebody wrote in between, and is reported as Changed so that the merge
    // runs again on the new data.
    if (version.empty()) {
      h["If-None-Match"] = "*";
    } else {
      h["If-Match"] = version;
    }
    // Call fills in this type for bodies that are not empty; setting it here covers an empty save
    // as well.
    h["Content-Type"] = "application/json";
    Call(
        "PUT", "/saves/" + game.name, data, token,
        [done](const Net::Response& r) {
          if (r.status == 200 || r.status == 201) return done(games::SavedGameStatus::Success, "");
          if (r.status == 412) return done(games::SavedGameStatus::Changed, "");
          done(games::SavedGameStatus::Failed, Why(r));
        },
        h);
  };
  games::MergeAndRetry(game, std::move(remote), std::move(merge), std::move(onWritten));
}

// [SECTION] The view -----------------------------------------------------------------------

namespace {
namespace Sheets = ServicesSheets;

// A reason as the panel says it: a sentence.
std::string Sentence(std::string words) {
  // Changes a first letter from a to z and leaves the rest alone: "cannot reach the server"
  // becomes "Cannot reach the server".
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words;
}
}  // namespace

// Builds all the screens once, hidden, and Sync later shows the right one. The buttons look up
// `services` when they are pressed, not now, because EnsureView sets it after AddComponent has
// returned.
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
  // Holding the shared pointer for the whole update keeps the services alive through callbacks
  // that let go of them. Input is handled first, then answers are delivered and then the screens
  // are synced, so an answer shows in the same update that delivers it.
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
    // The button is switched off while a sign-in is being sent, so this keeps Return from sending
    // a second one.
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

// Brings the screens in line with the services' state. It returns early while the screen and the
// revision are unchanged, because filling a list destroys its rows and builds them again.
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
    // Set on opening alone. A refused sign-in also leads here, and must not overwrite the name the
    // player has typed.
    if (opened && nameField) nameField->SetText(s.SuggestedName());
    // The old error is blank while a new try is on its way, and both buttons are off until its
    // answer is in.
    if (signInError) signInError->text = s.submitting() ? std::string() : Sentence(s.signInError());
    for (Button* b : {signInButton.get(), createButton.get()})
      if (b != nullptr) b->interactable = !s.submitting();
  }
  if (now == RemoteServicesScreen::Achievements && achievementList) {
    const auto& rows = s.achievementRows();
    const int unlocked = Sheets::FillAchievements(achievementList.get(), rows);
    // No rows means loading, a failure or an empty catalogue; the note gives the reason, if there
    // is one, and the summary stays blank.
    if (rows.empty()) Sheets::Note(achievementList.get(), "Note", 380, Sentence(s.achievementsNote()));
    if (achievementSummary)
      achievementSummary->text = rows.empty()
                                     ? std::string()
                                     : std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked";
  }
  if (now == RemoteServicesScreen::Leaderboards && leaderboardList) {
    // Works on a copy, so capitalising the notes does not touch the services' own boards.
    std::vector<Sheets::Board> boards = s.boards();
    for (Sheets::Board& b : boards) b.note = Sentence(b.note);
    Sheets::FillLeaderboards(leaderboardList.get(), boards);
  }
  // Noted after drawing; the next update compares against these two.
  shown_ = now;
  shownRevision_ = s.revision();
}
