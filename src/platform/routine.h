// Timed routines as C++20 coroutines.
//
//   Routine GameSceneManager::StartPlay() {
//     co_await WaitForSeconds(0.2f);   // game time: stands still at time scale 0
//     ...
//     co_await NextFrame();
//     co_await WaitUntil([this] { return ready_; });
//     co_await OtherRoutine();         // runs a nested routine to its end
//   }
//   StartCoroutine(StartPlay());
//
// A Routine is a move-only handle; the coroutine frame dies with it. Started with
// Component::StartCoroutine, it belongs to that component and ends with it.
#pragma once
#include <exception>
#include <functional>
#include <utility>

#include "platform/compat.h"

enum class WaitKind {
  None,         // not waiting (just created or running)
  NextFrame,    // resume in the next frame's routine pass
  Seconds,      // resume once game time reaches `until`
  RealSeconds,  // resume once unscaled time reaches `until`
  EndOfFrame,   // resume after every other routine of this frame
  Until,        // resume in the first routine pass where `predicate` holds
  Child,        // waiting for a nested routine
};

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    long long frameSet = 0;  // frame in which the wait began
    std::function<bool()> predicate;
    Compat::coroutine_handle<promise_type> child;  // nested routine being awaited
    bool done = false;

    Routine get_return_object() { return Routine(Compat::coroutine_handle<promise_type>::from_promise(*this)); }
    Compat::suspend_always initial_suspend() noexcept { return {}; }
    Compat::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = Compat::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.promise().done; }
  Handle handle() const { return h_; }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as a child: at once up to its first wait, and to its
  // end before the awaiting routine goes on.
  bool await_ready() const noexcept { return done(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

  // Resumes the innermost routine once if its wait is over. `endOfFrame` selects the
  // end-of-frame pass. Returns true when the whole routine has finished.
  static bool Step(Handle h, bool endOfFrame);
  // Runs a fresh routine up to its first wait.
  static void Begin(Handle h);
  // Real seconds from now before the innermost routine may resume: 0 when it waits on
  // a frame or a condition (seen only by running frames), infinity when it waits on
  // game time that stands still (time scale 0, or the app away).
  static double SecondsToWait(Handle h);
  // Resumes of any routine so far (the engine tells a frame in which one ran).
  static unsigned long long resumes() { return resumes_; }

 private:
  static inline unsigned long long resumes_ = 0;
  void Reset() {
    if (h_) DestroyChain(h_);
    h_ = {};
  }
  static void DestroyChain(Handle h);
  Handle h_;
};

// Waits `seconds` of game time; stands still while the time scale is 0.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits `seconds` of real (unscaled) time.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for the end of this frame (after every other routine of the frame).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until `pred` holds; checked once per frame in the routine pass.
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
