// Requests on the desktop: one worker thread sends them in turn with Send; the answers
// wait in a list until the main thread's Deliver.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/net/http_client.h"

namespace Net {

struct Requests::Impl {
  Url url;
  int timeoutSeconds = 10;
  mutable std::mutex mu;
  std::condition_variable wake;  // the worker: a request came, or the end
  std::condition_variable idle;  // the end: the worker finished a request
  std::deque<std::pair<Request, Done>> waiting;
  std::deque<std::pair<Response, Done>> answered;
  bool busy = false;  // the worker is sending
  bool stopping = false;
  int started = 0;  // started and not yet delivered
  std::thread worker;

  void Loop() {
    for (;;) {
      std::pair<Request, Done> next;
      {
        std::unique_lock<std::mutex> lock(mu);
        wake.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping) return;
        next = std::move(waiting.front());
        waiting.pop_front();
        busy = true;
      }
      Response r = Send(url, next.first, timeoutSeconds);
      std::lock_guard<std::mutex> lock(mu);
      answered.emplace_back(std::move(r), std::move(next.second));
      busy = false;
      idle.notify_all();
    }
  }
};

Requests::Requests(Url url, int timeoutSeconds) : impl_(std::make_unique<Impl>()) {
  impl_->url = std::move(url);
  impl_->timeoutSeconds = timeoutSeconds;
  impl_->worker = std::thread([impl = impl_.get()] { impl->Loop(); });
}

Requests::~Requests() {
  Impl& i = *impl_;
  {
    std::unique_lock<std::mutex> lock(i.mu);
    i.idle.wait_for(lock, std::chrono::seconds(kGoodbyeSeconds), [&i] { return i.waiting.empty() && !i.busy; });
    i.stopping = true;
  }
  i.wake.notify_all();
  i.worker.join();
}

void Requests::Start(Request request, Done done) {
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->waiting.emplace_back(std::move(request), std::move(done));
    ++impl_->started;
  }
  impl_->wake.notify_one();
}

void Requests::Deliver() {
  std::deque<std::pair<Response, Done>> ready;
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    ready.swap(impl_->answered);
    impl_->started -= static_cast<int>(ready.size());
  }
  for (auto& [response, done] : ready)
    if (done) done(std::move(response));
}

int Requests::pending() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->started;
}

}  // namespace Net
