#include "platform/audio/audio_feed.h"

#include <algorithm>
#include <cmath>

AudioFeed::AudioFeed(Post post, int sampleRate) : post_(std::move(post)), mixer_(sampleRate) {
  Configure(sampleRate, 0);
}

void AudioFeed::Configure(int sampleRate, int playerLatency) {
  if (sampleRate > 0 && sampleRate != mixer_.sampleRate()) mixer_ = AudioMixer(sampleRate);
  lead_ = static_cast<int>(std::lround(kLeadSeconds * mixer_.sampleRate())) + std::max(0, playerLatency);
}

void AudioFeed::Frame(std::optional<long long> clock, double elapsed) {
  if (!clock) {
    playing_ = false;
    if (mixer_.activeVoices() == 0) {
      waiting_ = 0;
      return;
    }
    const double due = std::max(0.0, elapsed) * mixer_.sampleRate() + fraction_;
    const double whole = std::floor(due);
    fraction_ = due - whole;
    waiting_ += static_cast<long long>(whole);
    if (waiting_ > lead_) {
      mixer_.Skip(waiting_ - lead_);
      waiting_ = lead_;
    }
    return;
  }
  const long long now = *clock;
  if (now < lastClock_) written_ = now;  // a new player: its clock starts over
  lastClock_ = now;
  if (!playing_) {
    // A start, or a start again: what waits plays from now on, after what the player
    // still holds.
    playing_ = true;
    waiting_ = 0;
    fraction_ = 0;
    written_ = std::max(written_, now);
  } else if (written_ < now) {
    counts_.skipped += now - written_;
    mixer_.Skip(now - written_);
    written_ = now;
  }
  if (mixer_.activeVoices() == 0) {
    // The player plays silence from its empty queue; a sound played next starts a lead
    // from here, not cut by the skip above.
    written_ = std::max(written_, now + lead_);
    return;
  }
  const long long n = now + lead_ - written_;
  if (n <= 0) return;
  const int frames = static_cast<int>(n);
  block_.resize(2 * static_cast<size_t>(frames));
  mixer_.Mix(block_.data(), frames);
  post_(written_, block_.data(), frames);
  written_ += n;
  ++counts_.blocks;
  counts_.posted += n;
}
