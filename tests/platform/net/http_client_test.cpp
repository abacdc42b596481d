// The game's HTTP client against a scripted peer on 127.0.0.1: what it makes of good,
// broken and silent answers, and the addresses it takes.
#include "platform/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// For each accepted row the port falls back to 80 or 443 when the address names none, an IPv6 host
// loses its brackets, and the prefix loses its closing slash: "/game/" becomes "/game". Ports must
// lie in 1 to 65535, so 0 and 70000 are both refused.
TEST(HttpUrl, TakesHttpAndHttpsAddressesOnly) {
  const struct {
    const char* text;
    bool ok;
    const char* host;
    int port;
    const char* prefix;
    bool tls;
  } cases[] = {
      {"http://127.0.0.1:8787", true, "127.0.0.1", 8787, "", false},
      {"http://example.test", true, "example.test", 80, "", false},
      {"http://[::1]:9000/game/", true, "::1", 9000, "/game", false},
      {"https://example.test", true, "example.test", 443, "", true},
      {"https://127.0.0.1:8443/api", true, "127.0.0.1", 8443, "/api", true},
      {"http://host:0", false, "", 0, "", false},
      {"http://host:70000", false, "", 0, "", false},
      {"http://host:12ab", false, "", 0, "", false},
      {"ftp://host", false, "", 0, "", false},
      {"httpx://host", false, "", 0, "", false},
      {"http://", false, "", 0, "", false},
      {"https://", false, "", 0, "", false},
      {"http://[::1", false, "", 0, "", false},
  };
  for (const auto& c : cases) {
    std::string why;
    std::optional<Net::Url> u = Net::ParseUrl(c.text, &why);
    EXPECT_EQ(c.ok, u.has_value()) << c.text;
    // A refused address has to say why, and the fields below may only be read when there is a Url
    // to read them from.
    if (!u) {
      EXPECT_FALSE(why.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(c.host, u->host) << c.text;
    EXPECT_EQ(c.port, u->port) << c.text;
    EXPECT_EQ(c.prefix, u->prefix) << c.text;
    EXPECT_EQ(c.tls, u->tls) << c.text;
  }
}

// A peer that reads one request and answers `answer` (or nothing, holding the line).
class Peer {
 public:
  // Listening starts before the thread does, so a client may connect as soon as the constructor
  // returns; the kernel queues the connection until accept takes it.
  explicit Peer(std::string answer, bool silent = false) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in `a` is still 0, which lets the kernel choose a free one; getsockname then reads
    // back the number that url() hands out.
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 1);
    // `answer` is captured by value because the thread outlives the constructor's parameter.
    thread_ = std::thread([this, answer, silent] {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      std::string got;
      // Reads up to the blank line that ends the headers. The body may not have arrived by then,
      // so tests should look only at the request line and headers.
      while (got.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
      request_ = got;
      if (silent) {
        recv(c, buf, sizeof buf, 0);  // until the client gives up
      } else {
        // Without MSG_NOSIGNAL, a client that has already hung up could end the whole test run
        // with SIGPIPE.
        send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
      close(c);
    });
  }
  ~Peer() {
    // Wakes an accept that no client ever answered, so join cannot hang on it. The descriptor is
    // closed only after join, as the thread uses it until then.
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
  }
  Net::Url url() const { return Net::Url{"127.0.0.1", port_, ""}; }
  std::string request_;

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(HttpClient, ReadsWhatTheServerSaysAndNamesWhatWentWrong) {
  const struct {
    const char* name;
    std::string answer;
    int status;
    std::string body;
  } cases[] = {
      {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nETag: \"3\"\r\n\r\nhello", 200, "hello"},
      {"chunks", "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n", 201,
       "hello"},
      {"no length", "HTTP/1.1 404 Not Found\r\n\r\n{\"error\":\"none\"}", 404, "{\"error\":\"none\"}"},
      {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nhello", 0, ""},
      {"broken chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello", 0, ""},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", 0, ""},
      {"nothing", "", 0, ""},
  };
  // Each case needs its own Peer, which serves a single connection. "chunks" joins "hel" and "lo"
  // up to the 0 chunk; "no length" takes its body up to the close; "cut short" promises 50 bytes
  // but brings 5, and those 5 are not handed out as a body.
  for (const auto& c : cases) {
    Peer peer(c.answer);
    Net::Request req;
    req.method = "PUT";
    req.path = "/v1/saves/S";
    req.headers["If-Match"] = "\"2\"";
    req.body = "{}";
    const Net::Response r = Net::Send(peer.url(), req, 5);
    EXPECT_EQ(c.status, r.status) << c.name;
    EXPECT_EQ(c.body, r.body) << c.name;
    // Status 0 and an error text go together: an answer such as 404 is still an answer and leaves
    // the error empty.
    EXPECT_EQ(c.status == 0, !r.error.empty()) << c.name << ": " << r.error;
    // Asked for in lower case though sent as "ETag": the lookup must ignore case and keep the
    // quotes in the value.
    if (c.status == 200) EXPECT_EQ("\"3\"", r.Header("etag")) << c.name;
    EXPECT_EQ(0u, peer.request_.rfind("PUT /v1/saves/S HTTP/1.1\r\n", 0)) << c.name;
    EXPECT_NE(std::string::npos, peer.request_.find("If-Match: \"2\"\r\n")) << c.name;
    EXPECT_NE(std::string::npos, peer.request_.find("Content-Length: 2\r\n")) << c.name;
  }
}

TEST(HttpClient, GivesUpOnASilentServerAndOnNoServer) {
  {
    Peer silent("", true);
    const Net::Response r = Net::Send(silent.url(), Net::Request{}, 1);
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.error.find("no answer")) << r.error;
  }
  // A port nobody listens on.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  const int port = ntohs(a.sin_port);
  // The socket was bound but never listened, so its number is now one where a connection should be
  // refused.
  close(fd);
  const Net::Response r = Net::Send(Net::Url{"127.0.0.1", port, ""}, Net::Request{}, 2);
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos, r.error.find("cannot reach")) << r.error;
}

}  // namespace
