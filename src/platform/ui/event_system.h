// Routes touches (or, when there are none, the mouse) to the UI each frame.
//
// A press goes to the topmost graphic under it that takes presses (raycastTarget, not
// behind a CanvasGroup with blocksRaycasts off, inside any clip), and from there to
// the nearest control on that object or above it: the press handler (button, toggle,
// slider, text input) and the drag handler (scroll view, slider). A drag begins once
// the pointer moved dragThreshold pixels; when the drag handler is another control
// than the press handler, the press is cancelled (scrolling a list clicks none of its
// buttons). A release clicks the press handler if the release is over it too.
//
// The UI does not consume touches: game code reading Input:: sees every touch as well.
//
// A canvas makes a (surviving) EventSystem when none exists, so scenes need not add one.
#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/ui/controls.h"

class EventSystem : public Behaviour<EventSystem> {
 public:
  ~EventSystem() override;

  // How far a press moves before it is a drag: pixels on a 960-pixel-tall screen,
  // scaled with taller screens so that dense phone screens need the same finger travel.
  float dragThreshold = 10.0f;
  float dragThresholdPixels() const;

  static EventSystem* current();
  // Makes a surviving EventSystem when there is none.
  static void EnsureExists();

  UIBehaviour* selected() const { return selected_.get(); }
  // Gives the keyboard focus to `b` (the previous holder is told OnDeselect).
  void SetSelected(UIBehaviour* b);

  // True while pointer `pointerId` (-1: the mouse) is held after a press that landed
  // on the UI; game code can use it to ignore swipes that began on a button.
  bool IsPointerOverUI(int pointerId) const;
  // True when a press at this screen point would land on the UI.
  static bool IsScreenPointOverUI(Vec2 screen);
  // The control a press at this screen point would go to (a button, a text input, ...),
  // or null.
  static UIBehaviour* PressHandlerAt(Vec2 screen);

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  bool Idle() const override { return true; }  // it acts on input alone

 private:
  struct Pointer {
    int id;
    Ref<UIBehaviour> press;
    Ref<UIBehaviour> drag;
    bool dragging = false;
    bool overUI = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
  };
  void Began(int id, Vec2 pos);
  void Held(int id, Vec2 pos);
  void Ended(int id, Vec2 pos, bool canceled);
  Pointer* Find(int id);
  std::vector<Pointer> pointers_;
  Ref<UIBehaviour> selected_;
};
