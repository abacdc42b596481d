// Mixes the clips being played into interleaved stereo float samples. Driven by the
// audio device: on its thread (SDL; the owner locks the device around Play and Mix), or
// by the frame loop that feeds the browser's player (AudioFeed).
#pragma once
#include <vector>

#include "platform/audio/audio_clip.h"

class AudioMixer {
 public:
  explicit AudioMixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}

  // Starts a voice. `channel` > 0 names a source whose previous voice stops (Play from
  // the start); 0 leaves other voices alone (one-shots).
  void Play(AudioClipRef clip, float volume, int channel = 0);
  void Stop(int channel);
  // Writes `frames` stereo frames (2 × frames floats), replacing what `out` held.
  void Mix(float* out, int frames);
  // Lets `frames` stereo frames pass unheard: every voice moves on exactly as Mix would
  // have moved it, and what ends meanwhile is gone.
  void Skip(long long frames);
  int activeVoices() const { return static_cast<int>(voices_.size()); }
  int sampleRate() const { return sampleRate_; }

  // At most this many voices sound at once; the oldest is dropped for a new one.
  static constexpr int kMaxVoices = 32;

 private:
  struct Voice {
    AudioClipRef clip;
    double position;  // in clip samples
    float volume;
    int channel;
  };
  int sampleRate_;
  std::vector<Voice> voices_;
};
