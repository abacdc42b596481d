// A sound clip: mono samples in memory. The game's own clips ("click", "clear",
// "fail", "star", "ready", "move") are synthesised in code the first time they are
// asked for; nothing is read from files.
#pragma once
#include <memory>
#include <string>
#include <vector>

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, std::vector<float> samples)
      : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }  // -1..1
  float length() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }

  // The game's clip of this name, made once and shared; null for an unknown name.
  static std::shared_ptr<const AudioClip> Named(const std::string& name);
  // Names Named() knows.
  static std::vector<std::string> BuiltInNames();

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// The synthesiser behind AudioClip::Named (sample rate 44100); null for an unknown name.
AudioClipRef SynthesiseClip(const std::string& name);
