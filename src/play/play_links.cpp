/*
 * Holds one stage and one time controller for the whole process; a later registration replaces the
 * earlier one.
 */
#include "play/play_links.h"

namespace PlayLinks {
namespace {
Ref<Component> g_stage;
const Color* g_hintColor = nullptr;  // read only while g_stage is alive
Ref<Component> g_time;
}  // namespace

void SetStageController(Component* controller, const Color* hintLineColor) {
  g_stage = controller;
  // Clearing the controller drops the colour pointer too, as the colour is a field of the
  // controller and cannot outlive it.
  g_hintColor = controller ? hintLineColor : nullptr;
}

void SetTimeController(Component* controller) { g_time = controller; }

GameObject* StageControllerObject() {
  Component* c = g_stage.get();
  return c ? c->gameObject() : nullptr;
}

GameObject* TimeControllerObject() {
  Component* c = g_time.get();
  return c ? c->gameObject() : nullptr;
}

Color StageHintLineColor(Color fallback) {
  if (!g_stage || g_hintColor == nullptr) return fallback;
  return *g_hintColor;
}

}  // namespace PlayLinks
