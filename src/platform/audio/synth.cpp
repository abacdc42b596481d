// The game's sounds, made from sine and square tones with short envelopes. Every clip
// is the same on every run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530717958647692f;

// One note: a tone from `startHz` gliding to `endHz`, with a quick attack and an
// exponential decay, mixed into `out` from `at` seconds.
struct Note {
  float at, length, startHz, endHz, gain;
  float decay = 8.0f;     // per second
  float square = 0.0f;    // 0 pure sine .. 1 mostly square
  float overtone = 0.0f;  // weight of the octave above
};

void Render(std::vector<float>& out, const Note& n) {
  const int first = static_cast<int>(n.at * kRate);
  const int count = static_cast<int>(n.length * kRate);
  if (static_cast<int>(out.size()) < first + count) out.resize(first + count, 0.0f);
  double phase = 0;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = static_cast<float>(i) / static_cast<float>(count);
    const float hz = n.startHz + (n.endHz - n.startHz) * u;
    phase += hz / kRate;
    const float s = std::sin(kTwoPi * static_cast<float>(phase));
    const float sq = s >= 0 ? 1.0f : -1.0f;
    float v = s * (1.0f - n.square) + sq * n.square * 0.5f;
    v += n.overtone * std::sin(2.0f * kTwoPi * static_cast<float>(phase));
    const float attack = std::min(1.0f, t / 0.004f);
    const float release = std::min(1.0f, (n.length - t) / 0.01f);  // no click at the end
    out[first + i] += v * n.gain * attack * release * std::exp(-n.decay * t);
  }
}

// The clip's length in samples: to the end of its last note.
size_t Frames(const std::vector<Note>& notes) {
  size_t n = 0;
  for (const Note& note : notes)
    n = std::max(n, static_cast<size_t>(static_cast<int>(note.at * kRate) + static_cast<int>(note.length * kRate)));
  return n;
}

std::vector<float> Make(const std::vector<Note>& notes) {
  std::vector<float> out;
  for (const Note& n : notes) Render(out, n);
  for (float& s : out) s = std::fmax(-1.0f, std::fmin(1.0f, s));
  return out;
}

std::vector<Note> Score(const std::string& name) {
  if (name == "click") return {{0.0f, 0.05f, 1800, 1200, 0.5f, 60.0f, 0.2f}};
  // A press on a locked level: two short low knocks.
  if (name == "locked")
    return {{0.0f, 0.07f, 220, 180, 0.5f, 30.0f, 0.5f}, {0.09f, 0.09f, 200, 150, 0.5f, 28.0f, 0.5f}};
  if (name == "move") return {{0.0f, 0.09f, 320, 170, 0.6f, 30.0f, 0.0f, 0.2f}};
  if (name == "ready") return {{0.0f, 0.12f, 660, 660, 0.4f, 12.0f, 0.3f}, {0.16f, 0.22f, 990, 990, 0.45f, 9.0f, 0.3f}};
  if (name == "star")
    return {{0.0f, 0.35f, 1320, 1320, 0.35f, 9.0f, 0.0f, 0.35f}, {0.05f, 0.3f, 1760, 1760, 0.25f, 10.0f}};
  if (name == "clear")
    return {{0.00f, 0.18f, 523.25f, 523.25f, 0.35f, 6.0f, 0.25f, 0.2f},
            {0.12f, 0.18f, 659.25f, 659.25f, 0.35f, 6.0f, 0.25f, 0.2f},
            {0.24f, 0.18f, 783.99f, 783.99f, 0.35f, 6.0f, 0.25f, 0.2f},
            {0.36f, 0.5f, 1046.5f, 1046.5f, 0.4f, 4.0f, 0.25f, 0.2f}};
  if (name == "fail") return {{0.0f, 0.25f, 392, 370, 0.35f, 4.0f, 0.6f}, {0.26f, 0.45f, 311, 262, 0.35f, 3.0f, 0.6f}};
  return {};
}

}  // namespace

AudioClipRef SynthesiseClip(const std::string& name) {
  std::vector<Note> notes = Score(name);
  if (notes.empty()) return nullptr;
  const size_t frames = Frames(notes);
  return std::make_shared<const AudioClip>(name, kRate, frames, [notes = std::move(notes)] { return Make(notes); });
}
