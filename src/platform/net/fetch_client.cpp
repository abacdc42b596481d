// The browser build has no sockets and no threads: its requests go out through the page's
// fetch, which answers between frames; the answers wait for the frame loop's Deliver.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <string_view>

#include "platform/net/http_client.h"

namespace {
// clang-format off
// Starts request `id`; its answer (or why none came) goes to mazegame_fetch_done. The
// answer is read whole and refused over `maxBytes`; `timeoutMs` bounds the whole exchange.
// `cache: 'no-store'`: an answer of the server is never one kept from before.
EM_JS(void, maze_fetch_start, (int id, const char* address, const char* method, const char* headers,
                               const char* body, int bodyLength, int timeoutMs, int maxBytes), {
  var controller = new AbortController();
  var timer = setTimeout(function () { controller.abort(); }, timeoutMs);
  var newline = String.fromCharCode(10);  // a backslash would not survive the macro
  var init = { method: UTF8ToString(method), headers: {}, signal: controller.signal, cache: "no-store",
               redirect: "error" };
  UTF8ToString(headers).split(newline).forEach(function (line) {
    var colon = line.indexOf(":");
    if (colon > 0) init.headers[line.slice(0, colon)] = line.slice(colon + 1).trim();
  });
  if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
  var seconds = Math.round(timeoutMs / 1000);
  function finish(status, error, head, bytes) {
    clearTimeout(timer);
    var at = _mazegame_fetch_alloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    _mazegame_fetch_done(id, status, stringToNewUTF8(error), stringToNewUTF8(head), at, bytes.length);
  }
  fetch(UTF8ToString(address), init).then(function (r) {
    var length = Number(r.headers.get("content-length"));
    if (length > maxBytes) throw new RangeError("the answer is larger than " + maxBytes + " bytes");
    return r.arrayBuffer().then(function (data) {
      var bytes = new Uint8Array(data);
      if (bytes.length > maxBytes) throw new RangeError("the answer is larger than " + maxBytes + " bytes");
      var head = "";
      r.headers.forEach(function (value, name) { head += name + ": " + value + newline; });
      finish(r.status, "", head, bytes);
    });
  }).catch(function (e) {
    var why = controller.signal.aborted ? "no answer within " + seconds + " s"
            : e instanceof RangeError ? e.message : "cannot reach the server (" + e.message + ")";
    finish(0, why, "", new Uint8Array(0));
  });
});
// clang-format on
}  // namespace

namespace Net {

Response Send(const Url&, const Request&, int) {
  Response r;
  r.error = "the page reaches no server through sockets";
  return r;
}

struct Requests::Impl {
  std::string origin;  // scheme://host:port and the URL's prefix
  int timeoutSeconds = 10;
  std::map<int, Done> started;  // by id; moved to `answered` when the answer comes
  std::deque<std::pair<Response, Done>> answered;
};

namespace {
// The requests on their way, by id, and whose they are: an answer for requests that are
// gone meanwhile is dropped.
std::map<int, Requests::Impl*>& InFlight() {
  static std::map<int, Requests::Impl*> flights;
  return flights;
}
int g_lastId = 0;

std::string Origin(const Url& url) {
  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  return (url.tls ? "https://" : "http://") + host + ":" + std::to_string(url.port) + url.prefix;
}

}  // namespace

Requests::Requests(Url url, int timeoutSeconds) : impl_(std::make_unique<Impl>()) {
  impl_->origin = Origin(url);
  impl_->timeoutSeconds = timeoutSeconds;
}

Requests::~Requests() {
  // A fetch cannot be waited for here; what is on its way goes out, its answer is dropped.
  for (auto it = InFlight().begin(); it != InFlight().end();)
    it = it->second == impl_.get() ? InFlight().erase(it) : ++it;
}

void Requests::Start(Request request, Done done) {
  const int id = ++g_lastId;
  impl_->started[id] = std::move(done);
  InFlight()[id] = impl_.get();
  std::string headers;
  for (const auto& [name, value] : request.headers) headers += name + ": " + value + "\n";
  const std::string address = impl_->origin + request.path;
  maze_fetch_start(id, address.c_str(), request.method.c_str(), headers.c_str(), request.body.data(),
                   static_cast<int>(request.body.size()), impl_->timeoutSeconds * 1000,
                   static_cast<int>(kMaxResponseBytes));
}

void Requests::Deliver() {
  std::deque<std::pair<Response, Done>> ready;
  ready.swap(impl_->answered);
  for (auto& [response, done] : ready)
    if (done) done(std::move(response));
}

int Requests::pending() const { return static_cast<int>(impl_->started.size() + impl_->answered.size()); }

}  // namespace Net

extern "C" {
EMSCRIPTEN_KEEPALIVE char* mazegame_fetch_alloc(int bytes) { return static_cast<char*>(std::malloc(bytes)); }

// The answer of request `id`: every buffer is the game's from here on.
EMSCRIPTEN_KEEPALIVE void mazegame_fetch_done(int id, int status, char* error, char* head, char* body, int bodyLength) {
  Net::Response r;
  r.status = status;
  r.error = error != nullptr ? error : "";
  r.body.assign(body, static_cast<size_t>(bodyLength));
  std::string_view lines = head != nullptr ? head : "";
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    if (const size_t colon = line.find(": "); colon != std::string_view::npos)
      r.headers[Net::LowerAscii(std::string(line.substr(0, colon)))] = std::string(line.substr(colon + 2));
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
  }
  std::free(error);
  std::free(head);
  std::free(body);
  auto it = Net::InFlight().find(id);
  if (it == Net::InFlight().end()) return;
  Net::Requests::Impl* impl = it->second;
  Net::InFlight().erase(it);
  auto started = impl->started.find(id);
  if (started == impl->started.end()) return;
  impl->answered.emplace_back(std::move(r), std::move(started->second));
  impl->started.erase(started);
}
}
