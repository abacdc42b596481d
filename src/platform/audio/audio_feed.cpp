#include "platform/audio/audio_feed.h"

#include <algorithm>
#include <cmath>

AudioFeed::AudioFeed(Post post, int sampleRate) : post_(std::move(post)), mixer_(sampleRate) {
  Configure(sampleRate, 0);
}

void AudioFeed::Configure(int sampleRate, int playerAhead) {
  if (sampleRate > 0 && sampleRate != mixer_.sampleRate()) mixer_ = AudioMixer(sampleRate);
  ahead_ = std::max(0, playerAhead);
  lead_ = static_cast<int>(std::lround(kLeadSeconds * mixer_.sampleRate())) + ahead_;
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
  // The first frame the player has surely not played yet.
  const long long open = now + ahead_;
  if (now < lastClock_) written_ = open;  // a new player: its clock starts over
  lastClock_ = now;
  if (!playing_) {
    // A start, or a start again: what waits plays from now on, after what the player
    // still holds.
    playing_ = true;
    waiting_ = 0;
    fraction_ = 0;
    written_ = std::max(written_, open);
  } else if (written_ < open) {
    if (mixer_.activeVoices() > 0) counts_.skipped += open - written_;
    mixer_.Skip(open - written_);
    written_ = open;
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
