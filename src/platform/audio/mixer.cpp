#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

void AudioMixer::Play(AudioClipRef clip, float volume, int channel) {
  // Asking for the samples here makes a lazy clip's samples now, so Mix need not synthesise them.
  if (!clip || clip->samples().empty()) return;
  if (channel > 0) Stop(channel);
  // Voices are kept in starting order, so the first one is the oldest.
  if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({std::move(clip), 0.0, std::max(0.0f, volume), channel});
}

void AudioMixer::Stop(int channel) {
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [channel](const Voice& v) { return v.channel == channel; }),
      voices_.end());
}

namespace {
// One voice's step per output frame, in clip samples.
double StepOf(const AudioClip& clip, int outputRate) { return static_cast<double>(clip.sampleRate()) / outputRate; }
bool Ended(const AudioClipRef& clip, double position) {
  return static_cast<size_t>(position) >= clip->samples().size();
}
}  // namespace

void AudioMixer::Skip(long long frames) {
  for (Voice& v : voices_) {
    const double step = StepOf(*v.clip, sampleRate_);
    // Step by step, as Mix does, so that a voice is where mixing would have left it.
    for (long long i = 0; i < frames && !Ended(v.clip, v.position); ++i) v.position += step;
  }
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return Ended(v.clip, v.position); }),
      voices_.end());
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  for (Voice& v : voices_) {
    const auto& s = v.clip->samples();
    const double step = StepOf(*v.clip, sampleRate_);
    for (int i = 0; i < frames; ++i) {
      const size_t k = static_cast<size_t>(v.position);
      if (k >= s.size()) break;
      // Linear interpolation between neighbouring samples.
      const float frac = static_cast<float>(v.position - static_cast<double>(k));
      const float a = s[k], b = k + 1 < s.size() ? s[k + 1] : 0.0f;
      const float x = (a + (b - a) * frac) * v.volume;
      out[2 * i] += x;
      out[2 * i + 1] += x;
      v.position += step;
    }
  }
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return Ended(v.clip, v.position); }),
      voices_.end());
  // A soft limit instead of hard clipping when many voices pile up.
  for (int i = 0; i < 2 * frames; ++i) {
    const float x = out[i];
    out[i] = std::fabs(x) <= 0.9f ? x : std::copysign(0.9f + 0.1f * std::tanh((std::fabs(x) - 0.9f) * 10.0f), x);
  }
}
