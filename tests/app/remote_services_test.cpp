// The game against a real maze-server on a free port of 127.0.0.1, run as a player runs it:
// accounts made from the command line, progress played by the bot, cloud saves and loads
// between two profiles of one player, reports kept while the server is away.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/program.h"
#include "testing/server_process.h"
#include "testing/temp_dir.h"
#include "testing/tls_certificate.h"

namespace {
using nlohmann::json;

// How many levels of a mode the profile's store holds cleared (1 to 3 stars).
int Cleared(const std::string& dataDir, const std::string& prefix = "Maze_") {
  sqlite3* db = nullptr;
  int n = 0;
  if (sqlite3_open_v2((dataDir + "/prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM prefs WHERE key GLOB '" + prefix +
                            "[0-9]*' AND value BETWEEN 1 AND 3";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
      n = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return n;
}

class RemoteServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(
        MAZE_SERVER_BIN, std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "sqlite:" + (scratch_ / "s.db")});
    ASSERT_TRUE(server_->ok()) << server_->firstLine();
    url_ = "http://127.0.0.1:" + std::to_string(server_->port());
    WriteBytes(scratch_ / "pw", "correct horse\n");
  }

  ProgramRun Game(const std::string& profile, std::vector<std::string> args) {
    std::vector<std::string> all = {"--data-dir", scratch_ / profile, "--services", url_};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(MAZEGAME_BIN, all, scratch_);
  }
  ProgramRun Cloud(const std::string& profile, const std::string& action, const std::string& player = "") {
    std::vector<std::string> args = {"--cloud", action};
    if (!player.empty()) args.insert(args.end(), {"--player", player, "--password-file", scratch_ / "pw"});
    return Game(profile, args);
  }
  // A first ordinary start (the first-run setup), then the bot for `frames` from level `from`.
  void Play(const std::string& profile, int from, int frames) {
    ASSERT_EQ(0, Game(profile, {"--headless", "--frames", "200"}).status);
    ASSERT_EQ(
        0, Game(profile, {"--headless", "--level", std::to_string(from), "--bot", "--frames", std::to_string(frames)})
               .status);
  }

  TempDir scratch_;
  std::unique_ptr<ServerProcess> server_;
  std::string url_;
};

TEST_F(RemoteServicesTest, TwoProfilesOfOnePlayerMoveProgressBothWaysAndOthersSeeNone) {
  const ProgramRun made = Game("A", {"--player", "Ann", "--password-file", scratch_ / "pw", "--account", "create"});
  EXPECT_EQ(0, made.status) << made.out << made.err;
  EXPECT_EQ(1, LineCount(made.out)) << made.out;
  EXPECT_EQ(std::string::npos, ReadBytes(scratch_ / "A/services.db").find("correct horse"))
      << "the password is never kept";
  struct stat st {};
  ASSERT_EQ(0, stat((scratch_ / "A/services.db").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777) << "the token is the player's alone";
  const ProgramRun again = Game("X", {"--player", "ann", "--password-file", scratch_ / "pw", "--account", "create"});
  EXPECT_EQ(1, again.status);
  EXPECT_NE(std::string::npos, again.out.find("taken")) << again.out;

  Play("A", 1, 3000);
  const int a = Cleared(scratch_ / "A");
  ASSERT_GT(a, 2);
  const ProgramRun saved = Cloud("A", "save");  // signs in with the token A keeps
  EXPECT_EQ(0, saved.status) << saved.out << saved.err;

  // Another device of Ann's takes what A saved, plays further, saves; A loads it back.
  const ProgramRun loaded = Cloud("B", "load", "Ann");
  EXPECT_EQ(0, loaded.status) << loaded.out << loaded.err;
  EXPECT_EQ(a, Cleared(scratch_ / "B"));
  Play("B", a + 1, 3000);
  const int b = Cleared(scratch_ / "B");
  ASSERT_GT(b, a);
  EXPECT_EQ(0, Cloud("B", "save").status);
  EXPECT_EQ(0, Cloud("A", "load").status);
  EXPECT_EQ(b, Cleared(scratch_ / "A"));

  // A third player has no cloud save, and cannot sign in as Ann with a wrong password.
  WriteBytes(scratch_ / "pw", "correct horse\n");
  ASSERT_EQ(0, Game("C", {"--player", "Cy", "--password-file", scratch_ / "pw", "--account", "create"}).status);
  const ProgramRun cy = Cloud("C", "load");
  EXPECT_EQ(1, cy.status);
  EXPECT_EQ(0, Cleared(scratch_ / "C"));
  WriteBytes(scratch_ / "pw", "not the password\n");
  EXPECT_EQ(1, Cloud("D", "load", "Ann").status);
  EXPECT_EQ(0, Cleared(scratch_ / "D"));
}

TEST_F(RemoteServicesTest, ScoresOfBothProfilesReachTheBoardAndReportsWaitWhileTheServerIsAway) {
  ASSERT_EQ(0, Game("A", {"--player", "Ann", "--password-file", scratch_ / "pw", "--account", "create"}).status);
  ASSERT_EQ(0, Game("B", {"--player", "Bob", "--password-file", scratch_ / "pw", "--account", "create"}).status);
  // Time-mode clears report their times to the time board as the game plays them.
  ASSERT_EQ(0, Game("A", {"--headless", "--scene", "TimeScene", "--bot", "--frames", "2500"}).status);
  // Bob plays while the server is away: his reports wait in his device's store.
  const int port = server_->port();
  server_.reset();
  ASSERT_EQ(0, Game("B", {"--headless", "--scene", "TimeScene", "--bot", "--frames", "2500"}).status);
  server_ = std::make_unique<ServerProcess>(
      MAZE_SERVER_BIN, std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(port), "--db",
                                                "sqlite:" + (scratch_ / "s.db")});
  ASSERT_TRUE(server_->ok()) << server_->firstLine();
  // His next sign-in sends them (a failed sign-in stops the automatic one; a save signs in).
  Cloud("B", "save");

  auto c = server_->Client();
  auto in = c.Post("/v1/sessions", json({{"name", "Ann"}, {"password", "correct horse"}}).dump(), "application/json");
  ASSERT_TRUE(in && in->status == 200);
  const std::string token = json::parse(in->body)["token"];
  auto board = c.Get("/v1/leaderboards/mazegame.leaderboard.time_mode?limit=10",
                     {{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(board);
  const json rows = json::parse(board->body)["rows"];
  ASSERT_EQ(2u, rows.size()) << board->body;
  EXPECT_LE(rows[0]["score"].get<int64_t>(), rows[1]["score"].get<int64_t>()) << "lowest time first";
  std::vector<std::string> names = {rows[0]["name"], rows[1]["name"]};
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Ann", "Bob"}), names);
}

// https: a server whose certificate the system's trust store (here the one SSL_CERT_FILE
// names) holds, for the host of the address, takes a new account and a cloud save; one
// whose certificate is for another host, or trusted by nobody, is refused with a line that
// says so, and nothing goes to it in the clear instead.
TEST_F(RemoteServicesTest, HttpsSpeaksOnlyToACertificateTrustedForItsHost) {
  const std::string good = scratch_ / "good.pem", goodKey = scratch_ / "good.key";
  const std::string other = scratch_ / "other.pem", otherKey = scratch_ / "other.key";
  ASSERT_TRUE(MakeTlsCertificate(good, goodKey, "DNS:localhost,IP:127.0.0.1"));
  ASSERT_TRUE(MakeTlsCertificate(other, otherKey, "DNS:elsewhere.test"));
  auto tlsServer = [&](const std::string& cert, const std::string& key, const std::string& db) {
    auto s = std::make_unique<ServerProcess>(
        MAZE_SERVER_BIN, std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "sqlite:" + (scratch_ / db),
                                                  "--tls-cert", cert, "--tls-key", key});
    EXPECT_TRUE(s->ok() && s->tls()) << s->firstLine();
    return s;
  };
  struct Trust {
    explicit Trust(const std::string& file) { setenv("SSL_CERT_FILE", file.c_str(), 1); }
    ~Trust() { unsetenv("SSL_CERT_FILE"); }
  };
  auto create = [&](const std::string& profile, const std::string& address, const std::string& player = "Tia") {
    url_ = address;
    return Game(profile, {"--player", player, "--password-file", scratch_ / "pw", "--account", "create"});
  };

  server_ = tlsServer(good, goodKey, "tls.db");
  const std::string port = std::to_string(server_->port());
  {
    Trust trust(good);
    const ProgramRun made = create("T", "https://127.0.0.1:" + port);
    EXPECT_EQ(0, made.status) << made.out << made.err;
    EXPECT_EQ(1, LineCount(made.out)) << made.out;
    ASSERT_EQ(0, Game("T", {"--headless", "--frames", "200"}).status);
    const ProgramRun saved = Cloud("T", "save");
    EXPECT_EQ(0, saved.status) << saved.out << saved.err;
    const ProgramRun loaded = Cloud("U", "load", "Tia");
    EXPECT_EQ(0, loaded.status) << loaded.out << loaded.err;
    // A host name is checked against the certificate's names as an address is.
    const ProgramRun named = create("L", "https://localhost:" + port, "Lou");
    EXPECT_EQ(0, named.status) << named.out << named.err;
    // Plain http to the https port gets no account.
    const ProgramRun plain = create("P", "http://127.0.0.1:" + port, "Pia");
    EXPECT_EQ(1, plain.status) << plain.out;
  }
  const struct {
    const char* what;
    std::string trusted;  // the trust store's one certificate
    bool otherServer;     // the server shows the certificate for elsewhere.test
    const char* says;
  } refused[] = {
      {"trusted by nobody", other, false, "self-signed certificate"},
      {"for another host", other, true, "mismatch"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    if (c.otherServer) server_ = tlsServer(other, otherKey, "other.db");
    Trust trust(c.trusted);
    const ProgramRun made = create(std::string("R-") + c.what, "https://127.0.0.1:" + std::to_string(server_->port()));
    EXPECT_EQ(1, made.status) << made.out;
    EXPECT_EQ(1, LineCount(made.out)) << made.out;
    EXPECT_NE(std::string::npos, made.out.find("certificate of 127.0.0.1 is refused")) << made.out;
    EXPECT_NE(std::string::npos, made.out.find(c.says)) << made.out;
  }
}

}  // namespace
