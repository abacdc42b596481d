/*
 * Small independent components, each driven by engine callbacks or by calls wired in the scene.
 * The showing ones share ReplayTweens, the button sounds share HookClick, and AutoMove and Shake
 * advance a little per step or frame while their flag is set.
 */
#include "home/ui_effects.h"

#include <cmath>

#include "game/game_scene_manager.h"
#include "game/time_scene_manager.h"
#include "home/home_scene_manager.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

// [SECTION] Showing and hiding ---------------------------------------------------------

void AutoDisable::Start() { StartCoroutine(DisableAfterDelay()); }

Routine AutoDisable::DisableAfterDelay() {
  // The targets are read after the wait, so changes made to the list meanwhile count.
  co_await WaitForSeconds(_delayTime);
  for (auto& o : _targetObjs)
    if (o) o->SetActive(false);
}

void ReplayTweens(GameObject* obj) {
  if (obj == nullptr) return;
  // Rewound first, so that tweens already at their end play again; this also makes a second replay
  // in a row harmless.
  obj->SendMessage("DORewind");
  obj->SendMessage("DOPlayForward");
}

void AutoTween::Start() { ReplayTweens(gameObject()); }
void AutoTween::OnEnable() { ReplayTweens(gameObject()); }

void BtnShowImg::OnEnable() {
  if (!_target) return;
  _target->SetActive(true);
  ReplayTweens(_target.get());
}

// [SECTION] Moving and destroying -------------------------------------------------------

void AutoMove::Start() { moveEndPos = {0, 0, 0}; }

void AutoMove::MoveStart() { onMoveAuto = true; }

void AutoMove::FixedUpdate() {
  if (!onMoveAuto) return;
  Transform& t = transform();
  // MoveTowards lands exactly on the end once it is within one step, so the equality test below is
  // met: from 2.5 away at speed 1 it goes 1.5, 0.5, 0.
  const Vec3 next = Vec3::MoveTowards(t.position(), moveEndPos, moveSpeed);
  t.SetPosition(next);
  if (next == moveEndPos) {
    onMoveAuto = false;
    SetEnabled(false);
  }
}

void Shake::Play() {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (rt == nullptr) return;
  // The rest place is read only when still; read in mid-swing, it would take the offset along and
  // the object would drift with every press.
  if (!shaking_) restX_ = rt->anchoredPosition.x;
  rt->anchoredPosition.x = restX_;
  shaking_ = true;
  elapsed_ = 0;
}

void Shake::Stop() {
  // Without this test a Stop on a still object, as from OnDisable, would move it to an outdated
  // restX_.
  if (!shaking_) return;
  shaking_ = false;
  if (RectTransform* rt = gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition.x = restX_;
}

void Shake::Update() {
  if (!shaking_) return;
  // Reduced motion: no swing; the press is answered by its sound alone.
  if (Motion::reduced()) {
    Stop();
    return;
  }
  elapsed_ += Time::deltaTime();
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  // Tested before the division below, so a length of zero ends the shake at once.
  if (rt == nullptr || elapsed_ >= seconds || seconds <= 0) {
    Stop();
    return;
  }
  const float u = elapsed_ / seconds;  // 0 .. 1
  // A sine of `swings` full turns under a straight fade. With amplitude 12 and 3 swings, u = 1/12
  // gives 12 * 11/12 * 1 = 11 units right, and u = 1/4 gives 9 units left.
  rt->anchoredPosition.x = restX_ + amplitude * (1 - u) * std::sin(u * static_cast<float>(swings) * 6.2831853f);
}

void DestroyCurrentObj::DestroyStart() { Destroy(gameObject()); }

// [SECTION] Button sounds ---------------------------------------------------------------

namespace {
// Takes the button of `self`'s object and adds `play` to its clicks (dropped with `self`).
template <class F>
void HookClick(Component* self, Ref<Button>& button, F play) {
  button = self->gameObject()->GetComponent<Button>();
  if (Button* b = button.get()) b->onClick.AddListener(self, play);
}
}  // namespace

void BtnGameSound::Start() {
  // The controller is looked up at each click, not kept from Start, so a click without one is
  // simply silent.
  HookClick(this, _button, [] {
    if (GameSceneManager* g = GameSceneManager::instance) g->PlaySound(0);
  });
}

void BtnTimeSound::Start() {
  HookClick(this, _button, [] {
    if (TimeSceneManager* t = TimeSceneManager::instance) t->PlaySound(0);
  });
}

void BtnHomeSound::Start() {
  HookClick(this, _button, [] {
    if (HomeSceneManager* h = HomeSceneManager::instance) h->PlaySoundById(0);
  });
}
