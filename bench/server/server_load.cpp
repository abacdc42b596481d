// Load on maze-server: C keep-alive clients on loopback for S seconds, each posting scores
// and saves (durable writes) in turn, beside the same server's GET /v1/health in the same
// run. Prints requests per second and the p50 and p99 latency of each.
//
//   server_load [--clients 200] [--seconds 30] [--db sqlite|postgresql] [--servers 1]
//               [--workers 256]
//
// It starts the servers itself (on free ports of 127.0.0.1; PostgreSQL as a throwaway
// cluster) and stops them at the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "testing/server_database.h"
#include "testing/server_process.h"
#include "testing/temp_dir.h"

namespace {
using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Figures {
  double perSecond = 0, p50 = 0, p99 = 0;
  size_t failed = 0;
};

// Runs `clients` threads for `seconds`; each calls `call(client index, request number)`,
// which returns whether the request succeeded.
template <class Call>
Figures Load(int clients, int seconds, Call call) {
  std::vector<std::vector<double>> latencies(clients);
  std::atomic<size_t> failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const Clock::time_point start = Clock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      for (int n = 0; !stop; ++n) {
        const Clock::time_point t0 = Clock::now();
        if (!call(c, n)) ++failed;
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  for (std::thread& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Figures f;
  f.failed = failed;
  if (all.empty()) return f;
  f.perSecond = static_cast<double>(all.size()) / elapsed;
  f.p50 = all[all.size() / 2];
  f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  return f;
}

// The first few failures, on stderr: what a failed request was answered.
void Why(const char* what, const httplib::Result& r) {
  static std::atomic<int> shown{0};
  if (shown++ >= 5) return;
  if (r) {
    std::fprintf(stderr, "%s failed: %d %s\n", what, r->status, r->body.c_str());
  } else {
    std::fprintf(stderr, "%s failed: %s\n", what, httplib::to_string(r.error()).c_str());
  }
}

void Print(const char* what, const Figures& f) {
  std::printf("%-28s %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   failed %zu\n", what, f.perSecond, f.p50, f.p99,
              f.failed);
}
}  // namespace

int main(int argc, char** argv) {
  int clients = 200, seconds = 30, servers = 1, workers = 256;
  std::string db = "sqlite";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--clients") clients = std::stoi(value);
    if (flag == "--seconds") seconds = std::stoi(value);
    if (flag == "--servers") servers = std::stoi(value);
    if (flag == "--workers") workers = std::stoi(value);
    if (flag == "--db") db = value;
  }
  TempDir scratch;
  std::unique_ptr<ServerDatabase> database = ServerDatabase::Make(
      db == "sqlite" ? ServerDatabaseKind::Sqlite : ServerDatabaseKind::Postgres, scratch);
  if (!database) {
    std::fprintf(stderr, "server_load: no %s here\n", db.c_str());
    return 1;
  }
  std::vector<std::unique_ptr<ServerProcess>> procs;
  for (int s = 0; s < servers; ++s) {
    procs.push_back(std::make_unique<ServerProcess>(
        MAZE_SERVER_BIN,
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", database->url(), "--workers",
                                 std::to_string(workers), "--max-connections", std::to_string(workers * 4)}));
    if (!procs.back()->ok()) {
      std::fprintf(stderr, "server_load: the server did not start: %s\n", procs.back()->firstLine().c_str());
      return 1;
    }
  }
  // One player per client, each signed in once (the Argon2id hashes are not what is timed).
  std::vector<std::string> tokens(clients);
  std::vector<std::thread> signers;
  for (int c = 0; c < clients; ++c) {
    signers.emplace_back([&, c] {
      // The server hashes a few passwords at once and answers the rest 503: again until in.
      for (int attempt = 0; attempt < 100 && tokens[c].empty(); ++attempt) {
        auto r = procs[c % servers]->Client().Post(
            "/v1/accounts", json({{"name", "load" + std::to_string(c)}, {"password", "load password"}}).dump(),
            "application/json");
        if (r && r->status == 201) tokens[c] = json::parse(r->body)["token"];
      }
    });
  }
  for (std::thread& t : signers) t.join();
  if (std::count(tokens.begin(), tokens.end(), std::string()) > 0) {
    std::fprintf(stderr, "server_load: not every client could make its account\n");
    return 1;
  }
  std::vector<std::unique_ptr<httplib::Client>> conns;
  for (int c = 0; c < clients; ++c) {
    conns.push_back(std::make_unique<httplib::Client>("127.0.0.1", procs[c % servers]->port()));
    conns.back()->set_keep_alive(true);
    conns.back()->set_tcp_nodelay(true);
    conns.back()->set_read_timeout(30);
  }
  std::printf("maze-server on %s, %d server(s), %d workers each, keep-alive 5 s / 100 requests; %d clients, %d s\n",
              db.c_str(), servers, workers, clients, seconds);
  Print("GET /v1/health", Load(clients, seconds, [&](int c, int) {
          auto r = conns[c]->Get("/v1/health");
          return r && r->status == 200;
        }));
  std::vector<std::string> tags(clients);
  Print("scores and saves (durable)", Load(clients, seconds, [&](int c, int n) {
          const httplib::Headers auth = {{"Authorization", "Bearer " + tokens[c]}};
          if (n % 2 == 0) {
            auto r = conns[c]->Post("/v1/leaderboards/mazegame.leaderboard.max_level/scores", auth,
                                    "{\"score\":" + std::to_string(n) + "}", "application/json");
            if (!r || r->status != 200) Why("score", r);
            return r && r->status == 200;
          }
          httplib::Headers h = auth;
          h.emplace(tags[c].empty() ? "If-None-Match" : "If-Match", tags[c].empty() ? "*" : tags[c]);
          auto r = conns[c]->Put("/v1/saves/S", h, std::string(2000, 'x'), "application/json");
          if (!r || (r->status != 200 && r->status != 201)) {
            Why("save", r);
            return false;
          }
          tags[c] = r->get_header_value("ETag");
          return true;
        }));
  return 0;
}
