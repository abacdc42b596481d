// The game-services API against a real maze-server on a free port of 127.0.0.1, the same
// cases on every store the server runs on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "services/gpgs_ids.h"
#include "testing/server_database.h"
#include "testing/server_process.h"
#include "testing/temp_dir.h"
#include "testing/tls_certificate.h"

namespace {
using nlohmann::json;
// The two boards sort in opposite directions, and the tests depend on it. On kTime the lowest
// score is kept, so 12000 after 9000 leaves 9000. On kLevel the highest is kept, so 30 after 400
// leaves 400.
const std::string kTime = "mazegame.leaderboard.time_mode";
const std::string kLevel = "mazegame.leaderboard.max_level";
const std::string kAch = "mazegame.achievement.stage_clear_10";

httplib::Headers Bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

// With no answer this gives a null value, and a body that does not parse gives a discarded value
// instead of an exception. Calling value() on either one throws, so callers that use it check the
// result first.
json Json(const httplib::Result& r) {
  if (!r) return json();
  return json::parse(r->body, nullptr, false);
}

// Each test gets a fresh fixture, and so its own scratch directory, database and server process.
// The members are declared in the order they depend on each other. They are destroyed in reverse,
// so the server goes before its database and the database before the directory. Keep that order
// when adding members.
class ServerApi : public ::testing::TestWithParam<ServerDatabaseKind> {
 protected:
  // Skipping here also skips the test body, so a machine without one of the stores still runs the
  // tests on the other.
  void SetUp() override {
    db_ = ServerDatabase::Make(GetParam(), scratch_);
    if (!db_) GTEST_SKIP() << "no " << ServerDatabaseName(GetParam()) << " here";
    Start();
  }

  // Port 0 lets the system choose a free port, so runs in parallel do not collide. Tests call this
  // again to restart the server with other options. The database object stays, so accounts made
  // earlier still exist. The new process is started before the old pointer is replaced, which is
  // why tests reset server_ first when the old server still runs. A failed assertion here returns
  // only from Start, not from a test that called it.
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--db", db_->url()};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<ServerProcess>(MAZE_SERVER_BIN, args);
    ASSERT_TRUE(server_->ok()) << "first line: " << server_->firstLine();
  }

  // dump() throws on text that is not UTF-8, so a test that needs a malformed body has to post the
  // raw string through the client instead.
  httplib::Result Post(const std::string& path, const json& body, const httplib::Headers& h = {}) {
    return server_->Client().Post(path, h, body.dump(), "application/json");
  }

  // A new account; its token.
  std::string Account(const std::string& name, const std::string& password = "correct horse") {
    // A failure is recorded but does not stop the test. With no answer the token is empty, and the
    // calls that use it then fail on their own checks.
    auto r = Post("/v1/accounts", {{"name", name}, {"password", password}});
    EXPECT_TRUE(r && r->status == 201) << name << ": " << (r ? r->body : "no answer");
    return r ? Json(r).value("token", "") : "";
  }

