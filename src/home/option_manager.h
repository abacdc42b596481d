// The options popup of the home scene: the sound switch, which writes "Sfx" at once and
// sets the volume of the home scene's sound source; the switches of this device's other
// settings, vibration (shown only where the device can vibrate) and reduced motion,
// each written at once and in effect at once; the way back to the first level's
// tutorial; and the links to the publisher's other games and to the game's own store
// page, for the running platform (neither does anything on a desktop, where the scene
// does not show them).
#pragma once
#include <string>

#include "platform/engine.h"

class AudioSource;
class Toggle;

class OptionManager : public Behaviour<OptionManager> {
 public:
  Ref<Toggle> toggleSound;            // the sound switch
  Ref<Toggle> toggleVibration;        // "Vibration"; unset where the device cannot vibrate
  Ref<Toggle> toggleReducedMotion;    // "ReducedMotion"
  Ref<AudioSource> audioSourceSound;  // follows the switch: volume 1 on, 0 off
  std::string gameUrlAndroid;         // the game's store page, Android build
  std::string gameUrlIOs;             // iOS build
  std::string pubUrlAndroid;          // the publisher's listing, Android build
  std::string pubUrlIos;              // iOS build

  // Makes sure "Sfx" exists, shows it on the switch and applies it; shows the other
  // settings on theirs.
  void Start() override;
  // Stores the switch ("True"/"False") and sets the volume.
  void OnBtnSndChanged();
  // Store their switch; reduced motion takes effect at once (ApplyStoredSettings).
  void OnVibrationChanged();
  void OnReducedMotionChanged();
  // Classic level 1 again, with its tutorial: only the level to open is written, so
  // every level, star, hint and best stays as it is.
  void ReplayTutorial();
  // Reduced motion as the player chose it; never chosen, as the device asks
  // (Motion::deviceAsks: a browser page's prefers-reduced-motion, off on a desktop).
  static bool ReducedMotionSetting();
  // Puts the stored settings of this device in effect for the run (reduced motion):
  // when the run's first scene is built, and whenever a switch changes.
  static void ApplyStoredSettings();
  // The device can vibrate: the vibration switch is shown.
  static bool VibrationShown();
  void GetMoreGame();
  void RateMeGame();
  // Whether the links lead anywhere on the running platform (a phone system).
  static bool LinksAct();
};
