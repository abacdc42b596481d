// A small HTTP/1.1 client for the game's own services: one request per connection, http://
// or https://, a deadline on the whole exchange, a bound on the answer's size. Send blocks:
// call it from a worker thread, never from the frame loop. Requests is what the game uses:
// requests go out in the background and their answers come back on the main thread, on
// the desktop from a worker thread of its own, in the browser through the page's fetch.
//
// https is TLS through OpenSSL: the server's certificate must chain to the system's trust
// store (OpenSSL's default paths; SSL_CERT_FILE and SSL_CERT_DIR name others) and name the
// host of the URL (its DNS name or IP address). A certificate that does not is refused with
// a line that says why; nothing falls back to plain http or goes on unverified.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Net {

struct Url {
  std::string host;  // a name or an address ("[::1]" written without brackets here)
  int port = 80;
  std::string prefix;  // the path the URL names, without a trailing "/" ("" for the root)
  bool tls = false;    // https
};
// The parts of "http[s]://HOST[:PORT][/PATH]" (the port 80, or 443 for https, when none is
// given); none with `why` set for anything else.
std::optional<Url> ParseUrl(const std::string& text, std::string* why = nullptr);

struct Request {
  std::string method = "GET";
  std::string path;  // from "/", appended to the URL's prefix
  std::map<std::string, std::string> headers;
  std::string body;
};

struct Response {
  int status = 0;                              // 0: no answer (error says why)
  std::string error;                           // words for the log when there was no answer
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
  }
};

// Header names are kept in lower case (HTTP's names take no other letters).
std::string LowerAscii(std::string s);

inline constexpr size_t kMaxResponseBytes = 8u << 20;

// Sends `request` to `url` and reads the answer, all within `timeoutSeconds` (the desktop
// only: the page has no sockets).
Response Send(const Url& url, const Request& request, int timeoutSeconds = 10);

// Requests to one server, sent in the background in the order given (the browser may
// overlap them); each answer, or the failure to get one, goes to its `done` on the main
// thread, from Deliver() and never from inside Start.
class Requests {
 public:
  using Done = std::function<void(Response)>;
  Requests(Url url, int timeoutSeconds);
  // What is on its way gets up to `kGoodbyeSeconds` to go out (a report sent as the game
  // quits); answers are no longer delivered.
  ~Requests();
  Requests(const Requests&) = delete;
  Requests& operator=(const Requests&) = delete;

  void Start(Request request, Done done);
  // Runs the `done` of every answer that came in; call once a frame on the main thread.
  void Deliver();
  // Requests started and not yet delivered.
  int pending() const;

  static constexpr int kGoodbyeSeconds = 3;
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Net
