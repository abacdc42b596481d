// Send over a socket of our own, with OpenSSL for https (the desktop builds).
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/net/http_client.h"

namespace Net {
namespace {
using Clock = std::chrono::steady_clock;

// The result goes straight to poll, where a negative timeout means no limit, so a deadline that
// has passed is clamped to 0: poll then looks once and returns. Parts of a millisecond are cut
// off, so 0.9 ms left counts as 0.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// True means that poll has something to report on `fd`, which may be an error or a hang-up as well
// as the awaited event; the caller learns which from its next call on the socket. False covers
// both the deadline and a failed poll. A signal restarts the wait with the time that is left, not
// with the full time.
bool Wait(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int rc = poll(&p, 1, MsLeft(deadline));
    if (rc > 0) return true;
    if (rc == 0 || errno != EINTR) return false;
  }
}

// A connection to `url` by the first of its addresses that answers; -1 with `why` set.
int Connect(const Url& url, Clock::time_point deadline, std::string& why) {
  addrinfo hints{};
  // The family stays unset, so IPv4 and IPv6 addresses may both come back. Without a socket type,
  // getaddrinfo would list an address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(url.port);
  if (const int rc = getaddrinfo(url.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    why = "cannot find " + url.host + ": " + gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  // The addresses share one deadline: if the first uses it up, the wait for a later one ends at
  // once. A failed try sets `fd` back to -1, which keeps the loop going.
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    int err = errno;
    // A non-blocking connect reports EINPROGRESS and goes on in the background. Writable only
    // means that it has ended; SO_ERROR tells how, with 0 for a made connection.
    if (err == EINPROGRESS && Wait(fd, POLLOUT, deadline)) {
      socklen_t len = sizeof err;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      if (err == 0) break;
    } else if (err == EINPROGRESS) {
      // The wait ended without an outcome, so the message says timed out rather than in progress.
      err = ETIMEDOUT;
    }
    why = "cannot reach " + url.host + ":" + port + ": " + std::strerror(err);
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  return fd;
}

// OpenSSL's functions, found in libssl when https is first spoken: linked, the library
// and libcrypto behind it would be mapped and relocated at every start of the game
// (about 1 ms of a 7.5 ms headless start).
#define MAZE_SSL_STRINGIFY2(x) #x
// Two steps, so that the version macro is expanded before # quotes it: major version 3 gives
// "libssl.so.3". With one step the text would hold the macro's own name.
#define MAZE_SSL_STRINGIFY(x) MAZE_SSL_STRINGIFY2(x)
constexpr const char* kSslLibrary = "libssl.so." MAZE_SSL_STRINGIFY(OPENSSL_VERSION_MAJOR);
// The list is expanded twice, once to declare the pointers and once to look them up, so a function
// added here gets both. SSL_CTX_ctrl and SSL_ctrl are in it because OpenSSL's calls for the lowest
// version and for the server name are macros over them.
#define MAZE_SSL_FUNCTIONS(X)                                                                                          \
  X(ERR_clear_error)                                                                                                   \
  X(ERR_error_string_n)                                                                                                \
  X(ERR_get_error)                                                                                                     \
  X(SSL_CTX_free)                                                                                                      \
  X(SSL_CTX_new) X(SSL_CTX_set_default_verify_paths) X(SSL_CTX_ctrl) X(SSL_CTX_set_options) X(SSL_CTX_set_verify)      \
      X(SSL_connect) X(SSL_free) X(SSL_get0_param) X(SSL_get_error) X(SSL_get_verify_result) X(SSL_new) X(SSL_read_ex) \
          X(SSL_set1_host) X(SSL_set_fd) X(SSL_ctrl) X(SSL_write_ex) X(TLS_client_method)                              \
              X(X509_VERIFY_PARAM_set1_ip_asc) X(X509_VERIFY_PARAM_set_hostflags) X(X509_verify_cert_error_string)
struct Ssl {
// The type comes from the header's declaration, so a call through the table is checked like a
// direct one.
#define MAZE_SSL_MEMBER(name) decltype(&::name) name = nullptr;
  MAZE_SSL_FUNCTIONS(MAZE_SSL_MEMBER)
#undef MAZE_SSL_MEMBER
  bool ok = false;
  std::string why;
};

// The table, loaded at the first call; ok false with `why` set when it cannot be.
const Ssl& LoadedSsl() {
  static Ssl ssl;
  static std::once_flag once;
  // A failure is kept too: the lambda returns normally, so call_once counts it as done and later
  // calls get the same `why` without another try.
  std::call_once(once, [] {
    // Never unloaded: OpenSSL keeps state of its own for the rest of the process.
    void* lib = dlopen(kSslLibrary, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* e = dlerror();
      ssl.why = std::string("https cannot be spoken: ") + (e != nullptr ? e : kSslLibrary);
      return;
    }
    // Filled on the side and copied to `ssl` once complete, so a missing function leaves no
    // half-filled table behind.
    Ssl t;
// dlsym also searches the libraries that libssl depends on, which is how libcrypto's ERR_ and
// X509_ functions are found through this one handle.
#define MAZE_SSL_FIND(name)                                                             \
  t.name = reinterpret_cast<decltype(t.name)>(dlsym(lib, #name));                       \
  if (t.name == nullptr) {                                                              \
    ssl.why = std::string("https cannot be spoken: ") + kSslLibrary + " has no " #name; \
    return;                                                                             \
  }
    MAZE_SSL_FUNCTIONS(MAZE_SSL_FIND)
#undef MAZE_SSL_FIND
    t.ok = true;
    ssl = t;
  });
  return ssl;
}

// One connection: the socket, and TLS over it for https.
class Channel {
 public:
  // Takes over `fd`, which the destructor closes. The deadline is the whole request's, so the time
  // spent connecting has already been taken from it.
  Channel(int fd, Clock::time_point deadline) : fd_(fd), deadline_(deadline) {}
  ~Channel() {
    // The socket is closed last, and here, because SSL_set_fd leaves the descriptor to its caller.
    // After a StartTls that stopped halfway, the pointers not yet set are null and skipped.
    if (ssl_ != nullptr) ssl_api_->SSL_free(ssl_);
    if (ctx_ != nullptr) ssl_api_->SSL_CTX_free(ctx_);
    close(fd_);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // The TLS handshake with `host`, whose certificate must chain to the trust store and name
  // it; false with `why` set otherwise.
  bool StartTls(const std::string& host, std::string& why) {
    const Ssl& api = LoadedSsl();
    if (!api.ok) return Fail(api.why, why);
    // Set before anything is made with it: from here the destructor can free the context and the
    // session, so the failure returns below need no clean-up of their own.
    ssl_api_ = &api;
    ctx_ = ssl_api_->SSL_CTX_new(ssl_api_->TLS_client_method());
    if (ctx_ == nullptr) return Fail("TLS cannot be set up", why);
    ssl_api_->SSL_CTX_ctrl(ctx_, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    // The system's store, or the file and folder that SSL_CERT_FILE and SSL_CERT_DIR name.
    if (ssl_api_->SSL_CTX_set_default_verify_paths(ctx_) != 1)
      return Fail("the trusted certificates cannot be read", why);
    // With this mode a refused certificate makes the handshake itself fail, so Send returns before
    // a byte of the request has left.
    ssl_api_->SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    // A peer that closes without TLS's goodbye: the answer's own length tells a cut one.
    ssl_api_->SSL_CTX_set_options(ctx_, SSL_OP_IGNORE_UNEXPECTED_EOF);
    ssl_ = ssl_api_->SSL_new(ctx_);
    if (ssl_ == nullptr || ssl_api_->SSL_set_fd(ssl_, fd_) != 1) return Fail("TLS cannot be set up", why);
    // Large enough for either family. The parsed address is not used; what counts is whether
    // `host` is an address at all.
    in6_addr any{};
    const bool address = inet_pton(AF_INET, host.c_str(), &any) == 1 || inet_pton(AF_INET6, host.c_str(), &any) == 1;
    X509_VERIFY_PARAM* param = ssl_api_->SSL_get0_param(ssl_);
    // An address is compared with the certificate's IP entries, a name with its DNS names. The
    // server name extension carries names, not addresses, and must be set before the handshake,
    // since a server with several certificates picks one by it.
    if (address) {
      if (ssl_api_->X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) return Fail("TLS cannot be set up", why);
    } else {
      ssl_api_->SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                         const_cast<char*>(host.c_str()));
      // A wildcard in the certificate must stand for a whole label: * is accepted, w* is not.
      ssl_api_->X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      if (ssl_api_->SSL_set1_host(ssl_, host.c_str()) != 1) return Fail("TLS cannot be set up", why);
    }
    for (;;) {
      // SSL_get_error also looks at the thread's error queue, so an entry left by an earlier call
      // could make a plain wish to wait look like a failure.
      ssl_api_->ERR_clear_error();
      const int rc = ssl_api_->SSL_connect(ssl_);
      if (rc == 1) break;
      const int err = ssl_api_->SSL_get_error(ssl_, rc);
      // On a non-blocking socket the handshake stops when it needs bytes from the peer or room to
      // send, and goes on by the same call once the socket is ready.
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        if (!Wait(fd_, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline_))
          return Fail("no TLS answer from " + host, why);
        continue;
      }
      // Asked before the error queue, because it names the exact reason for a refusal, such as an
      // expired certificate.
      const long verdict = ssl_api_->SSL_get_verify_result(ssl_);
      if (verdict != X509_V_OK)
        return Fail("the certificate of " + host + " is refused: " + ssl_api_->X509_verify_cert_error_string(verdict),
                    why);
      return Fail("no TLS connection with " + host + ": " + OpenSslError(), why);
    }
    return true;
  }

  // `sent` moves on by what was accepted, so a stalled write is repeated with the same pointer and
  // length, as OpenSSL demands of a repeated SSL_write_ex. Empty data counts as sent.
  bool SendAll(const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      if (ssl_ != nullptr) {
        size_t n = 0;
        ssl_api_->ERR_clear_error();
        const int rc = ssl_api_->SSL_write_ex(ssl_, data.data() + sent, data.size() - sent, &n);
        if (rc == 1) {
          sent += n;
          continue;
        }
        const int err = ssl_api_->SSL_get_error(ssl_, rc);
        // A TLS write can need to read first, so the direction of the wait is OpenSSL's choice,
        // not POLLOUT throughout.
        if ((err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) ||
            !Wait(fd_, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline_))
          return false;
        continue;
      }
      // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
      // which by default ends the process.
      const ssize_t n = send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!Wait(fd_, POLLOUT, deadline_)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  enum class Got { Data, End, TimedOut, Broken };
  // The next bytes of the answer into `buf` (`n` of them).
  Got Receive(char* buf, size_t size, size_t& n, std::string& why) {
    for (;;) {
      if (ssl_ != nullptr) {
        ssl_api_->ERR_clear_error();
        const int rc = ssl_api_->SSL_read_ex(ssl_, buf, size, &n);
        if (rc == 1) return Got::Data;
        const int err = ssl_api_->SSL_get_error(ssl_, rc);
        if (err == SSL_ERROR_ZERO_RETURN) return Got::End;  // a goodbye, or a plain end (see above)
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
          if (!Wait(fd_, err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline_)) return Got::TimedOut;
          continue;
        }
        why = OpenSslError();
        return Got::Broken;
      }
      if (!Wait(fd_, POLLIN, deadline_)) return Got::TimedOut;
      const ssize_t got = recv(fd_, buf, size, 0);
      if (got == 0) return Got::End;
      if (got > 0) {
        n = static_cast<size_t>(got);
        return Got::Data;
      }
      if (errno == EINTR || errno == EAGAIN) continue;
      why = std::strerror(errno);
      return Got::Broken;
    }
  }

 private:
  static bool Fail(std::string words, std::string& why) {
    why = std::move(words);
    return false;
  }
  // Meant for right after a failed call: the queue was cleared before that call, so the oldest
  // entry belongs to it. An empty queue means that OpenSSL itself had nothing to report.
  std::string OpenSslError() const {
    const unsigned long e = ssl_api_->ERR_get_error();
    if (e == 0) return "the connection broke off";
    char text[256];
    ssl_api_->ERR_error_string_n(e, text, sizeof text);
    return text;
  }

  int fd_;
  Clock::time_point deadline_;
  const Ssl* ssl_api_ = nullptr;  // OpenSSL, once TLS is started
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
};

// The status line and the headers of `head`; false when they do not parse.
bool ParseHead(const std::string& head, Response& r) {
  size_t eol = head.find("\r\n");
  const std::string status = head.substr(0, eol);
  // In "HTTP/1.1 200 OK" the code stands at offsets 9 to 11, so 12 characters are the least that
  // will do and the words after it may be missing. A code such as "20x" is read as 20 and fails
  // the range check.
  if (status.rfind("HTTP/1.", 0) != 0 || status.size() < 12) return false;
  auto [p, ec] = std::from_chars(status.data() + 9, status.data() + 12, r.status);
  if (ec != std::errc() || r.status < 100 || r.status > 599) return false;
  // Send passes the head without its closing blank line, so the last header has no line end: find
  // gives npos, the rest is taken as the line, and the loop stops.
  while (eol != std::string::npos && eol + 2 < head.size()) {
    const size_t start = eol + 2;
    eol = head.find("\r\n", start);
    const std::string line = head.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    // For a value of blanks alone, the line above has emptied it; npos + 1 is then 0, and erasing
    // from 0 is harmless.
    value.erase(value.find_last_not_of(" \t") + 1);
    // Names are stored in lower case, so look-ups do not depend on the server's spelling. When a
    // name is repeated, the last value stays.
    r.headers[LowerAscii(line.substr(0, colon))] = value;
  }
  return true;
}

// The body of a chunked answer; false when it does not parse.
bool Unchunk(const std::string& raw, std::string& out) {
  size_t at = 0;
  for (;;) {
    const size_t eol = raw.find("\r\n", at);
    if (eol == std::string::npos) return false;
    size_t n = 0;
    // The size is hexadecimal, and parsing stops at the first other character, so an extension
    // after ";" is ignored. For "4\r\nWiki\r\n0\r\n", `eol` is 1 and the data starts at 3; `at`
    // becomes 1 + 2 + 4 + 2 = 9, the "0" that ends the body.
    auto [p, ec] = std::from_chars(raw.data() + at, raw.data() + eol, n, 16);
    if (ec != std::errc()) return false;
    if (n == 0) return true;
    if (eol + 2 + n > raw.size()) return false;
    out.append(raw, eol + 2, n);
    at = eol + 2 + n + 2;
  }
}
}  // namespace

// One deadline is shared by the waits for connecting, the handshake, sending and receiving, so a
// slow step leaves less for the next. A status such as 404 is an answer like others here and keeps
// its body.
Response Send(const Url& url, const Request& request, int timeoutSeconds) {
  Response r;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  const int fd = Connect(url, deadline, r.error);
  if (fd < 0) return r;
  std::string in;
  {
    Channel channel(fd, deadline);
    if (url.tls && !channel.StartTls(url.host, r.error)) return r;
    // A colon in the host marks an IPv6 address, which needs brackets to keep it apart from the
    // port: "::1" and 8443 give "[::1]:8443".
    const bool v6 = url.host.find(':') != std::string::npos;
    std::string out = request.method + " " + url.prefix + request.path + " HTTP/1.1\r\nHost: " + (v6 ? "[" : "") +
                      url.host + (v6 ? "]" : "") + ":" + std::to_string(url.port) +
                      "\r\nConnection: close\r\nContent-Length: " + std::to_string(request.body.size()) + "\r\n";
    for (const auto& [name, value] : request.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += request.body;
    if (!channel.SendAll(out)) {
      r.error = "the request could not be sent to " + url.host;
      return r;
    }
    char buf[16384];
    for (bool end = false; !end;) {
      size_t n = 0;
      std::string why;
      switch (channel.Receive(buf, sizeof buf, n, why)) {
        case Channel::Got::Data: in.append(buf, n); break;
        case Channel::Got::End: end = true; break;
        case Channel::Got::TimedOut:
          r.error = "no answer from " + url.host + " within " + std::to_string(timeoutSeconds) + " s";
          return r;
        case Channel::Got::Broken: r.error = "the answer broke off: " + why; return r;
      }
      // The limit counts the head and the chunk sizes too. It is tested after each piece, so `in`
      // can pass it by at most one buffer.
      if (in.size() > kMaxResponseBytes) {
        r.error = "the answer is larger than it may be";
        return r;
      }
    }
  }
  const size_t headEnd = in.find("\r\n\r\n");
  if (headEnd == std::string::npos || !ParseHead(in.substr(0, headEnd), r)) {
    // ParseHead may have filled in a status or headers before it failed; the reset drops them.
    r = Response{};
    r.error = "the answer from " + url.host + " is not HTTP";
    return r;
  }
  std::string raw = in.substr(headEnd + 4);
  // Looked at before content-length, which does not count for a chunked answer.
  if (LowerAscii(r.Header("transfer-encoding")).find("chunked") != std::string::npos) {
    if (!Unchunk(raw, r.body)) {
      const int status = r.status;
      r = Response{};
      r.error = "a broken answer (status " + std::to_string(status) + ")";
    }
  } else {
    r.body = std::move(raw);
    // With a declared length of 10, a body of 8 bytes is reported as broken off and one of 12 is
    // cut to 10. Without the header, the end of the connection ends the body.
    size_t length = 0;
    const std::string declared = r.Header("content-length");
    auto [p, ec] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    if (!declared.empty() && (ec != std::errc() || r.body.size() < length)) {
      const int status = r.status;
      r = Response{};
      r.error = "the answer broke off (status " + std::to_string(status) + ")";
    } else if (!declared.empty()) {
      r.body.resize(length);
    }
  }
  return r;
}

}  // namespace Net
