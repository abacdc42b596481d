/*
 * Serves the game-services HTTP API on a cpp-httplib server: accounts, sessions, saved games,
 * achievements and leaderboards. InstallApi builds one Api and registers its routes. A request
 * passes through Guard, which turns store failures into 503, and for signed-in calls through
 * Authed, which turns the bearer token into a player id before the handler runs. Handlers check
 * their input, answer through Answer or Fail, and leave all lasting state to the Store. A helper
 * that returns none or false has already written the error answer, so its caller just returns.
 */
#include "server/api.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "sdk/player_name.h"
#include "sdk/services_api.h"
#include "server/connections.h"
#include "services/gpgs_ids.h"

namespace server {
namespace {
using nlohmann::json;
namespace api = ServicesApi;

// [SECTION] Answers ------------------------------------------------------------------

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& words) {
  Answer(res, status, json{{api::kError, words}});
}

// The body as a JSON object, or none after answering 400.
std::optional<json> Body(const httplib::Request& req, httplib::Response& res) {
  // With exceptions switched off by the last argument, bad JSON comes back as a discarded value
  // instead of throwing. Valid JSON that is not an object, such as [1], is refused as well,
  // because the callers look members up by name.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Fail(res, 400, "the request is not a JSON object");
    return std::nullopt;
  }
  return body;
}

