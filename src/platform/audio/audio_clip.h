// A sound clip: mono samples in memory. The game's own clips ("click", "clear", "fail",
// "star", "ready", "move") are made in code; nothing is read from files. Named() hands
// out a clip at once, with its length known, and synthesises its samples only when
// something first asks for them (the audio device, when it plays it): a run without
// sound never makes them.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  // A clip of `frames` samples that `make` produces when they are first asked for.
  AudioClip(std::string name, int sampleRate, size_t frames, std::function<std::vector<float>()> make);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  // -1..1; made on the first call (safe from any thread).
  const std::vector<float>& samples() const;
  // The samples exist already.
  bool made() const;
  size_t frameCount() const { return frames_; }
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }

  // The game's clip of this name, shared; null for an unknown name.
  static std::shared_ptr<const AudioClip> Named(const std::string& name);
  // Names Named() knows.
  static std::vector<std::string> BuiltInNames();

 private:
  std::string name_;
  int sampleRate_;
  size_t frames_;
  mutable std::mutex making_;
  mutable std::atomic<bool> made_{false};
  mutable std::function<std::vector<float>()> make_;
  mutable std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// The synthesiser behind AudioClip::Named (sample rate 44100): the clip of that name,
// its samples still to be made; null for an unknown name.
AudioClipRef SynthesiseClip(const std::string& name);
