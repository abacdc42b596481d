/*
 * Holds a clip's samples, either given at once or made by a stored function on first use, and
 * keeps one shared clip per known name.
 */
#include "platform/audio/audio_clip.h"

#include <map>

// The size is read before samples is moved from because frames_ is declared ahead of samples_.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      frames_(samples.size()),
      made_(true),
      samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, size_t frames, std::function<std::vector<float>()> make)
    : name_(std::move(name)), sampleRate_(sampleRate), frames_(frames), make_(std::move(make)) {}

const std::vector<float>& AudioClip::samples() const {
  if (!made_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(making_);
    // Tested again under the lock, since another thread may have made the samples while this one
    // waited.
    if (!made_.load(std::memory_order_relaxed)) {
      samples_ = make_ ? make_() : std::vector<float>{};
      samples_.resize(frames_, 0.0f);  // exactly as long as announced
      make_ = nullptr;
      // Stored last: a reader that sees true skips the lock and must find samples_ complete.
      made_.store(true, std::memory_order_release);
    }
  }
  return samples_;
}

bool AudioClip::made() const { return made_.load(std::memory_order_acquire); }

std::shared_ptr<const AudioClip> AudioClip::Named(const std::string& name) {
  static std::map<std::string, AudioClipRef> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  AudioClipRef clip = SynthesiseClip(name);
  if (clip) cache.emplace(name, clip);
  return clip;
}

std::vector<std::string> AudioClip::BuiltInNames() {
  return {"click", "clear", "fail", "star", "ready", "move", "locked"};
}
