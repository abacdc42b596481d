/*
 * Opens an SDL playback device on a helper thread and feeds it from mixer_. The opener writes
 * device_, subsystem_ and failure_ without a lock, so the main thread joins it through
 * WaitUntilOpened before reading them. After that the audio thread pulls samples through Callback,
 * while Play and Stop change the mixer under the device lock.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/log.h"

SdlAudioDevice::SdlAudioDevice() {
#ifndef __EMSCRIPTEN__  // the browser build has no threads; its audio context opens at once anyway
  opener_ = SDL_CreateThread(
      [](void* self) {
        static_cast<SdlAudioDevice*>(self)->Open();
        return 0;
      },
      "sound opener", this);
#endif
  // Covers both the browser build and a thread that could not be created: the device is opened
  // right here.
  if (opener_ == nullptr) Open();
  Audio::SetOutput(this);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (Audio::output() == this) Audio::SetOutput(nullptr);
  // The opener writes into this object, so it must have ended before the members are read or
  // destroyed.
  WaitUntilOpened();
  // Closing the device ends the callbacks, which use mixer_.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = std::string("sound: no audio (") + SDL_GetError() + ")";
    // Pairs with the acquire load in Poll: once the flag is seen, the join has next to nothing to
    // wait for.
    opened_.store(true, std::memory_order_release);
    return;
  }
  subsystem_ = true;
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
    failure_ = std::string("sound: no audio device (") + SDL_GetError() + ")";
  } else {
    SDL_PauseAudioDevice(device_, 0);
  }
  opened_.store(true, std::memory_order_release);
}

void SdlAudioDevice::WaitUntilOpened() {
  if (opener_ != nullptr) {
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
  }
  // Clearing the text after logging makes later calls silent.
  if (!failure_.empty()) {
    Debug::Log(failure_);
    failure_.clear();
  }
}

void SdlAudioDevice::Poll() {
  if (opened_.load(std::memory_order_acquire)) WaitUntilOpened();
}

bool SdlAudioDevice::open() {
  WaitUntilOpened();
  return device_ != 0;
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int len) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  // len is in bytes, and a stereo float frame takes 8: 4096 bytes are 512 frames.
  dev->mixer_.Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioDevice::Play(AudioClipRef clip, float volume, int channel) {
  if (!clip) return;
  WaitUntilOpened();
  if (device_ == 0) return;
  clip->samples();  // a clip's first play makes its samples here, not on the audio thread
  SDL_LockAudioDevice(device_);
  mixer_.Play(std::move(clip), volume, channel);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::Stop(int channel) {
  WaitUntilOpened();
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  mixer_.Stop(channel);
  SDL_UnlockAudioDevice(device_);
}
