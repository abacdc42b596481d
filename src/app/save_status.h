// The progress store through the whole run, for every scene.
//
// While saving works, what each frame wrote is committed at the frame's end. When the
// store cannot save (a read-only file, a full disk), the game goes on from memory and
// the store is not tried again every frame: it is retried at the natural points, a
// scene switch (every level ends in one: next, replay, home), focus loss, going to the
// background and quit (the program's last commit). Meanwhile a small banner over
// whatever scene is up says "Progress cannot be saved"; when a retry works it says
// "Progress saved" for a moment and goes. The store itself logs the failure once and
// the recovery once.
#pragma once
#include "platform/engine.h"
#include "platform/ui/graphic.h"

class SaveStatus : public Behaviour<SaveStatus> {
 public:
  static inline SaveStatus* instance = nullptr;
  static constexpr const char* kCannotSave = "Progress cannot be saved";
  static constexpr const char* kSavedAgain = "Progress saved";

  // Puts one, with its banner, on an object that survives scene switches, and hooks it
  // to the engine's commit points (in place of a plain commit of the store).
  static SaveStatus* Install(Engine& engine);

  float savedNoteSeconds = 3;  // real time the "saved" note stays

  ~SaveStatus() override;
  void Awake() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  // The engine's commit point: the end of every frame, focus loss, background, quit.
  void CommitPoint();

  // The banner, shown while it has something to say, and its text.
  GameObject* banner() const { return banner_.get(); }
  const Text* bannerText() const { return text_.get(); }

 private:
  void Show(bool saved);  // the "saved" note, else the "cannot be saved" banner
  Ref<GameObject> banner_;
  Ref<Text> text_;
  Ref<Image> background_;
  const Scene* lastScene_ = nullptr;
  bool retryDue_ = false;
  double noteUntil_ = -1;  // real time the "saved" note goes
};
