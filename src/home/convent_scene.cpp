/*
 * Runs the splash as a coroutine that times the switch by a fixed wait, not by the clip's length.
 */
#include "home/convent_scene.h"

#include "platform/audio/audio_source.h"

void ConventScene::Start() { StartCoroutine(PlayAndSwitch()); }

Routine ConventScene::PlayAndSwitch() {
  if (AudioSource* s = sound.get()) s->Play();
  co_await WaitForSeconds(1.0f);
  SceneManager::LoadScene(_sceneName);
}