  TempDir scratch_;
  std::unique_ptr<ServerDatabase> db_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_P(ServerApi, AccountsTakeEachNameOnceWhateverItsCaseOrForm) {
  const std::string token = Account("  Zoë Ann ");
  auto me = server_->Client().Get("/v1/me", Bearer(token));
  ASSERT_TRUE(me);
  EXPECT_EQ(200, me->status);
  EXPECT_EQ("Zoë Ann", Json(me)["name"]) << "trimmed";
  // The same name in another case, and with the diaeresis as a combining mark.
  for (const std::string& again : {std::string("zoë ann"), std::string("ZOE\xCC\x88 ANN")}) {
    // The second spelling is a plain E followed by the bytes of U+0308, so it differs from the
    // stored name byte for byte. A 409 therefore needs names compared after both case folding and
    // Unicode normalisation. The password is a new one, so the name alone causes the refusal.
    auto r = Post("/v1/accounts", {{"name", again}, {"password", "another one"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(409, r->status) << again;
  }
  auto in = Post("/v1/sessions", {{"name", "ZOË ANN"}, {"password", "correct horse"}});
  ASSERT_TRUE(in);
  EXPECT_EQ(200, in->status);
  // Signing in folds the name the same way as signing up. The equal ids show that the upper-case
  // spelling reached the same account.
  EXPECT_EQ(Json(me)["player_id"], Json(in)["player_id"]);
}

TEST_P(ServerApi, BadNamesAndPasswordsAreRefusedWithAReason) {
  struct Case {
    std::string name, password;
  };
  // Each case has one bad half and one good half, so the refusal can be put down to one of them.
  // The 25 letters are one more than the longest accepted name further down, which has 16
  // characters in several scripts plus 8 x's, 24 in all. That name takes far more than 24 bytes in
  // UTF-8, so the limit counts characters and not bytes.
  const std::vector<Case> cases = {
      {"", "long enough"},
      {"   ", "long enough"},
      {std::string(25, 'a'), "long enough"},
      {"a/../../etc", "long enough"},
      {"Robert'); DROP TABLE accounts;--", "long enough"},
      {"tab\there", "long enough"},
      {"ok name", "short"},
      {"ok name", std::string(257, 'p')},
  };
  for (const Case& c : cases) {
    auto r = Post("/v1/accounts", {{"name", c.name}, {"password", c.password}});
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(400, r->status) << c.name;
    EXPECT_FALSE(Json(r).value("error", "").empty()) << c.name;
  }
  // Not JSON, not an object, or not UTF-8.
  for (const std::string body : {"{", "[1,2]", "\"name\"", "", "{\"name\":\"bad\xff\",\"password\":\"long enough\"}"}) {
    // Posted as raw text because the JSON library would refuse to produce these bodies. The byte
    // 0xFF cannot occur in UTF-8.
    auto r = server_->Client().Post("/v1/accounts", body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(400, r->status) << body;
  }
  // The longest name allowed, in letters of several scripts.
  Account("Ωμέγα 東京 한글 ひらがな" + std::string(8, 'x'));
  // The tables are still whole after the SQL text.
  Account("Robert");
}

TEST_P(ServerApi, AWrongPasswordAndAWrongNameFailAlike) {
  Account("Ann");
  auto wrongPassword = Post("/v1/sessions", {{"name", "Ann"}, {"password", "not the one"}});
  auto wrongName = Post("/v1/sessions", {{"name", "Nobody"}, {"password", "not the one"}});
  ASSERT_TRUE(wrongPassword && wrongName);
  EXPECT_EQ(401, wrongPassword->status);
  EXPECT_EQ(401, wrongName->status);
  // Comparing whole bodies, not just the status, makes sure the answer does not tell a caller
  // which names have an account.
  EXPECT_EQ(wrongPassword->body, wrongName->body);
}

TEST_P(ServerApi, TokensStopWorkingWhenSignedOutAndForgedOnesNeverWork) {
  const std::string token = Account("Ann");
  auto c = server_->Client();
  // In turn: no header at all, a scheme with an empty token, a made-up token of 64 characters, and
  // the real token without the Bearer scheme in front.
  for (const httplib::Headers& h :
       {httplib::Headers{}, Bearer(""), Bearer(std::string(64, '0')), httplib::Headers{{"Authorization", token}}}) {
    auto r = c.Get("/v1/me", h);
    ASSERT_TRUE(r);
    EXPECT_EQ(401, r->status);
  }
  // The token has to work just before the sign-out. Otherwise the 401 after it would not show that
  // the sign-out ended the session.
  EXPECT_EQ(200, c.Get("/v1/me", Bearer(token))->status);
  EXPECT_EQ(204, c.Delete("/v1/sessions", Bearer(token))->status);
  EXPECT_EQ(401, c.Get("/v1/me", Bearer(token))->status);
  // The health check needs nobody.
  EXPECT_EQ(200, c.Get("/v1/health")->status);
}

TEST_P(ServerApi, RepeatedFailuresForANameAreRefusedForAWhile) {
  Account("Ann");
  Account("Bob");
  int status = 0;
  for (int i = 0; i < 10; ++i)
    status = Post("/v1/sessions", {{"name", "Ann"}, {"password", "guess " + std::to_string(i)}})->status;
  // Only the tenth status is looked at. It is still 401, so ten failures are answered normally and
  // the eleventh attempt is the first to be refused. That attempt uses the lower-case name, so the
  // count belongs to the folded name and not to the spelling that was typed.
  EXPECT_EQ(401, status);
  auto locked = Post("/v1/sessions", {{"name", "ann"}, {"password", "correct horse"}});
  ASSERT_TRUE(locked);
  EXPECT_EQ(429, locked->status) << "even the right password, while the name is locked";
  EXPECT_TRUE(locked->has_header("Retry-After"));
  // Another player on the same address signs in.
  EXPECT_EQ(200, Post("/v1/sessions", {{"name", "Bob"}, {"password", "correct horse"}})->status);
}

TEST_P(ServerApi, AForwardedAddressIsBelievedOnlyFromATrustedProxy) {
  // Without a trusted proxy, a client cannot dodge the address limit by making up addresses.
  for (int i = 0; i < 50; ++i) {
    // Each attempt names a different account, so no single name collects enough failures to be
    // locked. Each also claims a different forwarded address, so the limit can be reached only if
    // the server counts the address the connection really comes from.
    auto r = Post("/v1/sessions", {{"name", "nobody" + std::to_string(i)}, {"password", "whatever"}},
                  {{"X-Forwarded-For", "10.0.0." + std::to_string(i)}});
    ASSERT_TRUE(r);
  }
  // Signing up still has to succeed here, because Account expects 201. The address limit checked
  // next applies to signing in.
  Account("Cy");
  auto r = Post("/v1/sessions", {{"name", "Cy"}, {"password", "correct horse"}}, {{"X-Forwarded-For", "10.9.9.9"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(429, r->status);

  // Behind a trusted proxy, one attacker's address does not lock the others out.
  server_.reset();
  // The /32 trusts exactly one address, the one this test connects from. The second server runs on
  // the same database, so Cy's account and password are still there.
  Start({"--trust-proxy", "127.0.0.1/32"});
  r = Post("/v1/sessions", {{"name", "Cy"}, {"password", "correct horse"}}, {{"X-Forwarded-For", "10.9.9.9"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(200, r->status);
}

TEST_P(ServerApi, SavesAreReplacedOnlyOverWhatTheWriterRead) {
  const std::string token = Account("Ann");
  auto c = server_->Client();
  const httplib::Headers auth = Bearer(token);
  EXPECT_EQ(404, c.Get("/v1/saves/Ann_DATA", auth)->status);
  // Adds the given precondition to the player's authorization, so the calls below differ only in
  // their body and precondition.
  auto put = [&](const std::string& body, const httplib::Headers& pre) {
    httplib::Headers h = auth;
    h.insert(pre.begin(), pre.end());
    return c.Put("/v1/saves/Ann_DATA", h, body, "application/json");
  };
  // A write without a precondition is refused, so a client cannot overwrite a save by forgetting
  // to say which version it read.
  EXPECT_EQ(428, put("{}", {})->status);
  auto created = put("{\"a\":1}", {{"If-None-Match", "*"}});
  ASSERT_TRUE(created);
  EXPECT_EQ(201, created->status);
  const std::string tag1 = created->get_header_value("ETag");
  EXPECT_EQ(412, put("{\"a\":2}", {{"If-None-Match", "*"}})->status) << "it exists";
  // The tag names the version that was read. Body 1 gives tag1, and writing body 2 over tag1 gives
  // a new tag. Body 3, still carrying tag1, then gets 412, and the read afterwards finds body 2
  // untouched.
  auto replaced = put("{\"a\":2}", {{"If-Match", tag1}});
  ASSERT_TRUE(replaced);
  EXPECT_EQ(200, replaced->status);
  EXPECT_NE(tag1, replaced->get_header_value("ETag"));
  EXPECT_EQ(412, put("{\"a\":3}", {{"If-Match", tag1}})->status) << "a stale tag";
  auto got = c.Get("/v1/saves/Ann_DATA", auth);
  ASSERT_TRUE(got);
  EXPECT_EQ("{\"a\":2}", got->body);
  EXPECT_EQ(replaced->get_header_value("ETag"), got->get_header_value("ETag"));

  // Over 1 MB, and names outside the rule, path tricks and SQL text among them.
  EXPECT_EQ(413, put(std::string(2 << 20, 'x'), {{"If-Match", replaced->get_header_value("ETag")}})->status);
  // The percent-encoded names decode to "../etc" and to a piece of SQL. Either 400 or 404 will do,
  // since a name may be rejected by the name rule or match no route at all.
  for (const std::string name :
       std::vector<std::string>{"a.b", "..", "%2e%2e%2fetc", "x%27%20OR%201%3D1--", std::string(65, 'n')}) {
    auto r = c.Get("/v1/saves/" + name, auth);
    ASSERT_TRUE(r) << name;
    EXPECT_TRUE(r->status == 400 || r->status == 404) << name << ": " << r->status;
  }
  // Another player sees none of it.
  const std::string bob = Account("Bob");
  // The answer is 404, the same as for a save that was never written, so it does not show that
  // another player has one under this name.
  EXPECT_EQ(404, c.Get("/v1/saves/Ann_DATA", Bearer(bob))->status);
}

// Every achievement the game has is taken, each keeping the highest progress reported;
// an id the game does not have is refused, however near one it looks.
TEST_P(ServerApi, EveryAchievementOfTheGameIsTakenAndNoOther) {
  const std::string ann = Account("Ann");
  std::map<std::string, int> want;
  for (size_t i = 0; i < GPGSIds::achievements.size(); ++i) {
    const std::string id(GPGSIds::achievements[i]);
    // Every id gets its own value, 10, 11, 12 and so on, so progress stored under the wrong id
    // shows up in the comparison at the end. The lower report of 5 is below all of them. Progress
    // above 100 is refused, so this numbering works for up to 91 achievements.
    const int p = 10 + static_cast<int>(i);
    SCOPED_TRACE(id);
    EXPECT_EQ(p, Json(Post("/v1/achievements/" + id, {{"progress", p}}, Bearer(ann)))["progress"]);
    EXPECT_EQ(p, Json(Post("/v1/achievements/" + id, {{"progress", 5}}, Bearer(ann)))["progress"])
        << "the highest is kept";
    want[id] = p;
  }
  // These are near misses: an unknown number, another case, a trailing letter, an encoded zero
  // byte, a leaderboard's id and SQL text. Ids must therefore match exactly and over their full
  // length.
  for (const std::string id :
       {"mazegame.achievement.stage_clear_60", "mazegame.achievement.dark_clear_100", "MAZEGAME.ACHIEVEMENT.PERFECT_10",
        "mazegame.achievement.perfect_10x", "mazegame.achievement.time_clear_10%00", "mazegame.leaderboard.time_mode",
        "mazegame.achievement.perfect_10%27%20OR%201%3D1--"}) {
    auto r = Post("/v1/achievements/" + id, {{"progress", 50}}, Bearer(ann));
    ASSERT_TRUE(r) << id;
    EXPECT_EQ(404, r->status) << id;
  }
  std::map<std::string, int> listed;
  const json all = Json(server_->Client().Get("/v1/achievements", Bearer(ann)));
  for (const json& a : all["achievements"]) listed[a["id"].get<std::string>()] = a["progress"].get<int>();
  // Comparing whole maps also shows that the refused ids left nothing behind and that no accepted
  // one is missing.
  EXPECT_EQ(listed, want);
}

TEST_P(ServerApi, AchievementsAndScoresKeepTheBestSoARetryIsHarmless) {
  const std::string ann = Account("Ann"), bob = Account("Bob"), cy = Account("Cy");
  auto c = server_->Client();
  auto progress = [&](const std::string& token, int p) {
    return Json(Post("/v1/achievements/" + kAch, {{"progress", p}}, Bearer(token)))["progress"];
  };
  EXPECT_EQ(40, progress(ann, 40));
  EXPECT_EQ(40, progress(ann, 10)) << "the highest is kept";
  EXPECT_EQ(100, progress(ann, 100));
  EXPECT_EQ(400, Post("/v1/achievements/" + kAch, {{"progress", 101}}, Bearer(ann))->status);
  EXPECT_EQ(404, Post("/v1/achievements/no.such", {{"progress", 1}}, Bearer(ann))->status);
  // Index 0 is enough because this player has reported progress on one achievement only.
  EXPECT_EQ(100, Json(c.Get("/v1/achievements", Bearer(ann)))["achievements"][0]["progress"]);

  auto score = [&](const std::string& token, const std::string& board, int s) {
    return Json(Post("/v1/leaderboards/" + board + "/scores", {{"score", s}}, Bearer(token)));
  };
  // Times: lowest first; levels: highest first; ties share a rank.
  EXPECT_EQ(json({{"best", 9000}, {"rank", 1}}), score(ann, kTime, 9000));
  EXPECT_EQ(9000, score(ann, kTime, 12000)["best"]) << "a slower time is not kept";
  score(bob, kTime, 7000);
  score(cy, kTime, 9000);
  // The times are now Bob 7000, Ann 9000 and Cy 9000, which gives ranks 1, 2 and 2. The names of
  // the tied rows are not checked, so their order among themselves is left open.
  const json rows = Json(c.Get("/v1/leaderboards/" + kTime + "?limit=10", Bearer(ann)))["rows"];
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("Bob", rows[0]["name"]);
  EXPECT_EQ(1, rows[0]["rank"]);
  EXPECT_EQ(2, rows[1]["rank"]);
  EXPECT_EQ(2, rows[2]["rank"]);
  score(ann, kLevel, 40);
  score(bob, kLevel, 400);
  EXPECT_EQ(400, score(bob, kLevel, 30)["best"]);
  // With around=me and a limit of 1, the one row returned is the caller's own and not the top of
  // the board. Bob leads with 400, so Ann's 40 comes back with rank 2.
  const json levels = Json(c.Get("/v1/leaderboards/" + kLevel + "?around=me&limit=1", Bearer(ann)))["rows"];
  ASSERT_EQ(1u, levels.size());
  EXPECT_EQ(json({{"rank", 2}, {"name", "Ann"}, {"score", 40}}), levels[0]);
  EXPECT_EQ(404, c.Get("/v1/leaderboards/no.board", Bearer(ann))->status);
  EXPECT_EQ(400, c.Get("/v1/leaderboards/" + kTime + "?limit=0", Bearer(ann))->status);
}

TEST_P(ServerApi, APasswordChangeEndsOtherSessionsAndADeletionTakesEverything) {
  const std::string first = Account("Ann", "first password");
  // The first token comes from signing up and the second from signing in, so the player now has
  // two sessions that can be told apart.
  const std::string second = Json(Post("/v1/sessions", {{"name", "Ann"}, {"password", "first password"}}))["token"];
  auto c = server_->Client();
  // The token is valid and only the old password is wrong, hence 403 and not 401.
  EXPECT_EQ(403, Post("/v1/me/password", {{"old", "wrong one!"}, {"new", "second password"}}, Bearer(first))->status);
  EXPECT_EQ(204,
            Post("/v1/me/password", {{"old", "first password"}, {"new", "second password"}}, Bearer(first))->status);
  EXPECT_EQ(200, c.Get("/v1/me", Bearer(first))->status);
  EXPECT_EQ(401, c.Get("/v1/me", Bearer(second))->status) << "the other session ended";
  EXPECT_EQ(401, Post("/v1/sessions", {{"name", "Ann"}, {"password", "first password"}})->status);

  // Puts a score on the board so that the deletion has something to remove.
  Post("/v1/leaderboards/" + kTime + "/scores", {{"score", 5000}}, Bearer(first));
  // Deleting an account asks for the current password as well as the token. The password from
  // before the change no longer counts.
  EXPECT_EQ(
      403,
      c.Delete("/v1/me", Bearer(first), json({{"password", "first password"}}).dump(), "application/json")->status);
  EXPECT_EQ(
      204,
      c.Delete("/v1/me", Bearer(first), json({{"password", "second password"}}).dump(), "application/json")->status);
  EXPECT_EQ(401, c.Get("/v1/me", Bearer(first))->status);
  // Signing up again in lower case shows that the folded name was freed. The new account is also
  // needed to read the board, since the old token is dead.
  const std::string again = Account("ann");
  EXPECT_EQ(0u, Json(c.Get("/v1/leaderboards/" + kTime, Bearer(again)))["rows"].size()) << "the scores went too";
}

// [SECTION] The connection layer ---------------------------------------------------------

// A raw connection to the server; -1 when it cannot be made.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  // Reads give up after 20 seconds with -1. A server that never closes a connection then makes a
  // test fail instead of hanging it.
  timeval tv{20, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

TEST_P(ServerApi, AClientTricklingItsHeadersIsCutOffAndOthersAreServed) {
  // The server from SetUp runs without these options, so it is stopped and replaced by one with a
  // short request limit and two workers.
  server_.reset();
  Start({"--request-seconds", "2", "--workers", "2"});
  const int slow = Connect(server_->port());
  ASSERT_GE(slow, 0);
  const auto start = std::chrono::steady_clock::now();
  // The text has no closing blank line, so the request never becomes complete. At one byte every
  // 0.3 seconds, sending all of it would take over 20 seconds, far longer than the 2 seconds
  // allowed.
  const std::string head = "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  bool cut = false;
  // One byte every 0.3 s: within every read timeout, never done.
  for (size_t i = 0; i < head.size() && !cut; ++i) {
    // MSG_NOSIGNAL keeps a send on a closed connection from raising SIGPIPE, which would end the
    // whole test program. The send fails instead, and that counts as being cut off.
    cut = send(slow, &head[i], 1, MSG_NOSIGNAL) != 1;
    // At the fourth byte about 0.9 seconds have passed, so the slow client is still within its
    // limit and holding its connection.
    if (i == 3) EXPECT_EQ(200, server_->Client().Get("/v1/health")->status) << "others are served meanwhile";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    char b;
    // A return of 0 means the server closed its side, while -1 usually means there is nothing to
    // read yet. If the server sends an error first, it is drained one byte per round until the
    // close or a failed send shows.
    if (!cut && recv(slow, &b, 1, MSG_DONTWAIT) == 0) cut = true;
  }
  EXPECT_TRUE(cut) << "the trickling client was never cut off";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(12));
  close(slow);
}

TEST_P(ServerApi, AFloodOfConnectionsIsRefusedCleanlyAndTheServerRecovers) {
  server_.reset();
  Start({"--request-seconds", "2", "--workers", "4", "--max-connections", "16"});
  std::vector<int> flood;
  // Forty connections against a limit of 16 leave plenty to be refused. Those that cannot be made
  // at all are left out, and the check below compares with the number that were.
  for (int i = 0; i < 40; ++i) {
    const int fd = Connect(server_->port());
    if (fd >= 0) flood.push_back(fd);
  }
  // The ones over the limit hear 503 at once; the rest are cut off when their request
  // does not come.
  int refused = 0, ended = 0;
  for (int fd : flood) {
    // The buffer is zeroed and one byte is held back from the read, so the text is terminated
    // however much arrives.
    char buf[64] = {};
    const ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
    if (n > 0 && std::string(buf).find(" 503 ") != std::string::npos) ++refused;
    // Both an answer and a plain close count as ended. Only -1 does not, which is what the
    // 20-second read timeout set in Connect gives.
    if (n >= 0) ++ended;
    close(fd);
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(static_cast<int>(flood.size()), ended) << "every idle connection ends";
  EXPECT_EQ(200, server_->Client().Get("/v1/health")->status);
}

TEST_P(ServerApi, SigtermLetsTheServerFinishAndExitZero) { EXPECT_EQ(0, server_->Stop(SIGTERM)); }

TEST_P(ServerApi, AKilledServerKeepsEveryAcknowledgedWriteAndNoneTwice) {
  // Writers post scores and saves; the server is killed under them and started again.
  std::vector<std::string> tokens;
  for (int i = 0; i < 4; ++i) tokens.push_back(Account("writer" + std::to_string(i)));
  std::atomic<bool> stop{false};
  // Each writer touches only its own element, and the main thread reads them after joining, so no
  // lock is needed.
  std::vector<int> acknowledged(tokens.size(), 0);   // the last score each writer heard back
  std::vector<std::string> lastSave(tokens.size());  // and the last saved body
  std::vector<std::thread> writers;
  // Taken before the threads start. They build their own clients from it and never use server_,
  // which the main thread stops while they run.
  const int port = server_->port();
  for (size_t w = 0; w < tokens.size(); ++w) {
    writers.emplace_back([&, w] {
      httplib::Client c("127.0.0.1", port);
      c.set_read_timeout(5);
      std::string tag;
      for (int n = 1; n < 100000 && !stop; ++n) {
        // Scores climb on the level board, so the kept best is the last acknowledged one.
        auto r = c.Post("/v1/leaderboards/" + kLevel + "/scores", Bearer(tokens[w]), json({{"score", n}}).dump(),
                        "application/json");
        if (!r || r->status != 200) break;
        // Recorded only after a 200, so this number is what the server has promised to keep.
        acknowledged[w] = n;
        httplib::Headers h = Bearer(tokens[w]);
        // The first save has no tag yet and asks to create. Each later one names the version this
        // writer stored last.
        h.emplace(tag.empty() ? "If-None-Match" : "If-Match", tag.empty() ? "*" : tag);
        const std::string body = "save " + std::to_string(n);
        auto s = c.Put("/v1/saves/S", h, body, "text/plain");
        if (!s || (s->status != 200 && s->status != 201)) break;
        tag = s->get_header_value("ETag");
        lastSave[w] = body;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  // The kill comes before the stop flag so that it lands while the writers are still sending.
  // Setting the flag first could let them finish their calls.
  server_->Stop(SIGKILL);
  stop = true;
  // All writers must have ended before the results are read and the new server starts.
  for (std::thread& t : writers) t.join();
  Start();
  auto c = server_->Client();
  for (size_t w = 0; w < tokens.size(); ++w) {
    ASSERT_GT(acknowledged[w], 0) << "writer " << w << " wrote nothing before the kill";
    const json rows = Json(c.Get("/v1/leaderboards/" + kLevel + "?around=me&limit=1", Bearer(tokens[w])))["rows"];
    ASSERT_EQ(1u, rows.size()) << "writer " << w;
    // Acknowledged means durable; a write in flight at the kill may or may not be there.
    EXPECT_GE(rows[0]["score"].get<int>(), acknowledged[w]) << "writer " << w;
    // At most one score per writer can have been stored without its answer arriving. If 57 was the
    // last one acknowledged, the board may show 57 or 58.
    EXPECT_LE(rows[0]["score"].get<int>(), acknowledged[w] + 1) << "writer " << w;
    auto save = c.Get("/v1/saves/S", Bearer(tokens[w]));
    ASSERT_TRUE(save);
    // A kill between the two calls of a round leaves score 57 acknowledged while the last
    // confirmed body is "save 56". The write of "save 57" may have been stored or not, so both are
    // accepted.
    EXPECT_TRUE(save->body == lastSave[w] || save->body == "save " + std::to_string(acknowledged[w]))
        << "writer " << w << ": " << save->body << " after " << lastSave[w];
  }
}

// Runs every test of the fixture once per store. The store's name becomes the suffix of the test
// name, where gtest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ServerApi, ::testing::Values(ServerDatabaseKind::Sqlite, ServerDatabaseKind::Postgres),
                         [](const auto& info) { return std::string(ServerDatabaseName(info.param)); });

}  // namespace

// [SECTION] PostgreSQL: faults and several servers ---------------------------------------

class ServerOnPostgres : public ::testing::Test {
 protected:
  // No server is started here, because the tests need different numbers of them on the one
  // database.
  void SetUp() override {
    db_ = ServerDatabase::Make(ServerDatabaseKind::Postgres, scratch_);
    if (!db_) GTEST_SKIP() << "no postgresql here";
  }
  // Uses EXPECT because the ASSERT macros need a function that returns nothing. A server that
  // failed to start is therefore still returned.
  std::unique_ptr<ServerProcess> Server() {
    auto s = std::make_unique<ServerProcess>(MAZE_SERVER_BIN,
                                             std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db_->url()});
    EXPECT_TRUE(s->ok()) << s->firstLine();
    return s;
  }
  // One fixed password serves both ways, so a name signed up through one server can be signed in
  // through another. Without an answer the token is empty.
  static std::string Token(const ServerProcess& s, const std::string& name, bool create) {
    auto r = s.Client().Post(create ? "/v1/accounts" : "/v1/sessions",
                             json({{"name", name}, {"password", "correct horse"}}).dump(), "application/json");
    return r ? json::parse(r->body, nullptr, false).value("token", "") : "";
  }
  TempDir scratch_;
  std::unique_ptr<ServerDatabase> db_;
};

TEST_F(ServerOnPostgres, WhileTheDatabaseIsDownCallsFailWith503AndWorkOnceItIsBack) {
  auto s = Server();
  const std::string token = Token(*s, "Ann", true);
  auto post = [&](int score) {
    return s->Client().Post("/v1/leaderboards/" + kLevel + "/scores", Bearer(token), json({{"score", score}}).dump(),
                            "application/json");
  };
  EXPECT_EQ(200, post(1)->status);
  ASSERT_TRUE(db_->Stop());
  auto down = post(2);
  ASSERT_TRUE(down) << "the server answers";
  EXPECT_EQ(503, down->status);
  EXPECT_EQ(200, s->Client().Get("/v1/health")->status) << "the health check needs no database";
  ASSERT_TRUE(db_->Start());
  // The same server process answers here and the token is the one from before the outage, so
  // recovery needs neither a restart nor a new sign-in.
  auto back = post(3);
  ASSERT_TRUE(back);
  EXPECT_EQ(200, back->status);
  // 3 is above both earlier scores, so this holds whether or not the refused 2 was stored.
  EXPECT_EQ(3, json::parse(back->body)["best"]);
}

TEST_F(ServerOnPostgres, ThreeServersOnOneDatabaseLoseNoSaveAndShowOneBoard) {
  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int i = 0; i < 3; ++i) servers.push_back(Server());
  Token(*servers[0], "Ann", true);
  // Six devices of one player, two on each server, each adding its own entries to the one
  // saved game: read, merge, write with If-Match, again on 412 (bounded).
  constexpr int kDevices = 6, kEntries = 5;
  std::atomic<int> gaveUp{0};
  std::vector<std::thread> devices;
  for (int d = 0; d < kDevices; ++d) {
    devices.emplace_back([&, d] {
      const ServerProcess& s = *servers[d % 3];
      const std::string token = Token(s, "Ann", false);
      httplib::Client c = s.Client();
      for (int e = 0; e < kEntries; ++e) {
        bool saved = false;
        // An attempt that ends in 412 means another device's write landed in between. The other
        // five devices make 25 writes in all, so conflicts alone can cost an entry at most 25
        // attempts, well under the bound.
        for (int attempt = 0; attempt < 200 && !saved; ++attempt) {
          auto got = c.Get("/v1/saves/Ann_DATA", Bearer(token));
          if (!got) break;
          // The save is read again on every attempt, so the entry is added to what the others have
          // written by then. If there is no save yet, the write asks to create one, and it fails
          // if another device creates it first.
          json doc = got->status == 200 ? json::parse(got->body, nullptr, false) : json::object();
          // Keys such as "d4e2" are unique to a device and entry, so the number of keys at the end
          // counts the entries that survived.
          doc["d" + std::to_string(d) + "e" + std::to_string(e)] = true;
          httplib::Headers h = Bearer(token);
          if (got->status == 200) {
            h.emplace("If-Match", got->get_header_value("ETag"));
          } else {
            h.emplace("If-None-Match", "*");
          }
          auto put = c.Put("/v1/saves/Ann_DATA", h, doc.dump(), "application/json");
          saved = put && (put->status == 200 || put->status == 201);
        }
        if (!saved) ++gaveUp;
      }
      c.Post("/v1/leaderboards/" + kLevel + "/scores", Bearer(token), json({{"score", 10 * (d + 1)}}).dump(),
             "application/json");
    });
  }
  for (std::thread& t : devices) t.join();
  // Checked after every thread is joined, since leaving the test with a running thread in the
  // vector would end the program.
  ASSERT_EQ(0, gaveUp.load());
  // The sign-in goes through one server and the save is read through another, so a token has to be
  // valid on all servers of the database.
  const std::string token = Token(*servers[2], "Ann", false);
  const json doc = json::parse(servers[1]->Client().Get("/v1/saves/Ann_DATA", Bearer(token))->body);
  // 6 devices with 5 entries each make 30 keys. A write that replaced another unseen would leave
  // fewer.
  EXPECT_EQ(static_cast<size_t>(kDevices * kEntries), doc.size()) << doc.dump();
  std::string board;
  for (const auto& s : servers) {
    const std::string rows = s->Client().Get("/v1/leaderboards/" + kLevel, Bearer(token))->body;
    if (board.empty()) board = rows;
    EXPECT_EQ(board, rows) << "every server shows the same board";
  }
  // The devices post 10, 20 and so on up to 60 for the same player, in no fixed order, so the
  // highest has to win whichever arrives last.
  EXPECT_EQ(60, json::parse(board)["rows"][0]["score"]) << "the best of the player's devices is kept";
}

// [SECTION] TLS ----------------------------------------------------------------------------

TEST(ServerTls, ServesHttpsWithTheCertificateItIsGiven) {
  TempDir scratch;
  // The certificate is made for the IP address because the client below connects by address and
  // verifies what it is shown.
  const std::string cert = scratch / "cert.pem", key = scratch / "key.pem";
  if (!MakeTlsCertificate(cert, key, "IP:127.0.0.1")) GTEST_SKIP() << "no openssl to make a certificate";
  ServerProcess s(MAZE_SERVER_BIN, {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (scratch / "s.db"), "--tls-cert",
                                    cert, "--tls-key", key});
  // rfind with position 0 can match only at the start, so this checks the beginning of the line.
  // The port is then read from behind its last colon.
  ASSERT_EQ(0u, s.firstLine().rfind("listening on https://127.0.0.1:", 0)) << s.firstLine();
  const int port = std::stoi(s.firstLine().substr(s.firstLine().rfind(':') + 1));
  httplib::SSLClient c("127.0.0.1", port);
  // The served certificate is itself given as the trusted root, so verification does not depend on
  // what the system trusts.
  c.set_ca_cert_path(cert.c_str());
  c.enable_server_certificate_verification(true);
  auto r = c.Get("/v1/health");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(200, r->status);
  // Plain HTTP on the same port gets nothing it can use.
  httplib::Client plain("127.0.0.1", port);
  plain.set_read_timeout(5);
  auto p = plain.Get("/v1/health");
  // Either no answer or an error answer is accepted, since a TLS server may drop a plain request
  // or reply to it.
  EXPECT_TRUE(!p || p->status != 200);
}

// [SECTION] The page ----------------------------------------------------------------------

TEST(ServerPage, ServesThePageWithValidatorsAndNothingOutsideIt) {
  TempDir scratch;
  const std::string page = scratch / "page";
  std::filesystem::create_directories(page);
  WriteBytes(page + "/index.html", "<html>game</html>");
  WriteBytes(page + "/index.3f9a01c2.wasm", "raw wasm");
  WriteBytes(page + "/index.3f9a01c2.wasm.gz", "not really gzip, but the copy to send");
  WriteBytes(scratch / "secret.txt", "secret");
  // The link lies inside the page directory but leads out of it to a file that exists, so a 404
  // for it cannot be put down to a missing target.
  std::filesystem::create_symlink(scratch / "secret.txt", page + "/link.txt");
  // Opening a pipe for reading normally blocks until a writer appears, so a server that simply
  // opened whatever it found could hang on this one.
  ASSERT_EQ(0, mkfifo((page + "/pipe").c_str(), 0600));
  ServerProcess s(MAZE_SERVER_BIN, {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (scratch / "s.db"), "--page", page});
  ASSERT_TRUE(s.ok()) << s.firstLine();
  auto c = s.Client();

  auto index = c.Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(200, index->status);
  EXPECT_EQ("<html>game</html>", index->body);
  // The start page keeps its name when its content changes, so a browser may store it but has to
  // ask again, and the tag makes that a cheap 304. The wasm file with a hash in its name may be
  // kept for 31,536,000 seconds, which is 365 days.
  EXPECT_EQ("no-cache", index->get_header_value("Cache-Control")) << "checked again at every start";
  const std::string tag = index->get_header_value("ETag");
  ASSERT_FALSE(tag.empty());
  EXPECT_FALSE(index->get_header_value("Last-Modified").empty());
  EXPECT_EQ(304, c.Get("/", {{"If-None-Match", tag}})->status);

  // The .gz file here is plain text, so a client that tried to unpack it would fail.
  c.set_decompress(false);  // the copy is sent as it lies
  auto wasm = c.Get("/index.3f9a01c2.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(wasm);
  EXPECT_EQ("public, max-age=31536000, immutable", wasm->get_header_value("Cache-Control"));
  EXPECT_EQ("gzip", wasm->get_header_value("Content-Encoding"));
  EXPECT_EQ("application/wasm", wasm->get_header_value("Content-Type"));
  EXPECT_EQ("not really gzip, but the copy to send", wasm->body);
  EXPECT_EQ("raw wasm", c.Get("/index.3f9a01c2.wasm")->body) << "the plain copy without gzip";

  for (const std::string path : {"/link.txt", "/pipe", "/../secret.txt", "/%2e%2e/secret.txt", "/nothing.js"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(404, r->status) << path;
    // The word is both the content of the file and part of two of the paths, so the error page may
    // not repeat the requested path either.
    EXPECT_EQ(std::string::npos, r->body.find("secret")) << path;
  }
  // With a page being served, unknown paths under /v1 still get the API's own 404 and caching
  // rule.
  auto api = c.Get("/v1/nothing");
  ASSERT_TRUE(api);
  EXPECT_EQ(404, api->status);
  EXPECT_EQ("no-store", api->get_header_value("Cache-Control")) << "nothing under /v1 is cached";
  EXPECT_EQ("no-store", c.Get("/v1/health")->get_header_value("Cache-Control"));
}
