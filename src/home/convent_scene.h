// The splash: plays its sound, then after one second of game time loads the first real
// scene (`_sceneName`).
#pragma once
#include <string>

#include "platform/engine.h"

class AudioSource;

class ConventScene : public Behaviour<ConventScene> {
 public:
  std::string _sceneName;  // the scene to switch to
  Ref<AudioSource> sound;  // played first; may be unset

  void Start() override;

 private:
  Routine PlayAndSwitch();
};
