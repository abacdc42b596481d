// The scene's controllers as the play components reach them. The stage and time-mode
// controllers are built on top of this library, so they announce themselves here when
// they are created (Awake). Each link is a Ref and tests absent once its controller is
// gone, so nothing dangles when a scene is unloaded.
#pragma once
#include "platform/math.h"
#include "platform/object.h"

namespace PlayLinks {

// The stage controller: its object gets "CompleteGame" from the piece, and the hint
// line takes its colour from `hintLineColor` (a field of the controller) on "ShowLine".
void SetStageController(Component* controller, const Color* hintLineColor);
// The time-mode controller: its object gets "CompleteTimeGame" from the piece.
void SetTimeController(Component* controller);

// The controllers' objects, or null when none is registered or it is gone.
GameObject* StageControllerObject();
GameObject* TimeControllerObject();
// The stage controller's hint colour; `fallback` when no stage controller is there.
Color StageHintLineColor(Color fallback);

}  // namespace PlayLinks
