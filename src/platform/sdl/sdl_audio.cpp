/*
 * Looks for signs of a sound system, opens an SDL playback device away from the main thread and
 * fills its buffers from the mixer. The opener's results reach the main thread through opened_ and
 * the join in WaitUntilOpened, which playing, stopping and closing go through before they use
 * device_. Once the device runs, its callback reads the mixer on the audio thread, so Play and
 * Stop change the mixer only under SDL's device lock.
 */
#include "platform/sdl/sdl_audio.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/log.h"

SoundProbe SoundProbe::System() {
  SoundProbe p;
  p.env = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
  p.exists = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  };
  p.read = [](const std::string& path) -> std::optional<std::string> {
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return std::nullopt;
    std::string text;
    char buf[512];
    // Files under /proc report no size, so the text is read until fread returns nothing. Eight
    // full chunks make 4096 bytes; a ninth is read but not kept.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 4096;) text.append(buf, n);
    std::fclose(f);
    return text;
  };
  return p;
}

bool SoundMayBeThere(const SoundProbe& probe) {
#if defined(__linux__)
  // A variable set to an empty string counts as unset, here and in the checks below.
  if (auto driver = probe.env("SDL_AUDIODRIVER"); driver && !driver->empty()) return true;
  for (const char* server : {"PULSE_SERVER", "PIPEWIRE_REMOTE", "JACK_DEFAULT_SERVER", "AUDIODEV"})
    if (auto v = probe.env(server); v && !v->empty()) return true;
  // The kernel's list of cards: "--- no soundcards ---" when it has none.
  if (auto cards = probe.read("/proc/asound/cards"); cards && cards->find("no soundcards") == std::string::npos &&
                                                     cards->find_first_not_of(" \t\r\n") != std::string::npos)
    return true;
  if (probe.exists("/dev/dsp") || probe.exists("/dev/snd")) return true;
  std::vector<std::string> sockets = {"/run/pulse/native", "/var/run/pulse/native"};
  // With XDG_RUNTIME_DIR=/run/user/1000 this adds /run/user/1000/pulse/native and
  // /run/user/1000/pipewire-0.
  if (auto runtime = probe.env("XDG_RUNTIME_DIR"); runtime && !runtime->empty())
    for (const char* name : {"/pulse/native", "/pipewire-0"}) sockets.push_back(*runtime + name);
  for (const std::string& s : sockets)
    if (probe.exists(s)) return true;
  return false;
#else
  (void)probe;
  return true;
#endif
}

SdlAudioDevice::SdlAudioDevice() {
#ifndef __EMSCRIPTEN__  // the browser build has no threads; its audio context opens at once anyway
  opener_ = SDL_CreateThread(
      [](void* self) {
        static_cast<SdlAudioDevice*>(self)->Open();
        return 0;
      },
      "sound opener", this);
#endif
  // Still null in the browser build or when the thread could not start: the opening then runs here
  // and the constructor waits for it.
  if (opener_ == nullptr) Open();
  Audio::SetOutput(this);
}

SdlAudioDevice::~SdlAudioDevice() {
  // Another output may have been set since; that one is left in place.
  if (Audio::output() == this) Audio::SetOutput(nullptr);
  // The opener writes to this object, so it must have ended before device_ and subsystem_ are read
  // and the members go.
  WaitUntilOpened();
  // Closing the device ends the callbacks, which use mixer_, before the mixer is destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Open() {
  if (!SoundMayBeThere(SoundProbe::System())) {
    failure_ = "sound: no audio (no sound card, sound device or sound server)";
    opened_.store(true, std::memory_order_release);
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failure_ = std::string("sound: no audio (") + SDL_GetError() + ")";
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
  // Stored last on every path, so a Poll that sees true finds the opener's work done and the join
  // short.
  opened_.store(true, std::memory_order_release);
}

void SdlAudioDevice::WaitUntilOpened() {
  // A thread can be joined once, so the handle is cleared; later calls pass straight through.
  if (opener_ != nullptr) {
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
  }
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
  // SDL counts bytes, the mixer stereo frames of two floats: 4096 bytes are 512 frames.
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