// A text member of `body`, or none.
std::optional<std::string> Text(const json& body, std::string_view member) {
  auto it = body.find(member);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<int64_t> Integer(const json& body, std::string_view member) {
  auto it = body.find(member);
  // Only numbers written as integers count: 100 passes, 100.0 and "100" do not. An unsigned value
  // too large for int64_t turns negative in the conversion below, and both callers refuse negative
  // values.
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

// [SECTION] The boards and achievements the game has ----------------------------------

std::optional<Order> BoardOrder(const std::string& id) {
  // The sort order doubles as the list of boards that exist: none means the id is unknown, and the
  // callers answer 404. Time mode ranks the smallest value first, max level the largest.
  if (id == GPGSIds::leaderboard_time_mode) return Order::LowestFirst;
  if (id == GPGSIds::leaderboard_max_level) return Order::HighestFirst;
  return std::nullopt;
}

bool KnownAchievement(const std::string& id) {
  const auto& all = GPGSIds::achievements;
  return std::find(all.begin(), all.end(), id) != all.end();
}

// The quotes are part of an HTTP entity tag: version 7 is sent as "7" with its quotes, and
// MatchedVersion takes them off again when the client sends the tag back.
std::string ETag(int64_t version) { return "\"" + std::to_string(version) + "\""; }

// The version an If-Match names: "\"N\"" (or W/"N", or N); none for anything else.
std::optional<int64_t> MatchedVersion(std::string tag) {
  // W/"7" loses its prefix here and its quotes on the next line, leaving 7.
  if (tag.rfind("W/", 0) == 0) tag.erase(0, 2);
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') tag = tag.substr(1, tag.size() - 2);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), v);
  // The whole text must be one positive number. 7x stops before the end, a lone quote or an empty
  // tag does not parse, and * is no number, so each of these gives none.
  if (ec != std::errc() || p != tag.data() + tag.size() || v <= 0) return std::nullopt;
  return v;
}

json RowsJson(const std::vector<ScoreRow>& rows) {
  json out = json::array();
  for (const ScoreRow& r : rows) out.push_back({{api::kRank, r.rank}, {api::kName, r.name}, {api::kScore, r.score}});
  return out;
}

// [SECTION] The API ------------------------------------------------------------------

class Api {
 public:
  // Store and hasher are kept by reference and must outlive the server's routes; the limits,
  // proxies and clock are the Api's own.
  Api(Store& store, PasswordHasher& hasher, ApiLimits limits, std::vector<Cidr> proxies, std::function<int64_t()> now)
      : store_(store), hasher_(hasher), limits_(limits), proxies_(std::move(proxies)), now_(std::move(now)) {}

  // The patterns capture one path segment, without a slash, which handlers read as req.matches[1].
  // That also keeps /leaderboards/{id} from taking in /leaderboards/{id}/scores. The lambdas hold
  // a plain this, so the Api has to live as long as the routes do.
  void Install(httplib::Server& http) {
    const std::string v1(api::kPrefix);
    http.Get(v1 + "/health", Guard([](const httplib::Request&, httplib::Response& res) {
               Answer(res, 200, json{{"ok", true}});
             }));
    http.Post(v1 + "/accounts", Guard([this](const auto& req, auto& res) { CreateAccount(req, res); }));
    http.Post(v1 + "/sessions", Guard([this](const auto& req, auto& res) { SignIn(req, res); }));
    http.Delete(v1 + "/sessions", Authed([this](int64_t, const std::string& hash, const auto&, auto& res) {
                  store_.DeleteSession(hash);
                  res.status = 204;
                }));
    http.Get(v1 + "/me", Authed([this](int64_t player, const std::string&, const auto&, auto& res) {
               std::optional<Account> a = store_.AccountById(player);
               // The session was valid a moment ago, but the account can be gone by the time it is
               // looked up.
               if (!a) return Fail(res, 401, "sign in again");
               Answer(res, 200, json{{api::kPlayerId, std::to_string(a->id)}, {api::kName, a->name}});
             }));
    http.Post(v1 + "/me/password", Authed([this](int64_t player, const std::string& hash, const auto& req, auto& res) {
                ChangePassword(player, hash, req, res);
              }));
    http.Delete(v1 + "/me", Authed([this](int64_t player, const std::string&, const auto& req, auto& res) {
                  DeleteAccount(player, req, res);
                }));
    http.Get(v1 + R"(/saves/([^/]+))", Authed([this](int64_t player, const std::string&, const auto& req, auto& res) {
               GetSave(player, req, res);
             }));
    http.Put(v1 + R"(/saves/([^/]+))", Authed([this](int64_t player, const std::string&, const auto& req, auto& res) {
               PutSave(player, req, res);
             }));
    http.Get(v1 + "/achievements", Authed([this](int64_t player, const std::string&, const auto&, auto& res) {
               json list = json::array();
               for (const auto& [id, progress] : store_.Achievements(player))
                 list.push_back({{api::kId, id}, {api::kProgress, progress}});
               Answer(res, 200, json{{api::kAchievements, list}});
             }));
    http.Post(v1 + R"(/achievements/([^/]+))", Authed([this](int64_t player, const std::string&, const auto& req,
                                                             auto& res) { ReportAchievement(player, req, res); }));
    http.Post(v1 + R"(/leaderboards/([^/]+)/scores)", Authed([this](int64_t player, const std::string&, const auto& req,
                                                                    auto& res) { ReportScore(player, req, res); }));
    http.Get(v1 + R"(/leaderboards/([^/]+))", Authed([this](int64_t player, const std::string&, const auto& req,
                                                            auto& res) { Leaderboard(player, req, res); }));
  }

 private:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  using AuthedHandler =
      std::function<void(int64_t player, const std::string& tokenHash, const httplib::Request&, httplib::Response&)>;

  // A handler whose store failures answer 503 rather than escaping into the server.
  static Handler Guard(Handler h) {
    // Only StoreUnavailable is caught; other exceptions go on to the HTTP library. Fail replaces
    // any status and body the handler had set before the throw.
    return [h = std::move(h)](const httplib::Request& req, httplib::Response& res) {
      RequestRead();
      try {
        h(req, res);
      } catch (const StoreUnavailable&) {
        Fail(res, 503, "the service is unavailable; try again shortly");
        res.set_header("Retry-After", "5");
      }
    };
  }

  // A handler for a signed-in player: 401 without a token that works.
  Handler Authed(AuthedHandler h) {
    // Wrapping in Guard here puts the session lookup under the same 503 handling as the handler
    // itself, so the routes must not wrap an Authed handler again.
    return Guard([this, h = std::move(h)](const httplib::Request& req, httplib::Response& res) {
      const std::string header = req.get_header_value("Authorization");
      constexpr std::string_view kBearer = "Bearer ";
      // The scheme must match exactly, with its one space, and at least one character must follow;
      // the size test comes first so that substr below has a token to take.
      if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0)
        return Fail(res, 401, "sign in first");
      // The store knows sessions by the hash of the token. The handlers get that hash too, so that
      // they can end this session or spare it without seeing the token.
      const std::string hash = TokenHash(header.substr(kBearer.size()));
      std::optional<int64_t> player = store_.SessionPlayer(hash, now_(), limits_.sessionIdleSeconds,
                                                           limits_.sessionTouchSeconds);
      if (!player) return Fail(res, 401, "sign in again");
      h(*player, hash, req, res);
    });
  }

  // The client's address: the connection's, or the proxy's word for it when the connection
  // comes from a trusted proxy (the last address it added).
  std::string ClientAddress(const httplib::Request& req) const {
    const std::string& peer = req.remote_addr;
    const bool trusted = std::any_of(proxies_.begin(), proxies_.end(), [&](const Cidr& c) { return InCidr(c, peer); });
    // The header counts only when the connection itself comes from a listed proxy; otherwise a
    // client could choose the address its failed sign-ins are counted under.
    if (!trusted || !req.has_header("X-Forwarded-For")) return peer;
    std::string xff = req.get_header_value("X-Forwarded-For");
    const size_t comma = xff.rfind(',');
    // A proxy appends the address it saw, so for "a, b" the answer is b. Earlier entries may have
    // come with the client's own request.
    std::string last = comma == std::string::npos ? xff : xff.substr(comma + 1);
    last.erase(0, last.find_first_not_of(' '));
    // For an entry of spaces alone the erase above has already emptied the text; the search then
    // gives npos, which wraps to 0 here, and the peer address is used.
    last.erase(last.find_last_not_of(' ') + 1);
    return last.empty() ? peer : last;
  }

  // Name and password of a sign-in or a new account; none after answering 400.
  struct Credentials {
    PlayerName name;
    std::string password;
  };
  std::optional<Credentials> ReadCredentials(const httplib::Request& req, httplib::Response& res, bool newAccount) {
    std::optional<json> body = Body(req, res);
    if (!body) return std::nullopt;
    std::optional<std::string> name = Text(*body, api::kName);
    std::optional<std::string> password = Text(*body, api::kPassword);
    if (!name || !password) {
      Fail(res, 400, "a name and a password are needed");
      return std::nullopt;
    }
    std::string why;
    std::optional<PlayerName> parsed = ParsePlayerName(*name, &why);
    if (!parsed) {
      // A sign-in with a name that cannot exist fails like any wrong name.
      if (newAccount) {
        Fail(res, 400, why);
      } else {
        Fail(res, 401, "wrong name or password");
      }
      return std::nullopt;
    }
    // The length rule applies to new accounts only. At sign-in a password of the wrong length goes
    // on to the hasher and is treated like any other wrong one.
    if (newAccount && !GoodPassword(*password, res)) return std::nullopt;
    return Credentials{std::move(*parsed), std::move(*password)};
  }

  static bool GoodPassword(const std::string& password, httplib::Response& res) {
    // Both ends are included, and size counts bytes: 8 and 256 pass, 7 and 257 do not.
    if (password.size() < api::kMinPasswordBytes || password.size() > api::kMaxPasswordBytes) {
      Fail(res, 400, "a password has 8 to 256 characters");
      return false;
    }
    return true;
  }

  // The answer when the hasher gives no result. It is kept apart from a wrong password, so no
  // failure is counted for it.
  void Busy(httplib::Response& res) {
    Fail(res, 503, "the service is busy; try again shortly");
    res.set_header("Retry-After", "2");
  }

  void Signed(httplib::Response& res, int status, int64_t player) {
    // The token itself leaves only in this answer, and the store gets its hash. The session is
    // stored before the answer is written, so a store failure cannot hand out a token that has no
    // session.
    const std::string token = NewToken();
    store_.AddSession(TokenHash(token), player, now_());
    Answer(res, status, json{{api::kPlayerId, std::to_string(player)}, {api::kToken, token}});
  }

  void CreateAccount(const httplib::Request& req, httplib::Response& res) {
    std::optional<Credentials> c = ReadCredentials(req, res, true);
    if (!c) return;
    // An early look that spares the hashing when the name is already taken. It does not settle the
    // matter: another request may take the name while this one hashes, and then CreateAccount
    // returns none and the same 409 is given.
    if (store_.FindAccount(c->name.key)) return Fail(res, 409, "that name is taken");
    std::optional<std::string> hash = hasher_.Hash(c->password);
    if (!hash) return Busy(res);
    std::optional<int64_t> id = store_.CreateAccount(c->name.display, c->name.key, *hash);
    if (!id) return Fail(res, 409, "that name is taken");
    Signed(res, 201, *id);
  }

  void SignIn(const httplib::Request& req, httplib::Response& res) {
    // The prefixes keep names and addresses apart, since both kinds of failure are counted through
    // the same store calls.
    const std::string address = "addr:" + ClientAddress(req);
    const int64_t now = now_(), since = now - limits_.failureWindowSeconds;
    std::optional<Credentials> c = ReadCredentials(req, res, false);
    if (!c) {
      // A name that cannot exist was answered 401 and counts against the address; there is no
      // valid name key to count it under. A malformed request, answered 400, is not counted.
      if (res.status == 401) store_.AddFailure(address, now);
      return;
    }
    const std::string name = "name:" + c->name.key;
    // Checked before the hasher is asked, so a blocked sign-in costs no hashing and adds no
    // failure of its own. Reaching the limit is enough: with failuresPerName at 5, five failures
    // in the window block the sixth try, even with the right password.
    if (store_.CountFailures(name, since) >= limits_.failuresPerName ||
        store_.CountFailures(address, since) >= limits_.failuresPerAddress) {
      Fail(res, 429, "too many failed sign-ins; wait a while");
      res.set_header("Retry-After", std::to_string(limits_.failureWindowSeconds));
      return;
    }
    std::optional<Account> account = store_.FindAccount(c->name.key);
    // An unknown name goes through the hasher as well, with an empty hash, and a failure there
    // gets the same words and the same counting as a wrong password.
    std::optional<bool> ok = hasher_.Verify(account ? account->passwordHash : std::string(), c->password);
    if (!ok) return Busy(res);
    if (!*ok) {
      store_.AddFailure(name, now);
      store_.AddFailure(address, now);
      return Fail(res, 401, "wrong name or password");
    }
    // Only the name's failures are forgotten. Those of the address stay until they fall out of the
    // window, so signing in to one account does not reset the count for tries at others.
    store_.ClearFailures(name);
    Signed(res, 200, account->id);
  }

  // The player's password checked again (a change, a deletion); false after answering.
  bool PasswordAgain(int64_t player, const std::string& password, httplib::Response& res) {
    std::optional<Account> a = store_.AccountById(player);
    if (!a) {
      Fail(res, 401, "sign in again");
      return false;
    }
    std::optional<bool> ok = hasher_.Verify(a->passwordHash, password);
    if (!ok) {
      Busy(res);
      return false;
    }
    if (!*ok) {
      // A 403 rather than a 401: the session is still good, and only the password given again was
      // wrong.
      Fail(res, 403, "wrong password");
      return false;
    }
    return true;
  }

  void ChangePassword(int64_t player, const std::string& tokenHash, const httplib::Request& req,
                      httplib::Response& res) {
    std::optional<json> body = Body(req, res);
    if (!body) return;
    std::optional<std::string> old = Text(*body, api::kOldPassword), fresh = Text(*body, api::kNewPassword);
    if (!old || !fresh) return Fail(res, 400, "the old and the new password are needed");
    // The new password's length is checked first because it needs neither store nor hasher. The ||
    // stops at the first failure, so only one answer is written.
    if (!GoodPassword(*fresh, res) || !PasswordAgain(player, *old, res)) return;
    std::optional<std::string> hash = hasher_.Hash(*fresh);
    if (!hash) return Busy(res);
    store_.SetPasswordHash(player, *hash);
    // Runs after the new hash is stored. The session that made the change is spared by its token
    // hash, so this player stays signed in here.
    store_.DeleteOtherSessions(player, tokenHash);
    res.status = 204;
  }

  void DeleteAccount(int64_t player, const httplib::Request& req, httplib::Response& res) {
    std::optional<json> body = Body(req, res);
    if (!body) return;
    std::optional<std::string> password = Text(*body, api::kPassword);
    if (!password) return Fail(res, 400, "the password is needed");
    if (!PasswordAgain(player, *password, res)) return;
    store_.DeleteAccount(player);
    res.status = 204;
  }

  void GetSave(int64_t player, const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    if (!api::ValidSaveName(name)) return Fail(res, 400, "a save name has 1 to 64 of A-Z a-z 0-9 _ -");
    std::optional<SavedGame> save = store_.GetSave(player, name);
    if (!save) return Fail(res, 404, "no such saved game");
    res.status = 200;
    // The client sends this tag back as If-Match in its next PUT, which is how PutSave learns
    // which version the change was based on.
    res.set_header("ETag", ETag(save->version));
    res.set_content(save->body, "application/octet-stream");
  }

  void PutSave(int64_t player, const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    if (!api::ValidSaveName(name)) return Fail(res, 400, "a save name has 1 to 64 of A-Z a-z 0-9 _ -");
    if (req.body.size() > api::kMaxSaveBytes) return Fail(res, 413, "a saved game holds at most 1 MB");
    // Stays empty for a save that must not exist yet, and holds the version to be replaced
    // otherwise. If-Match wins when both headers are sent.
    std::optional<int64_t> expected;
    if (req.has_header("If-Match")) {
      expected = MatchedVersion(req.get_header_value("If-Match"));
      // An If-Match that cannot be read names no version this server gave out, so it gets the same
      // answer as an outdated one and the client reads again.
      if (!expected) return Fail(res, 412, "the saved game has changed; read it again");
    } else if (req.get_header_value("If-None-Match") != "*") {
      return Fail(res, 428, "a save needs If-Match (or If-None-Match: * for a new one)");
    }
    PutOutcome out = store_.PutSave(player, name, req.body, expected);
    // The comparison of versions is left to the store's one call; a separate look here could be
    // outdated by the time of the write.
    if (out.result == PutResult::Conflict) return Fail(res, 412, "the saved game has changed; read it again");
    res.set_header("ETag", ETag(out.version));
    Answer(res, out.result == PutResult::Created ? 201 : 200, json::object());
  }

  void ReportAchievement(int64_t player, const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    if (!KnownAchievement(id)) return Fail(res, 404, "no such achievement");
    std::optional<json> body = Body(req, res);
    if (!body) return;
    std::optional<int64_t> progress = Integer(*body, api::kProgress);
    if (!progress || *progress < 0 || *progress > 100) return Fail(res, 400, "progress is a whole number 0 to 100");
    // The range check above makes the cast to int lossless. The answer carries the value the store
    // returns, which may differ from the one sent.
    const int kept = store_.ReportAchievement(player, id, static_cast<int>(*progress));
    Answer(res, 200, json{{api::kId, id}, {api::kProgress, kept}});
  }

  void ReportScore(int64_t player, const httplib::Request& req, httplib::Response& res) {
    const std::string board = req.matches[1];
    std::optional<Order> order = BoardOrder(board);
    if (!order) return Fail(res, 404, "no such leaderboard");
    std::optional<json> body = Body(req, res);
    if (!body) return;
    std::optional<int64_t> score = Integer(*body, api::kScore);
    if (!score || *score < 0) return Fail(res, 400, "a score is a whole number, 0 or more");
    const int64_t best = store_.ReportScore(player, board, *score, *order);
    // A rank of 0 stands for no rank found.
    Answer(res, 200, json{{api::kBest, best}, {api::kRank, store_.Rank(player, board, *order).value_or(0)}});
  }

  void Leaderboard(int64_t player, const httplib::Request& req, httplib::Response& res) {
    const std::string board = req.matches[1];
    std::optional<Order> order = BoardOrder(board);
    if (!order) return Fail(res, 404, "no such leaderboard");
    int limit = 10;
    if (req.has_param("limit")) {
      const std::string text = req.get_param_value("limit");
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
      // The whole text must be the number: 25 passes, while 25x, an empty value, 0 and 101 are
      // refused. The error code has to be tested too, because a failed parse leaves limit at its
      // default of 10, which would pass the range check.
      if (ec != std::errc() || p != text.data() + text.size() || limit < 1 || limit > api::kMaxLeaderboardRows)
        return Fail(res, 400, "limit is a whole number 1 to 100");
    }
    std::vector<ScoreRow> rows;
    if (req.has_param("around")) {
      if (req.get_param_value("around") != "me") return Fail(res, 400, "around takes only \"me\"");
      // The same limit goes to both queries, but only this one depends on who is asking.
      rows = store_.Around(player, board, *order, limit);
    } else {
      rows = store_.Top(board, *order, limit);
    }
    Answer(res, 200, json{{api::kRows, RowsJson(rows)}});
  }

  // References and constants only: httplib runs handlers on several threads at once, so anything
  // belonging to one request has to stay in local variables.
  Store& store_;
  PasswordHasher& hasher_;
  const ApiLimits limits_;
  const std::vector<Cidr> proxies_;
  const std::function<int64_t()> now_;
};

}  // namespace

