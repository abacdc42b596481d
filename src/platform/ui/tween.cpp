/*
 * Drives one value of an object from `from` to `to` over time. Update advances elapsed_,
 * ProgressAt turns that time into an eased fraction, and Apply writes the blended value to the
 * target. Nothing accumulates in the target, so rewinding, resuming and jumping to the end only
 * need elapsed_ set and applied. The DO controls also set started_, which keeps a later Start from
 * overriding them.
 */
#include "platform/ui/tween.h"

#include <cmath>

#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace {
float Eased(Tween::Ease e, float t) {
  switch (e) {
    case Tween::Ease::Linear: return t;
    case Tween::Ease::InQuad: return t * t;
    case Tween::Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Tween::Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Tween::Ease::InOutSine: return 0.5f - 0.5f * std::cos(3.14159265358979f * t);
    // Overshoots before it settles: near t = 0.58 it gives about 1.1, so a scale from 1 to 2 peaks
    // near 2.1. The ends still meet: u = -1 gives 1 - 2.70158 + 1.70158 = 0, and u = 0 gives 1.
    case Tween::Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}
}  // namespace

float Tween::ProgressAt(float seconds) const {
  const float t = seconds - delay;
  if (t <= 0) return Eased(ease, 0);
  if (duration <= 0) return Eased(ease, (loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0) ? 0.0f : 1.0f);
  const float total = loops < 0 ? INFINITY : duration * static_cast<float>(loops);
  float u;
  int loop;
  // Past the end the last loop is held at its full length. The division below would open a new
  // loop instead: t = total gives loop = loops and u = 0.
  if (t >= total) {
    loop = loops - 1;
    u = 1;
  } else {
    // With delay 1, duration 2 and loops 3, ProgressAt(4) has t = 3, so loop = 1 and u = 0.5.
    loop = static_cast<int>(std::floor(t / duration));
    u = (t - static_cast<float>(loop) * duration) / duration;
  }
  // Odd loops run backwards along the same curve, so a Yoyo of 2 loops ends at `from` and one of 3
  // ends at `to`.
  if (loopType == LoopType::Yoyo && loop % 2 == 1) u = 1 - u;
  return Eased(ease, u);
}

bool Tween::isComplete() const { return completed_; }

void Tween::Apply() {
  const float k = ProgressAt(elapsed_);
  const Vec3 v = from + (to - from) * k;
  GameObject* o = gameObject();
  switch (kind) {
    case Kind::Scale: transform().localScale = v; break;
    case Kind::Move:
      if (auto* rt = o->GetComponent<RectTransform>())
        rt->anchoredPosition = {v.x, v.y};
      else
        transform().localPosition = v;
      break;
    case Kind::Rotate: transform().localAngle = v.x; break;
    case Kind::Fade:
      if (auto* g = o->GetComponent<CanvasGroup>())
        g->alpha = v.x;
      else if (auto* gr = o->GetComponent<Graphic>())
        gr->color.a = v.x;
      else if (auto* sr = o->GetComponent<ShapeRenderer>())
        sr->color.a = v.x;
      break;
  }
}

void Tween::DORewind() {
  started_ = true;
  playing_ = false;
  completed_ = false;
  elapsed_ = 0;
  Apply();
}

void Tween::DOPlayForward() {
  started_ = true;
  // A finished tween stays at its end until DORewind or DORestart clears completed_.
  if (completed_) return;
  playing_ = true;
}

void Tween::DOPause() {
  started_ = true;
  playing_ = false;
}

void Tween::DORestart() {
  DORewind();
  playing_ = true;
}

void Tween::DOComplete() {
  started_ = true;
  if (loops < 0) return;  // an endless tween has no end to jump to
  elapsed_ = delay + duration * static_cast<float>(loops);
  Apply();
  playing_ = false;
  // Calling this again re-applies the end value but does not raise onComplete a second time.
  if (!completed_) {
    completed_ = true;
    onComplete.Invoke();
  }
}

void Tween::Start() {
  // A tween that was already driven (rewound, paused) before its first frame keeps that.
  if (started_) return;
  started_ = true;
  if (autoPlay) {
    elapsed_ = 0;
    Apply();
    playing_ = true;
  }
}

bool Tween::Idle() const { return !playing_ || (loops < 0 && Motion::reduced()); }

void Tween::Update() {
  if (!playing_) return;
  if (Motion::reduced()) {
    // No motion: an endless loop (a pulse, a spin) rests at its start while the setting
    // holds, and plays again from there once it is off; any other tween is at its end.
    if (loops < 0) {
      elapsed_ = 0;
      Apply();
    } else {
      DOComplete();
    }
    return;
  }
  elapsed_ += unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
  const bool done = loops >= 0 && elapsed_ >= delay + duration * static_cast<float>(loops);
  if (done) elapsed_ = delay + duration * static_cast<float>(loops);
  Apply();
  // The state is settled before the listeners run, so one that calls DORestart leaves the tween
  // playing.
  if (done) {
    playing_ = false;
    completed_ = true;
    onComplete.Invoke();
  }
}

const MessageTable* Tween::Messages() const {
  // One table serves all tweens, so each entry takes the tween it acts on as an argument.
  static const MessageTable t = MessageTable::Of<Tween>({
      {"DORewind", [](Tween& w, const MessageArg&) { w.DORewind(); }},
      {"DOPlayForward", [](Tween& w, const MessageArg&) { w.DOPlayForward(); }},
      {"DOPlay", [](Tween& w, const MessageArg&) { w.DOPlayForward(); }},
      {"DOPause", [](Tween& w, const MessageArg&) { w.DOPause(); }},
      {"DORestart", [](Tween& w, const MessageArg&) { w.DORestart(); }},
  });
  return &t;
}

void Tween::RewindAll(GameObject* obj) {
  if (obj) obj->SendMessage("DORewind");
}
void Tween::PlayForwardAll(GameObject* obj) {
  if (obj) obj->SendMessage("DOPlayForward");
}
void Tween::PauseAll(GameObject* obj) {
  if (obj) obj->SendMessage("DOPause");
}
void Tween::RestartAll(GameObject* obj) {
  if (obj) obj->SendMessage("DORestart");
}
