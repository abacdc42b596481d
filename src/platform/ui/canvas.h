// The UI canvas and canvas groups.
//
// A Canvas is the root of a UI: its rectangle covers the screen, measured in reference
// units scaled to the window: scaleFactor = (W / refW)^(1 − match) × (H / refH)^match,
// match 0 fitting the width and 1 the height. Canvases draw over the world, in order of
// sortingOrder; within one, objects draw in hierarchy order (later siblings on top).
#pragma once
#include "platform/enabled_list.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "platform/ui/palette.h"
#include "platform/ui/rect_transform.h"

class Canvas : public Behaviour<Canvas> {
 public:
  Vec2 referenceResolution = UI::kReferenceSize;
  float matchWidthOrHeight = 0.5f;
  // Instead of the match: the whole reference area stays in view, as large as the
  // screen allows (scaleFactor = min(W / refW, H / refH)); the canvas is then at least
  // the reference size, larger along the screen's longer side.
  bool expand = false;
  int sortingOrder = 0;

  // Pixels per reference unit on the current screen.
  float scaleFactor() const;
  // The canvas rectangle in reference units (screen size / scaleFactor).
  Vec2 size() const;
  Vec2 screenSize() const;
  // Reference units to screen pixels (origin bottom-left), for the canvas's own space
  // (origin at the screen centre).
  Affine2 toScreen() const;

  RectTransform* rectTransform() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Enabled canvases of active objects, in drawing order.
  static std::vector<Canvas*> Sorted();

  uint64_t sequence() const { return sequence_.value(); }

 private:
  Sequence<Canvas> sequence_;
  EnabledList<Canvas>::Entry listed_;
};

// Fades and locks a part of the UI: alpha multiplies down the hierarchy; interactable
// false makes the controls beneath ignore presses; blocksRaycasts false lets presses
// pass through to what lies behind.
class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips the drawing (and the presses) of its children to its rectangle.
class RectMask : public Behaviour<RectMask> {};

// Keeps its rectangle inside the screen's safe area (Screen::safeInsets): each edge
// stays where it was laid out unless an inset reaches past it, and then lies on the
// inset's edge, so that a phone's notch or its system bars cover none of what the
// rectangle holds. For a rectangle directly on a canvas.
class SafeArea : public Behaviour<SafeArea> {
 public:
  void Update() override;
  bool Idle() const override { return true; }  // it follows the screen

 private:
  struct LaidOut {
    bool known = false;
    Vec2 min, max;  // the offsets as laid out
  };
  LaidOut laidOut_;
  bool fitted_ = false;
  ScreenInsets fittedFor_;  // the insets and the screen it was fitted to
  Vec2 screenFor_;
};

namespace UI {
// True when no CanvasGroup on `obj` or above it turns interaction off.
bool GroupsAllowInteraction(const GameObject* obj);
// The product of the CanvasGroup alphas on `obj` and above.
float GroupAlpha(const GameObject* obj);
}  // namespace UI
