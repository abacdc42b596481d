#include "home/option_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/files.h"
#include "platform/ui/controls.h"
#include "services/progress.h"

namespace {
// The link of the running platform; empty where neither phone system runs.
const std::string& ForPlatform(const std::string& android, const std::string& ios) {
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

void OptionManager::Start() {
  Progress::EnsureWritten(Progress::Sfx);
  if (Toggle* t = toggleSound.get()) t->SetIsOnWithoutNotify(Progress::Get(Progress::Sfx));
  OnBtnSndChanged();
}

void OptionManager::OnBtnSndChanged() {
  const bool on = toggleSound && toggleSound->isOn();
  Progress::Set(Progress::Sfx, on);
  if (AudioSource* s = audioSourceSound.get()) s->volume = on ? 1.0f : 0.0f;
}

void OptionManager::GetMoreGame() { Open(ForPlatform(pubUrlAndroid, pubUrlIos)); }
void OptionManager::RateMeGame() { Open(ForPlatform(gameUrlAndroid, gameUrlIOs)); }

bool OptionManager::LinksAct() { return Files::platform() != RuntimePlatform::Desktop; }
