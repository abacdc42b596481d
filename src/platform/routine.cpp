/*
 * Parks a coroutine by writing its wait condition into its promise, and resumes it when Step finds
 * that condition met. Nested routines form a chain through `child`; Step descends to the innermost
 * one, and a parent continues in the same call that finishes its child. Clocks and frame counts
 * come from the current Engine, which must exist.
 */
#include "platform/routine.h"

#include <algorithm>
#include <limits>

#include "platform/engine.h"

namespace {
Engine& E() { return *Engine::current(); }

void SetWait(Routine::Handle h, WaitKind kind, double until = 0) {
  auto& p = h.promise();
  p.wait = kind;
  p.until = until;
  p.frameSet = E().frameCount;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::Seconds, E().time + seconds); }
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitKind::RealSeconds, E().unscaledTime + seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::NextFrame); }
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::EndOfFrame); }
void WaitUntil::await_suspend(Routine::Handle h) {
  SetWait(h, WaitKind::Until);
  h.promise().predicate = std::move(pred);
}

bool Routine::await_suspend(Handle parent) {
  // Takes ownership from the awaited Routine, so the child's frame must be destroyed here, in Step
  // or by DestroyChain.
  Handle child = release();
  Begin(child);
  if (child.promise().done) {
    child.destroy();
    return false;  // finished at once: the parent goes straight on
  }
  parent.promise().child = child;
  parent.promise().wait = WaitKind::Child;
  return true;
}

double Routine::SecondsToWait(Handle h) {
  while (h && !h.promise().done && h.promise().wait == WaitKind::Child) h = h.promise().child;
  if (!h || h.promise().done) return 0;
  const auto& p = h.promise();
  const Engine& e = E();
  switch (p.wait) {
    case WaitKind::Seconds:
      if (e.timeScale <= 0 || e.away()) return std::numeric_limits<double>::infinity();
      // Game seconds become real ones: 2 left at time scale 0.5 give 4.
      return std::max(0.0, (p.until - e.time) / e.timeScale);
    case WaitKind::RealSeconds: return std::max(0.0, p.until - e.unscaledTime);
    default: return 0;
  }
}

void Routine::Begin(Handle h) {
  if (h && !h.promise().done) h.resume();
}

bool Routine::Step(Handle h, bool endOfFrame) {
  auto& p = h.promise();
  if (p.done) return true;
  if (p.wait == WaitKind::Child) {
    if (!Step(p.child, endOfFrame)) return false;
    p.child.destroy();
    p.child = {};
    p.wait = WaitKind::None;
    ++resumes_;
    h.resume();
    return p.done;
  }
  const Engine& e = E();
  // Even a zero-second wait begun in frame 10 resumes in frame 11 at the earliest.
  const bool laterFrame = e.frameCount > p.frameSet;
  bool ready = false;
  switch (p.wait) {
    case WaitKind::None: ready = !endOfFrame; break;
    case WaitKind::NextFrame: ready = !endOfFrame && laterFrame; break;
    case WaitKind::Seconds: ready = !endOfFrame && laterFrame && e.time >= p.until; break;
    case WaitKind::RealSeconds: ready = !endOfFrame && laterFrame && e.unscaledTime >= p.until; break;
    case WaitKind::EndOfFrame: ready = endOfFrame; break;
    case WaitKind::Until: ready = !endOfFrame && p.predicate && p.predicate(); break;
    case WaitKind::Child: break;
  }
  if (!ready) return false;
  // Cleared before resuming, because the coroutine may store its next wait and predicate before
  // resume returns.
  p.wait = WaitKind::None;
  p.predicate = nullptr;
  ++resumes_;
  h.resume();
  return p.done;
}

void Routine::DestroyChain(Handle h) {
  // Children go first, since the link to them lives in the parent's promise.
  if (h.promise().child) DestroyChain(h.promise().child);
  h.destroy();
}
