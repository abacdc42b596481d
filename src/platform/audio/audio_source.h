// Sound sources and where their sound goes.
//
//   auto* src = obj->AddComponent<AudioSource>();
//   src->clip = AudioClip::Named("move");
//   src->volume = sfxOn ? 1.0f : 0.0f;
//   src->Play();                                  // from the start
//   src->PlayOneShot(AudioClip::Named("click"));  // over whatever plays
//
// A window run sends plays to the SDL audio device; a headless run has no device.
// Every play is recorded either way, so tests can see what was played and how loud
// (AudioCapture).
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/not_copied.h"
#include "platform/sequence.h"

// Where played clips go (the SDL device implements it).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(AudioClipRef clip, float volume, int channel) = 0;
  virtual void Stop(int channel) = 0;
};

// One play, as recorded.
struct PlayRecord {
  std::string clip;
  float volume;  // the volume it was played at (source volume × one-shot scale)
  bool oneShot;
  long long frame;  // Time::frameCount() when it was played
};

namespace Audio {
// The output plays go to; null (the default) plays nothing.
void SetOutput(AudioOutput* out);
AudioOutput* output();
}  // namespace Audio

// Records every play while it lives; captures nest.
class AudioCapture {
 public:
  AudioCapture();
  ~AudioCapture();
  AudioCapture(const AudioCapture&) = delete;
  AudioCapture& operator=(const AudioCapture&) = delete;

  const std::vector<PlayRecord>& plays() const { return plays_; }
  int Count(const std::string& clip) const;
  void Clear() { plays_.clear(); }

 private:
  friend void RecordPlay(const PlayRecord&);
  std::vector<PlayRecord> plays_;
  AudioCapture* outer_;
};

class AudioSource : public Behaviour<AudioSource> {
 public:
  ~AudioSource() override;

  AudioClipRef clip;
  float volume = 1.0f;  // 0..1
  bool mute = false;
  bool playOnAwake = false;

  // Plays `clip` from the start (stops this source's previous play).
  void Play();
  void Stop();
  // Plays another clip over whatever this source plays, at volume × volumeScale.
  void PlayOneShot(AudioClipRef other, float volumeScale = 1.0f);
  // True while the last Play() is still sounding (by real time since it started).
  bool isPlaying() const;

  void Awake() override;
  void OnDisable() override;

 private:
  // What this source plays on: an output channel of its own, and the play it started
  // last. A copy of the source gets a new channel and starts silent.
  struct Voice {
    Sequence<AudioSource, int> channel;
    double started = -1;  // real time of the last Play(); -1 when stopped
    float length = 0;
  };
  NotCopied<Voice> voice_;
};