bool ParseCidr(const std::string& text, Cidr& out) {
  const size_t slash = text.find('/');
  // Without a slash, find gives npos and substr takes the whole text.
  const std::string address = text.substr(0, slash);
  out = Cidr{};
  if (inet_pton(AF_INET, address.c_str(), out.bytes) == 1) {
    // The full width of the family, which serves both as the result when no length is given and as
    // the upper limit for one that is.
    out.bits = 32;
  } else if (inet_pton(AF_INET6, address.c_str(), out.bytes) == 1) {
    out.v6 = true;
    out.bits = 128;
  } else {
    return false;
  }
  if (slash == std::string::npos) return true;
  int bits = -1;
  const std::string b = text.substr(slash + 1);
  auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), bits);
  // For IPv4, /0 to /32 are accepted and /33 is not; an empty or partly numeric length fails as
  // well. On false, out may already hold the address, so callers must not use it.
  if (ec != std::errc() || p != b.data() + b.size() || bits < 0 || bits > out.bits) return false;
  out.bits = bits;
  return true;
}

bool InCidr(const Cidr& net, const std::string& address) {
  unsigned char bytes[16] = {};
  // The address is parsed in the network's own family, so one of the other family does not match.
  if (inet_pton(net.v6 ? AF_INET6 : AF_INET, address.c_str(), bytes) != 1) return false;
  // Compares the leading bits from the highest down. Bit 9 is in byte 1 with mask 0x80 >> 1, or
  // 0x40. With 0 bits the loop does not run, and every address of the family matches.
  for (int i = 0; i < net.bits; ++i) {
    const int mask = 0x80 >> (i % 8);
    if ((bytes[i / 8] & mask) != (net.bytes[i / 8] & mask)) return false;
  }
  return true;
}

