// Small components the scenes attach to UI objects: delayed hiding, replaying the tweens
// authored on an object when it is shown, a one-shot move to the origin, a short shake,
// destroying an object on request, and the click sound of the buttons of each scene.
//
// [SECTION] Showing and hiding
// [SECTION] Moving and destroying
// [SECTION] Button sounds
//
// Tweens are reached through their by-name messages ("DORewind", "DOPlayForward"), so
// an object without tweens simply does nothing.
#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"

class Button;

// [SECTION] Showing and hiding ---------------------------------------------------------

// Hides `_targetObjs`, in order, `_delayTime` seconds of game time after it starts.
class AutoDisable : public Behaviour<AutoDisable> {
 public:
  float _delayTime = 0;                      // seconds of game time
  std::vector<Ref<GameObject>> _targetObjs;  // hidden in this order

  void Start() override;

 private:
  Routine DisableAfterDelay();
};

// Replays the tweens of its own object (rewound, then played forward) when it starts and
// each time its object is shown again: an entrance animation seen at every showing.
class AutoTween : public Behaviour<AutoTween> {
 public:
  void Start() override;
  void OnEnable() override;
};

// Each time its object is shown: shows `_target` and replays the tweens of `_target`.
class BtnShowImg : public Behaviour<BtnShowImg> {
 public:
  Ref<GameObject> _target;

  void OnEnable() override;
};

// Rewinds the tweens of `obj` and plays them forward.
void ReplayTweens(GameObject* obj);

// [SECTION] Moving and destroying -------------------------------------------------------

// A short sideways shake of its UI object, a "no" to a press: Play() swings the object's
// anchored x round where it rests, `amplitude` units at first and dying away, `swings`
// times over `seconds` of game time, and leaves it exactly where it rested. A Play()
// while shaking starts over from the rest place; Stop() puts it back at once. With
// reduced motion (Motion::reduced) it stays where it rests.
class Shake : public Behaviour<Shake> {
 public:
  float amplitude = 12;  // reference units
  float seconds = 0.35f;
  int swings = 3;

  void Play();
  void Stop();
  bool shaking() const { return shaking_; }
  void Update() override;
  bool Idle() const override { return !shaking_; }
  void OnDisable() override { Stop(); }

 private:
  bool shaking_ = false;
  float elapsed_ = 0;
  float restX_ = 0;
};

// Moves its object to the world origin once MoveStart() is called, at most `moveSpeed`
// world units per physics step (not scaled by time), then disables itself.
class AutoMove : public Behaviour<AutoMove> {
 public:
  Vec3 moveEndPos;      // set to the origin when it starts
  float moveSpeed = 1;  // world units per physics step
  bool onMoveAuto = false;

  void Start() override;
  void FixedUpdate() override;
  void MoveStart();
};

// Destroys its own object when DestroyStart() is called (scene wiring).
class DestroyCurrentObj : public Behaviour<DestroyCurrentObj> {
 public:
  void DestroyStart();
};

// [SECTION] Button sounds ---------------------------------------------------------------

// Each takes the button on its own object when it starts and plays clip 0 of its
// scene's controller on every click (the controller plays it only while sound is on).
class BtnGameSound : public Behaviour<BtnGameSound> {
 public:
  Ref<Button> _button;
  void Start() override;
};

class BtnTimeSound : public Behaviour<BtnTimeSound> {
 public:
  Ref<Button> _button;
  void Start() override;
};

class BtnHomeSound : public Behaviour<BtnHomeSound> {
 public:
  Ref<Button> _button;
  void Start() override;
};
