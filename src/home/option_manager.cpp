/*
 * Ties the switches of the options popup to the values kept in Progress. Start copies stored
 * values onto the switches; from then on each handler carries its switch's state back to the store
 * or on to SceneControl. Reduced motion goes through static methods that need no popup object, so
 * it can be applied without one.
 */
#include "home/option_manager.h"

#include "game/scene_control.h"
#include "home/home_scene_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/files.h"
#include "platform/ui/controls.h"
#include "services/progress.h"

namespace {
// The link of the running platform; empty where neither phone system runs.
const std::string& ForPlatform(const std::string& android, const std::string& ios) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  switch (Files::platform()) {
    case RuntimePlatform::Android: return android;
    case RuntimePlatform::IPhonePlayer: return ios;
    case RuntimePlatform::Desktop: break;
  }
  return none;
}

void Open(const std::string& url) {
  if (!url.empty()) Application::OpenURL(url);
}
}  // namespace

// The same sound switch as the playing scenes'.
void OptionManager::Start() {
  SceneControl::SetUpSoundSwitch(toggleSound.get());
  OnBtnSndChanged();
  if (Toggle* t = toggleVibration.get()) t->SetIsOnWithoutNotify(Progress::Get(Progress::Vibration));
  // Set without notifying, so that showing the device's own preference is not stored as if the
  // player had chosen it.
  if (Toggle* t = toggleReducedMotion.get()) t->SetIsOnWithoutNotify(ReducedMotionSetting());
}

void OptionManager::OnBtnSndChanged() { SceneControl::ApplySoundSwitch(toggleSound.get(), audioSourceSound.get()); }

void OptionManager::OnVibrationChanged() {
  if (const Toggle* t = toggleVibration.get()) Progress::Set(Progress::Vibration, t->isOn());
}

void OptionManager::OnReducedMotionChanged() {
  if (const Toggle* t = toggleReducedMotion.get()) Progress::Set(Progress::ReducedMotion, t->isOn());
  // Must follow the store: it reads the setting back from Progress.
  ApplyStoredSettings();
}

void OptionManager::ReplayTutorial() {
  if (HomeSceneManager* home = HomeSceneManager::instance) home->SelectClassicMode(Progress::kFirstLevel);
}

bool OptionManager::ReducedMotionSetting() {
  // Has tells a stored "off" from a setting never made; Get alone would not let the device's wish
  // through.
  return Progress::Has(Progress::ReducedMotion.name) ? Progress::Get(Progress::ReducedMotion) : Motion::deviceAsks();
}

void OptionManager::ApplyStoredSettings() { Motion::SetReduced(ReducedMotionSetting()); }

bool OptionManager::VibrationShown() { return Handheld::canVibrate(); }

void OptionManager::GetMoreGame() { Open(ForPlatform(pubUrlAndroid, pubUrlIos)); }
void OptionManager::RateMeGame() { Open(ForPlatform(gameUrlAndroid, gameUrlIOs)); }

// A platform added to the enum counts as having links here, but gets none from ForPlatform until
// its switch names it.
bool OptionManager::LinksAct() { return Files::platform() != RuntimePlatform::Desktop; }
