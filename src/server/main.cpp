// maze-server: the game-services server (accounts, cloud saves, achievements, leaderboards).
//
//   maze-server [--listen HOST:PORT] [--db URL] [--page DIR] [--tls-cert F --tls-key F] [--trust-proxy CIDR]...
//               [--workers N] [--max-connections N] [--request-seconds N]
//
// Prints "listening on http://HOST:PORT" (https with TLS) once it takes connections; SIGTERM
// or SIGINT lets the requests in flight finish and exits 0.
#include <httplib.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/services_api.h"
#include "server/api.h"
#include "server/auth.h"
#include "server/connections.h"
#include "server/static_files.h"
#include "server/store.h"

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::string db = "sqlite:maze-server.db";
  std::string tlsCert, tlsKey;
  std::string page;  // the browser build's folder, served at "/"
  std::vector<server::Cidr> proxies;
  server::ConnectionLimits limits;
};

constexpr const char* kUsage =
    "usage: maze-server [--listen HOST:PORT] [--db sqlite:PATH|postgresql://...] [--page DIR]\n"
    "                   [--tls-cert FILE --tls-key FILE]\n"
    "                   [--trust-proxy CIDR]... [--workers N] [--max-connections N] [--request-seconds N]\n";

bool Number(const std::string& text, int lo, int hi, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && out >= lo && out <= hi;
}

// False with `error` set for a flag or value that is wrong.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help") {
      error.clear();
      return false;
    }
    if (i + 1 >= argc) {
      error = "maze-server: " + flag + " needs a value (or is unknown)";
      return false;
    }
    const std::string value = argv[++i];
    if (flag == "--listen") {
      const size_t colon = value.rfind(':');
      if (colon == std::string::npos || !Number(value.substr(colon + 1), 0, 65535, o.port)) {
        error = "maze-server: --listen wants HOST:PORT (port 0 picks a free one)";
        return false;
      }
      o.host = value.substr(0, colon);
      if (o.host.size() >= 2 && o.host.front() == '[' && o.host.back() == ']')
        o.host = o.host.substr(1, o.host.size() - 2);
    } else if (flag == "--db") {
      o.db = value;
    } else if (flag == "--page") {
      o.page = value;
    } else if (flag == "--tls-cert") {
      o.tlsCert = value;
    } else if (flag == "--tls-key") {
      o.tlsKey = value;
    } else if (flag == "--trust-proxy") {
      server::Cidr c;
      if (!server::ParseCidr(value, c)) {
        error = "maze-server: --trust-proxy wants ADDRESS/BITS, e.g. 127.0.0.1/32";
        return false;
      }
      o.proxies.push_back(c);
    } else if (flag == "--workers") {
      if (!Number(value, 1, 4096, o.limits.workers)) {
        error = "maze-server: --workers wants 1 to 4096";
        return false;
      }
    } else if (flag == "--request-seconds") {
      if (!Number(value, 1, 3600, o.limits.requestSeconds)) {
        error = "maze-server: --request-seconds wants 1 to 3600";
        return false;
      }
    } else if (flag == "--max-connections") {
      if (!Number(value, 1, 100000, o.limits.maxConnections)) {
        error = "maze-server: --max-connections wants 1 to 100000";
        return false;
      }
    } else {
      error = "maze-server: unknown flag " + flag;
      return false;
    }
  }
  if (o.tlsCert.empty() != o.tlsKey.empty()) {
    error = "maze-server: --tls-cert and --tls-key go together";
    return false;
  }
  return true;
}

int64_t Now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::fputs(error.empty() ? kUsage : (error + "\n").c_str(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  // SIGTERM and SIGINT arrive on a descriptor, read by a thread of ours: nothing runs in a
  // signal handler. Blocked before any thread starts, so every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);
  if (signals < 0) {
    std::perror("maze-server: signalfd");
    return 1;
  }

  if (!server::InitCrypto()) {
    std::fprintf(stderr, "maze-server: the crypto library cannot start\n");
    return 1;
  }
  std::unique_ptr<server::Store> store = server::OpenStore(o.db, &error);
  if (!store) {
    std::fprintf(stderr, "maze-server: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<httplib::Server> http;
  if (o.tlsCert.empty()) {
    http = std::make_unique<httplib::Server>();
  } else {
    auto tls = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
    if (!tls->is_valid()) {
      std::fprintf(stderr, "maze-server: cannot use the certificate %s with the key %s\n", o.tlsCert.c_str(),
                   o.tlsKey.c_str());
      return 1;
    }
    http = std::move(tls);
  }
  server::PasswordHasher hasher;
  server::GuardConnections(*http, o.limits);
  // Bounds the library keeps per connection: header and address sizes are fixed inside it
  // (8 KiB each), the body is bounded here, each read and write by its timeout.
  http->set_payload_max_length(ServicesApi::kMaxSaveBytes + 1);
  http->set_read_timeout(5, 0);
  http->set_write_timeout(5, 0);
  http->set_keep_alive_timeout(5);
  http->set_keep_alive_max_count(100);
  http->set_tcp_nodelay(true);  // an answer goes out at once, not after the client's delayed ack
  server::InstallApi(*http, *store, hasher, server::ApiLimits{}, o.proxies, Now);
  if (!o.page.empty() && !server::ServePage(*http, o.page)) {
    std::fprintf(stderr, "maze-server: --page %s is not a folder\n", o.page.c_str());
    return 1;
  }

  int port = o.port;
  if (port == 0) {
    port = http->bind_to_any_port(o.host);
  } else if (!http->bind_to_port(o.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "maze-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  const bool v6 = o.host.find(':') != std::string::npos;
  std::printf("listening on %s://%s%s%s:%d\n", o.tlsCert.empty() ? "http" : "https", v6 ? "[" : "", o.host.c_str(),
              v6 ? "]" : "", port);
  std::fflush(stdout);

  std::atomic<bool> listenOver{false};
  std::thread stopper([&] {
    signalfd_siginfo info;
    while (read(signals, &info, sizeof info) < 0 && errno == EINTR) {
    }
    // The library's stop does nothing until its accept loop runs: a signal that came just
    // after the "listening" line would be lost and the server would never end.
    while (!http->is_running() && !listenOver) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http->stop();
  });
  const bool ok = http->listen_after_bind();
  listenOver = true;
  if (!ok && http->is_running()) http->stop();
  // The stopper waits for a signal; a server that ended on its own sends one to itself.
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  close(signals);
  return ok ? 0 : 1;
}
