#include "platform/audio/audio_clip.h"

#include <map>

std::shared_ptr<const AudioClip> AudioClip::Named(const std::string& name) {
  static std::map<std::string, AudioClipRef> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  AudioClipRef clip = SynthesiseClip(name);
  if (clip) cache.emplace(name, clip);
  return clip;
}

std::vector<std::string> AudioClip::BuiltInNames() { return {"click", "clear", "fail", "star", "ready", "move"}; }
