// The options popup of the home scene: the sound switch, which writes "Sfx" at once and
// sets the volume of the home scene's sound source, and the links to the publisher's
// other games and to the game's own store page, for the running platform (neither does
// anything on a desktop, where the scene does not show them).
#pragma once
#include <string>

#include "platform/engine.h"

class AudioSource;
class Toggle;

class OptionManager : public Behaviour<OptionManager> {
 public:
  Ref<Toggle> toggleSound;            // the sound switch
  Ref<AudioSource> audioSourceSound;  // follows the switch: volume 1 on, 0 off
  std::string gameUrlAndroid;         // the game's store page, Android build
  std::string gameUrlIOs;             // iOS build
  std::string pubUrlAndroid;          // the publisher's listing, Android build
  std::string pubUrlIos;              // iOS build

  // Makes sure "Sfx" exists, shows it on the switch and applies it.
  void Start() override;
  // Stores the switch ("True"/"False") and sets the volume.
  void OnBtnSndChanged();
  void GetMoreGame();
  void RateMeGame();
  // Whether the links lead anywhere on the running platform (a phone system).
  static bool LinksAct();
};
