#include "server/connections.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {
namespace {
using Clock = std::chrono::steady_clock;

struct Connection {
  bool reading = true;      // waiting for a request (head and body)
  Clock::time_point since;  // of the wait
};

// Every connection the library accepted and has not closed. Never destroyed: close() may
// run during the program's exit.
struct Registry {
  std::mutex mu;
  std::unordered_map<int, Connection> open;
  std::atomic<bool> active{false};
  std::atomic<int64_t> refused{0}, cutOff{0};
  ConnectionLimits limits;
};
Registry& Reg() {
  static Registry* r = new Registry;
  return *r;
}

thread_local int acceptedHere = -1;  // the listener thread's newest connection
thread_local int servingHere = -1;   // the connection a worker thread serves

using AcceptFn = int (*)(int, sockaddr*, socklen_t*);
using CloseFn = int (*)(int);
AcceptFn RealAccept() {
  static const auto f = reinterpret_cast<AcceptFn>(dlsym(RTLD_NEXT, "accept"));
  return f;
}
CloseFn RealClose() {
  static const auto f = reinterpret_cast<CloseFn>(dlsym(RTLD_NEXT, "close"));
  return f;
}

void Waiting(int fd) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  auto it = r.open.find(fd);
  if (it != r.open.end()) it->second = {true, Clock::now()};
}

// The library's task queue: a fixed pool of workers, and one too many connections answered
// at once with 503 on the listener thread.
class GuardedPool final : public httplib::TaskQueue {
 public:
  explicit GuardedPool(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    watchdog_ = std::thread([this] { Watch(); });
  }
  ~GuardedPool() override = default;

  void enqueue(std::function<void()> fn) override {
    const int fd = acceptedHere;
    acceptedHere = -1;
    Registry& r = Reg();
    size_t open;
    {
      std::lock_guard<std::mutex> lock(r.mu);
      open = r.open.size();
    }
    if (fd >= 0 && open > static_cast<size_t>(r.limits.maxConnections)) {
      static constexpr char kBusy[] =
          "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 2\r\n"
          "Connection: close\r\nContent-Length: 51\r\n\r\n{\"error\":\"the service is busy; try again shortly\"}";
      (void)!send(fd, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ::shutdown(fd, SHUT_RDWR);
      ++r.refused;
      fn();  // the library reads the end at once and closes the connection
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      jobs_.emplace_back(fd, std::move(fn));
    }
    wake_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    wake_.notify_all();
    watchWake_.notify_all();
    for (std::thread& t : threads_) t.join();
    watchdog_.join();
  }

 private:
  void Work() {
    for (;;) {
      std::pair<int, std::function<void()>> job;
      {
        std::unique_lock<std::mutex> lock(mu_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      servingHere = job.first;
      job.second();
      servingHere = -1;
    }
  }

  // Cuts off the connections whose request has not come in time.
  void Watch() {
    Registry& r = Reg();
    std::unique_lock<std::mutex> lock(mu_);
    while (!stopping_) {
      watchWake_.wait_for(lock, std::chrono::milliseconds(200));
      const Clock::time_point deadline = Clock::now() - std::chrono::seconds(r.limits.requestSeconds);
      std::lock_guard<std::mutex> reg(r.mu);
      for (auto& [fd, c] : r.open) {
        if (!c.reading || c.since > deadline) continue;
        ::shutdown(fd, SHUT_RDWR);
        c.reading = false;
        ++r.cutOff;
      }
    }
  }

  std::mutex mu_;
  std::condition_variable wake_;       // workers: a job came, or the end
  std::condition_variable watchWake_;  // the watchdog: the end
  std::deque<std::pair<int, std::function<void()>>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::thread watchdog_;
};
}  // namespace

void GuardConnections(httplib::Server& http, const ConnectionLimits& limits) {
  Registry& r = Reg();
  r.limits = limits;
  r.active = true;
  http.new_task_queue = [workers = limits.workers] { return new GuardedPool(workers); };
  // Called once an answer is written: the connection waits for its next request.
  http.set_logger([](const httplib::Request&, const httplib::Response&) { Waiting(servingHere); });
}

void RequestRead() {
  if (servingHere < 0) return;
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  auto it = r.open.find(servingHere);
  if (it != r.open.end()) it->second.reading = false;
}

ConnectionCounts CurrentConnectionCounts() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mu);
  return {static_cast<int64_t>(r.open.size()), r.refused.load(), r.cutOff.load()};
}

}  // namespace server

// The library's accept() and close(), seen on their way to the C library: every connection
// is known from its accept to its close. A close runs under the registry's lock, so the
// watchdog never shuts down a number that has been closed and given to a new connection.
extern "C" int accept(int fd, sockaddr* address, socklen_t* length) {
  const int c = server::RealAccept()(fd, address, length);
  server::Registry& r = server::Reg();
  if (c >= 0 && r.active) {
    std::lock_guard<std::mutex> lock(r.mu);
    r.open[c] = {true, server::Clock::now()};
    server::acceptedHere = c;
  }
  return c;
}

extern "C" int close(int fd) {
  server::Registry& r = server::Reg();
  if (!r.active) return server::RealClose()(fd);
  std::lock_guard<std::mutex> lock(r.mu);
  r.open.erase(fd);
  return server::RealClose()(fd);
}
