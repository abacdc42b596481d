// Tweens authored on an object: a scale pulse, a move, a fade or a turn that plays in
// game time (standing still at time scale 0 unless marked unscaled).
//
//   auto* t = button->AddComponent<Tween>();
//   t->kind = Tween::Kind::Scale;  t->from = {1, 1, 1};  t->to = {1.15f, 1.15f, 1};
//   t->duration = 0.4f;  t->loops = -1;  t->loopType = Tween::LoopType::Yoyo;
//
// Targets, on the tween's own object: Scale → Transform localScale; Move → the
// RectTransform's anchoredPosition (x, y) when there is one, else Transform
// localPosition; Fade → the CanvasGroup's alpha, else the first Graphic's colour alpha,
// else a ShapeRenderer's colour alpha (from.x → to.x); Rotate → Transform localAngle
// (from.x → to.x degrees).
//
// Reduced motion (Motion::reduced): a playing tween with an end is at its end at once,
// in the frame it would have moved; an endless one rests at its start meanwhile.
//
// Control, per tween or for every tween of an object (by-name messages "DORewind",
// "DOPlayForward", "DOPause", "DORestart", "DOPlay" reach them all):
//   DORewind()       back to the start (before the delay), paused
//   DOPlayForward()  play on from where it stands
//   DOPause()        stop where it stands
//   DORestart()      rewind and play
#pragma once
#include "platform/engine.h"
#include "platform/ui/ui_event.h"

class Tween : public Behaviour<Tween> {
 public:
  enum class Kind { Scale, Move, Fade, Rotate };
  enum class LoopType { Restart, Yoyo };
  enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutBack };

  Kind kind = Kind::Scale;
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};
  float duration = 1.0f;  // seconds per loop
  float delay = 0.0f;     // seconds before the first loop
  int loops = 1;          // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  bool autoPlay = true;   // plays when it starts
  bool unscaled = false;  // runs in real time, also while the game is paused
  UIEvent<> onComplete;

  void DORewind();
  void DOPlayForward();
  void DOPlay() { DOPlayForward(); }
  void DOPause();
  void DORestart();
  // Jumps to the end and stops there.
  void DOComplete();

  bool isPlaying() const { return playing_; }
  bool isComplete() const;
  float elapsed() const { return elapsed_; }

  // Every tween on `obj`.
  static void RewindAll(GameObject* obj);
  static void PlayForwardAll(GameObject* obj);
  static void PauseAll(GameObject* obj);
  static void RestartAll(GameObject* obj);

  void Start() override;
  void Update() override;
  bool Idle() const override;
  const MessageTable* Messages() const override;

  // The eased progress at `seconds` after the start (tests).
  float ProgressAt(float seconds) const;

 private:
  void Apply();
  bool started_ = false;
  bool playing_ = false;
  bool completed_ = false;
  float elapsed_ = 0.0f;
};
