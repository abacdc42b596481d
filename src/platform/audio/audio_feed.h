// Feeds a sound player that runs on a clock of its own (the page's audio worklet, on the
// browser's audio thread) from the mixer, once a frame, in blocks stamped with the frame
// of the player's clock at which each is to start. The player plays a sample at its
// frame or, when it comes too late, not at all.
//
// The rule, each frame (`lead`: how far past the player's clock blocks are sent):
//   - the player plays: mix from where the last block ended up to `lead` frames past
//     its clock, and post that as one block. In steady state a frame sends what the
//     clock moved since the frame before: every sample once, none twice.
//   - the player ran past the end of what it was sent (a late frame: the page was busy,
//     or hidden): what was due meanwhile is skipped, not sent late, as the player played
//     silence for it (up to its clock and what it buffers past it: Configure). Nothing
//     sent is ever more than `lead` ahead of the player's clock, so a busy frame starves
//     the sound to silence and never piles up a backlog.
//   - nothing sounds: nothing is mixed or posted (the player plays silence).
//   - the player does not play (not yet started, or suspended): the sounds played
//     meanwhile age with the frame time; at most `lead` of them wait for it to start.
//   - the player's clock went back (a new player): it is a new start.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/audio/mixer.h"

class AudioFeed {
 public:
  // How far ahead of the player's clock the feed stays, beyond the player's own
  // buffering: a frame at 30 frames a second (a phone saving power halves the page's
  // frame rate) and room for the browser's jitter. It is the latency the feed adds to a
  // sound.
  static constexpr double kLeadSeconds = 0.05;

  // Receives one block: `frames` interleaved stereo frames for the player's frames
  // [start, start + frames).
  using Post = std::function<void(long long start, const float* samples, int frames)>;

  explicit AudioFeed(Post post, int sampleRate = 44100);

  AudioMixer& mixer() { return mixer_; }
  // The player's sample rate, and how many frames past its clock it may have played
  // already (its own buffering, as the browser reports it): what is sent for them comes
  // too late, so blocks start no sooner, and the lead grows by as much. Another rate
  // makes the mixer afresh (at start only).
  void Configure(int sampleRate, int playerAhead);
  int lead() const { return lead_; }
  int sampleRate() const { return mixer_.sampleRate(); }

  // Once a frame, after the frame's plays. `clock`: the frame the player plays next, or
  // none while it does not play; `elapsed`: the real time since the last call, seconds.
  void Frame(std::optional<long long> clock, double elapsed);

  // The player's frame the next block starts at.
  long long written() const { return written_; }
  struct Counts {
    long long blocks = 0;   // blocks posted
    long long posted = 0;   // frames posted
    long long skipped = 0;  // frames of sound that were due while the feed was late
  };
  const Counts& counts() const { return counts_; }

 private:
  Post post_;
  AudioMixer mixer_;
  int lead_ = 0;
  int ahead_ = 0;
  bool playing_ = false;
  long long written_ = 0;
  long long lastClock_ = 0;
  long long waiting_ = 0;  // frames of sound that wait for the player to start
  double fraction_ = 0;    // of a frame of elapsed time, carried to the next call
  std::vector<float> block_;
  Counts counts_;
};
