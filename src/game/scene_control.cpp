/*
 * Helpers that the scene controllers call to change objects, sound and scenes, with checks for
 * absent objects so that callers need not repeat them. The sound functions share one stored
 * setting: the switch is first set from it, and a later change of the switch is stored before the
 * volume follows.
 */
#include "game/scene_control.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "services/progress.h"

namespace SceneControl {

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void ShowChild(const Ref<GameObject>& o, int index, bool on) {
  if (!o) return;
  if (GameObject* c = o->GetChild(index)) c->SetActive(on);
}

void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}

void ShowToast(const Ref<GameObject>& toast, const std::string& text) {
  if (!toast) return;
  if (text.empty()) return toast->SetActive(false);
  // The loop measures each line that ends in a newline, and the line after it takes the remainder.
  // "+1 hint\nUnlocked: X" has 2 lines, the longest 11 characters, so it is wide and the pill
  // becomes 560 by 70 + 44 = 114.
  size_t lines = 1, longest = 0, from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1, ++lines)
    longest = std::max(longest, nl - from);
  longest = std::max(longest, text.size() - from);
  // A short word keeps the small pill; longer lines take the card's width in a smaller size.
  const bool wide = longest > 10;
  const float lineHeight = wide ? 44.0f : 56.0f;
  if (RectTransform* r = toast->GetComponent<RectTransform>())
    r->sizeDelta = {wide ? 560.0f : 260.0f, 70.0f + lineHeight * static_cast<float>(lines - 1)};
  if (GameObject* c = toast->FindChild("Caption")) {
    if (Text* caption = c->GetComponent<Text>()) {
      caption->text = text;
      caption->fontSize = wide ? 30.0f : 36.0f;
    }
  }
  toast->SetActive(true);
}

void SetPiece(PlayerSliding::GameState state) {
  if (PlayerSliding* p = PlayerSliding::instance) p->_gameState = state;
}

bool SoundOn() { return Progress::Get(Progress::Sfx); }

void SetUpSoundSwitch(Toggle* toggle) {
  Progress::EnsureWritten(Progress::Sfx);
  if (toggle != nullptr) toggle->SetIsOnWithoutNotify(SoundOn());
}

void ApplySoundSwitch(const Toggle* toggle, AudioSource* source) {
  // Without a switch the stored value is read and written back as it was, so only the volume can
  // change.
  const bool on = toggle != nullptr ? toggle->isOn() : SoundOn();
  Progress::Set(Progress::Sfx, on);
  if (source != nullptr) source->volume = on ? 1.0f : 0.0f;
}

void ApplyStoredSound(AudioSource* source) {
  if (source != nullptr) source->volume = SoundOn() ? 1.0f : 0.0f;
}

void PlayClip(AudioSource* source, const std::vector<AudioClipRef>& clips, int index) {
  if (source == nullptr || index < 0 || index >= static_cast<int>(clips.size()) || !clips[index]) return;
  source->clip = clips[index];
  source->Play();
}

bool HasScene(const std::string& name) {
  Engine* e = Engine::current();
  return e != nullptr && e->HasScene(name);
}

bool SceneOrQuit(const std::string& name) {
  Engine* e = Engine::current();
  // With no engine running there is nothing to check or quit, so the caller is told to go on.
  // False means that quitting was requested and the caller must not start the switch.
  if (e == nullptr || e->HasScene(name)) return true;
  Debug::LogWarning("No scene \"" + name + "\" to go to; quitting");
  Application::Quit();
  return false;
}

void FadeLoading(const Ref<GameObject>& layer, bool fadeIn) {
  if (!layer) return;
  layer->SetActive(true);
  layer->SendMessage("StartAlpha", fadeIn);
}

}  // namespace SceneControl
