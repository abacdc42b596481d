// The canvas fader of the loading overlays: "StartAlpha" with true fades a canvas group
// in from fully hidden, with false out from fully shown, `autoSpeed` alpha units per
// second of game time (so a fade stands still while the game is paused). With reduced
// motion (Motion::reduced) a fade is at its end at once.
#pragma once
#include "platform/engine.h"
#include "platform/ui/canvas.h"

class AutoCanvasAlpha : public Behaviour<AutoCanvasAlpha> {
 public:
  float autoSpeed = 0;               // alpha change per second of game time (set by the scene)
  Ref<CanvasGroup> autoCanvasGroup;  // the group whose alpha is faded
  float autoFadeInValue = 1;         // alpha when fully shown
  float fadeOutValue = 0;            // alpha when fully hidden
  bool autoWhat = false;             // direction of the running fade: true in, false out
  bool autoGo = false;               // a fade is running

  // Starts a fade in (true) or out (false) from its starting value, whatever the alpha
  // stands at now.
  void StartAlpha(bool _onShow);

  void Update() override;
  const MessageTable* Messages() const override;
};
