/*
 * Passes plays and stops to the feed's mixer, and on each Poll lets the feed post what is due to
 * the page's player. While the object lives it is the game's audio output, set in the constructor
 * and given back in the destructor. Poll also times itself, and Publish writes those costs with
 * the feed's counts.
 */
#include "platform/sdl/web_audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

WebAudioDevice::WebAudioDevice()
    : feed_([](long long start, const float* samples, int frames) {
        // The 64-bit start frame crosses to JavaScript as a double, exact for whole numbers up to
        // 2^53.
        EM_ASM({ Module.mazeAudio.post($0, $1, $2); }, static_cast<double>(start), samples, frames);
      }) {
  Audio::SetOutput(this);
  EM_ASM({ Module.mazeAudio.open(); });
}

WebAudioDevice::~WebAudioDevice() {
  // If another output has been set since, it stays.
  if (Audio::output() == this) Audio::SetOutput(nullptr);
  EM_ASM({ Module.mazeAudio.close(); });
}

void WebAudioDevice::Play(AudioClipRef clip, float volume, int channel) {
  if (!clip) return;
  feed_.mixer().Play(std::move(clip), volume, channel);
}

void WebAudioDevice::Stop(int channel) { feed_.mixer().Stop(channel); }

void WebAudioDevice::Poll() {
  const double now = emscripten_get_now();
  // The frame the player plays next, or -1 while it does not play.
  const double clock = EM_ASM_DOUBLE({ return Module.mazeAudio.clock(); });
  // Runs once, at the first clock that is not negative, and before Frame mixes for that clock.
  if (clock >= 0 && !configured_) {
    configured_ = true;
    feed_.Configure(EM_ASM_INT({ return Module.mazeAudio.context.sampleRate; }),
                    EM_ASM_INT({ return Module.mazeAudio.ahead; }));
  }
  // The first poll has no earlier one to measure from and counts 0 s; polls at 1000 and 1016 ms
  // give 0.016.
  const double elapsed = last_ < 0 ? 0 : (now - last_) / 1000.0;
  last_ = now;
  feed_.Frame(clock >= 0 ? std::optional<long long>(std::llround(clock)) : std::nullopt, elapsed);
  const double cost = emscripten_get_now() - now;
  ++polls_;
  costSum_ += cost;
  costMax_ = std::max(costMax_, cost);
  if (polls_ % 30 == 0) Publish();
}

void WebAudioDevice::Publish() const {
  const AudioFeed::Counts& c = feed_.counts();
  EM_ASM(
      {
        var s = Module.mazeStats || (Module.mazeStats = {});
        var a = s.audio || (s.audio = {});
        a.meanMs = $0;
        a.maxMs = $1;
        a.blocks = $2;
        a.frames = $3;
        a.skipped = $4;
        a.leadMs = $5;
      },
      costSum_ / static_cast<double>(std::max(1LL, polls_)), costMax_, static_cast<double>(c.blocks),
      static_cast<double>(c.posted), static_cast<double>(c.skipped), 1000.0 * feed_.lead() / feed_.sampleRate());
}