void InstallApi(httplib::Server& http, Store& store, PasswordHasher& hasher, const ApiLimits& limits,
                std::vector<Cidr> trustedProxies, std::function<int64_t()> now) {
  // The routes hold the Api; it lives as long as the server does.
  auto api = std::make_shared<Api>(store, hasher, limits, std::move(trustedProxies), std::move(now));
  api->Install(http);
  // What the API answers is the player's own and changes: never kept by a cache.
  http.set_post_routing_handler(
      [prefix = std::string(api::kPrefix)](const httplib::Request& req, httplib::Response& res) {
        // Runs after the handler, so it covers error answers as well as good ones.
        if (req.path.rfind(prefix, 0) == 0) res.set_header("Cache-Control", "no-store");
      });
  // The captured api is what keeps the Api alive, since the route lambdas hold only a plain
  // pointer to it. Setting another error handler later would drop this one and leave the routes
  // pointing at a destroyed object.
  http.set_error_handler([api](const httplib::Request&, httplib::Response& res) {
    // An answer that already has a body came from Fail and keeps its own words. Only the bare
    // errors the library produces itself, such as an unmatched path, get a JSON body below.
    if (!res.body.empty()) return;
    switch (res.status) {
      case 404: Fail(res, 404, "no such call"); break;
      case 413: Fail(res, 413, "the request is too large"); break;
      case 414: Fail(res, 414, "the address is too long"); break;
      default: break;
    }
  });
}

}  // namespace server
