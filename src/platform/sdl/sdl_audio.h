// The SDL audio device: plays the mixer's output. Without a sound device (a server, a
// CI machine) it logs one line and the game runs silent.
#pragma once
#include <SDL.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"

class SdlAudioDevice : public AudioOutput {
 public:
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool open() const { return device_ != 0; }
  void Play(AudioClipRef clip, float volume, int channel) override;
  void Stop(int channel) override;

 private:
  static void Callback(void* self, Uint8* stream, int len);
  SDL_AudioDeviceID device_ = 0;
  AudioMixer mixer_;
};
