// The SDL audio device: plays the mixer's output. Without a sound device (a server, a
// CI machine) it logs one line and the game runs silent.
//
// The device is opened on a thread of its own, so the window's first frame does not wait
// for the sound system (connecting to a sound server, or finding there is none, can take
// a tenth of a second). A sound played before the opening has ended waits for it. The
// opener only records what went wrong; the main thread logs it (the log is not
// thread-safe) from Poll, called each frame, or at the first sound.
#pragma once
#include <SDL.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"

// Whether this machine can have sound at all: a sound card the kernel lists, an OSS
// device, a sound server's socket or address, or an audio driver chosen by hand
// (SDL_AUDIODRIVER). Without any of them SDL's probing finds nothing either, but it
// starts a device watcher that takes up to a tenth of a second to stop at exit; the
// device then does not ask SDL at all. The three lookups stand for the environment,
// the file system and reading a file (Linux; every other system answers yes).
struct SoundProbe {
  std::function<std::optional<std::string>(const char*)> env;
  std::function<bool(const std::string&)> exists;
  std::function<std::optional<std::string>(const std::string&)> read;
  // The machine's own.
  static SoundProbe System();
};
bool SoundMayBeThere(const SoundProbe& probe);

class SdlAudioDevice : public AudioOutput {
 public:
  // Call after SDL's video is up, from the main thread.
  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // True once the device is open (waits for the opening to end).
  bool open();
  // Ends the opening if the opener is done (logging what it found); never waits.
  void Poll();
  void Play(AudioClipRef clip, float volume, int channel) override;
  void Stop(int channel) override;

 private:
  static void Callback(void* self, Uint8* stream, int len);
  void Open();             // on the opener thread
  void WaitUntilOpened();  // on the main thread
  AudioMixer mixer_;
  // Written by the opener, read on the main thread after it is joined.
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;  // the audio subsystem is ours to quit
  std::string failure_;     // why there is no sound, to be logged
  std::atomic<bool> opened_{false};
  SDL_Thread* opener_ = nullptr;  // an SDL thread, so SDL frees its per-thread state
};
