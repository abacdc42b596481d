/*
 * Turns each play request into a volume, a record for the live captures and, when an output is
 * set, a call to it; both get the same volume. A source remembers only when its last Play began
 * and how long that clip lasts. Stop and isPlaying work from those two values, so they act alike
 * with or without a device.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

namespace {
AudioOutput* g_output = nullptr;
AudioCapture* g_capture = nullptr;
}  // namespace

void Audio::SetOutput(AudioOutput* out) { g_output = out; }
AudioOutput* Audio::output() { return g_output; }

void RecordPlay(const PlayRecord& r) {
  // Walks from the innermost capture outwards, so nested captures all get the record.
  for (AudioCapture* c = g_capture; c != nullptr; c = c->outer_) c->plays_.push_back(r);
}

AudioCapture::AudioCapture() : outer_(g_capture) { g_capture = this; }
AudioCapture::~AudioCapture() {
  // Captures end in reverse order of their start.
  if (g_capture == this) g_capture = outer_;
}

int AudioCapture::Count(const std::string& clip) const {
  return static_cast<int>(
      std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& p) { return p.clip == clip; }));
}

AudioSource::~AudioSource() {
  if (g_output != nullptr && voice_.started >= 0) g_output->Stop(voice_.channel.value());
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // A source that goes away stops its sound, as one that is switched off does.
  Stop();
}

void AudioSource::Play() {
  if (!clip) return;
  const float v = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  RecordPlay({clip->name(), v, false, Time::frameCount()});
  voice_.started = Time::unscaledTime();
  voice_.length = clip->length();
  if (g_output != nullptr) g_output->Play(clip, v, voice_.channel.value());
}

void AudioSource::Stop() {
  if (voice_.started < 0) return;
  voice_.started = -1;
  if (g_output != nullptr) g_output->Stop(voice_.channel.value());
}

void AudioSource::PlayOneShot(AudioClipRef other, float volumeScale) {
  if (!other) return;
  // Only the source volume is capped: volume 0.5 with scale 3 gives 1.5, and a negative scale
  // counts as 0. A muted one-shot is still recorded, at 0.
  const float v = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
  RecordPlay({other->name(), v, true, Time::frameCount()});
  if (g_output != nullptr) g_output->Play(other, v, 0);
}

bool AudioSource::isPlaying() const {
  return voice_.started >= 0 && Time::unscaledTime() < voice_.started + voice_.length;
}
