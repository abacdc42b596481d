#include "platform/net/http_client.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

namespace Net {
namespace {
using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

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
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(url.port);
  if (const int rc = getaddrinfo(url.host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    why = "cannot find " + url.host + ": " + gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    int err = errno;
    if (err == EINPROGRESS && Wait(fd, POLLOUT, deadline)) {
      socklen_t len = sizeof err;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      if (err == 0) break;
    } else if (err == EINPROGRESS) {
      err = ETIMEDOUT;
    }
    why = "cannot reach " + url.host + ":" + port + ": " + std::strerror(err);
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  return fd;
}

bool SendAll(int fd, const std::string& data, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!Wait(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// The status line and the headers of `head`; false when they do not parse.
bool ParseHead(const std::string& head, Response& r) {
  size_t eol = head.find("\r\n");
  const std::string status = head.substr(0, eol);
  if (status.rfind("HTTP/1.", 0) != 0 || status.size() < 12) return false;
  auto [p, ec] = std::from_chars(status.data() + 9, status.data() + 12, r.status);
  if (ec != std::errc() || r.status < 100 || r.status > 599) return false;
  while (eol != std::string::npos && eol + 2 < head.size()) {
    const size_t start = eol + 2;
    eol = head.find("\r\n", start);
    const std::string line = head.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t") + 1);
    r.headers[Lower(line.substr(0, colon))] = value;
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
    auto [p, ec] = std::from_chars(raw.data() + at, raw.data() + eol, n, 16);
    if (ec != std::errc()) return false;
    if (n == 0) return true;
    if (eol + 2 + n > raw.size()) return false;
    out.append(raw, eol + 2, n);
    at = eol + 2 + n + 2;
  }
}
}  // namespace

std::optional<Url> ParseUrl(const std::string& text, std::string* why) {
  auto fail = [&](const char* w) -> std::optional<Url> {
    if (why != nullptr) *why = w;
    return std::nullopt;
  };
  constexpr std::string_view kHttp = "http://";
  if (text.rfind("https://", 0) == 0) return fail("https is not spoken by this build: put the server's http address");
  if (text.compare(0, kHttp.size(), kHttp) != 0) return fail("a services address starts with http://");
  std::string rest = text.substr(kHttp.size());
  const size_t slash = rest.find('/');
  Url u;
  if (slash != std::string::npos) {
    u.prefix = rest.substr(slash);
    while (!u.prefix.empty() && u.prefix.back() == '/') u.prefix.pop_back();
    rest = rest.substr(0, slash);
  }
  std::string portText;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos) return fail("an IPv6 address is written [ADDRESS]");
    u.host = rest.substr(1, close - 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return fail("the port follows the address after ':'");
      portText = rest.substr(close + 2);
    }
  } else {
    const size_t colon = rest.rfind(':');
    u.host = rest.substr(0, colon);
    if (colon != std::string::npos) portText = rest.substr(colon + 1);
  }
  if (u.host.empty()) return fail("the services address names no host");
  if (!portText.empty()) {
    auto [p, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), u.port);
    if (ec != std::errc() || p != portText.data() + portText.size() || u.port < 1 || u.port > 65535)
      return fail("the port is a number 1 to 65535");
  }
  return u;
}

Response Send(const Url& url, const Request& request, int timeoutSeconds) {
  Response r;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  const int fd = Connect(url, deadline, r.error);
  if (fd < 0) return r;
  const bool v6 = url.host.find(':') != std::string::npos;
  std::string out = request.method + " " + url.prefix + request.path + " HTTP/1.1\r\nHost: " + (v6 ? "[" : "") +
                    url.host + (v6 ? "]" : "") + ":" + std::to_string(url.port) +
                    "\r\nConnection: close\r\nContent-Length: " + std::to_string(request.body.size()) + "\r\n";
  for (const auto& [name, value] : request.headers) out += name + ": " + value + "\r\n";
  out += "\r\n";
  out += request.body;
  if (!SendAll(fd, out, deadline)) {
    r.error = "the request could not be sent to " + url.host;
    close(fd);
    return r;
  }
  std::string in;
  char buf[16384];
  for (;;) {
    if (!Wait(fd, POLLIN, deadline)) {
      r.error = "no answer from " + url.host + " within " + std::to_string(timeoutSeconds) + " s";
      close(fd);
      return r;
    }
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      r.error = std::string("the answer broke off: ") + std::strerror(errno);
      close(fd);
      return r;
    }
    in.append(buf, static_cast<size_t>(n));
    if (in.size() > kMaxResponseBytes) {
      r.error = "the answer is larger than it may be";
      close(fd);
      return r;
    }
  }
  close(fd);
  const size_t headEnd = in.find("\r\n\r\n");
  if (headEnd == std::string::npos || !ParseHead(in.substr(0, headEnd), r)) {
    r = Response{};
    r.error = "the answer from " + url.host + " is not HTTP";
    return r;
  }
  std::string raw = in.substr(headEnd + 4);
  if (Lower(r.Header("transfer-encoding")).find("chunked") != std::string::npos) {
    if (!Unchunk(raw, r.body)) {
      const int status = r.status;
      r = Response{};
      r.error = "a broken answer (status " + std::to_string(status) + ")";
    }
  } else {
    r.body = std::move(raw);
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
