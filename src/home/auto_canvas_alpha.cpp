/*
 * Turns a "StartAlpha" message into a fade: StartAlpha sets direction and starting alpha, then
 * Update steps the alpha until it reaches the end value and clears autoGo.
 */
#include "home/auto_canvas_alpha.h"

#include <variant>

const MessageTable* AutoCanvasAlpha::Messages() const {
  static const MessageTable t = MessageTable::Of<AutoCanvasAlpha>({
      {"StartAlpha",
       [](AutoCanvasAlpha& f, const MessageArg& a) {
         const bool* on = std::get_if<bool>(&a);
         // An argument that is not a bool counts as false, so it fades out.
         f.StartAlpha(on != nullptr && *on);
       }},
  });
  return &t;
}

void AutoCanvasAlpha::StartAlpha(bool _onShow) {
  autoWhat = _onShow;
  if (CanvasGroup* g = autoCanvasGroup.get()) g->alpha = _onShow ? fadeOutValue : autoFadeInValue;
  autoGo = true;
  // Finishes within this call, so the starting alpha does not stand until the next Update.
  if (Motion::reduced()) Update();
}

void AutoCanvasAlpha::Update() {
  if (!autoGo) return;
  CanvasGroup* g = autoCanvasGroup.get();
  if (g == nullptr) {
    autoGo = false;
    return;
  }
  // Reduced motion: the fade is at its end at once.
  if (Motion::reduced()) {
    g->alpha = autoWhat ? autoFadeInValue : fadeOutValue;
    autoGo = false;
    return;
  }
  // At autoSpeed 2, a 0.1 s frame moves alpha by 0.2; overshoot is clamped below.
  const float step = Time::deltaTime() * autoSpeed;
  if (autoWhat) {
    g->alpha += step;
    if (g->alpha >= autoFadeInValue) {
      g->alpha = autoFadeInValue;
      autoGo = false;
    }
  } else {
    g->alpha -= step;
    if (g->alpha <= fadeOutValue) {
      g->alpha = fadeOutValue;
      autoGo = false;
    }
  }
}
