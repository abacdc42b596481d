#include "platform/sdl/sdl_audio.h"

#include "platform/log.h"

SdlAudioDevice::SdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Log(std::string("sound: no audio (") + SDL_GetError() + ")");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = mixer_.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to the device's format
  if (device_ == 0) {
    Debug::Log(std::string("sound: no audio device (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
  Audio::SetOutput(this);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (Audio::output() == this) Audio::SetOutput(nullptr);
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int len) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  dev->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioDevice::Play(AudioClipRef clip, float volume, int channel) {
  if (device_ == 0 || !clip) return;
  clip->samples();  // a clip's first play makes its samples here, not on the audio thread
  SDL_LockAudioDevice(device_);
  mixer_.Play(std::move(clip), volume, channel);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::Stop(int channel) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  mixer_.Stop(channel);
  SDL_UnlockAudioDevice(device_);
}
