// The feed of the browser's player: what a player that plays each sample at its frame
// hears, frame by frame, against the mixer's own output mixed straight through.
#include "platform/audio/audio_feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kPerFrame = kRate / 60;  // 735: one game frame at 60 frames a second

// A clip whose every sample differs from its neighbours, so that a sample heard at the
// wrong frame shows.
AudioClipRef Tone(double seconds) {
  std::vector<float> s(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.6f * static_cast<float>(std::sin(0.013 * i + 1e-6 * i * i));
  return std::make_shared<AudioClip>("tone", kRate, std::move(s));
}

// What the mixer makes of the clip, played from its start, mixed in one go (and the
// silence of a second after it).
std::vector<float> Straight(const AudioClipRef& clip) {
  AudioMixer m(kRate);
  m.Play(clip, 0.8f);
  const int frames = static_cast<int>(clip->frameCount()) + kRate;
  std::vector<float> out(2 * static_cast<size_t>(frames));
  m.Mix(out.data(), frames);
  return out;
}

// The player: each sample at its frame, with what the feed sent ahead of its clock.
struct Player {
  struct Block {
    long long start;
    int frames;
    long long clock;  // the player's clock when it was sent
  };
  std::map<long long, float> heard;  // frame -> left sample
  std::vector<Block> blocks;
  std::optional<long long> clock;
  int doubled = 0;  // frames sent twice
  AudioFeed feed{[this](long long start, const float* s, int frames) {
                   blocks.push_back({start, frames, clock.value_or(-1)});
                   for (int i = 0; i < frames; ++i) {
                     EXPECT_EQ(s[2 * i], s[2 * i + 1]) << "the same in both channels";
                     doubled += !heard.emplace(start + i, s[2 * i]).second;
                   }
                 },
                 kRate};
  // One frame at this clock (none: the player does not play).
  void Frame(std::optional<long long> c) {
    clock = c;
    feed.Frame(c, 1.0 / 60);
  }
  // The most any block was sent ahead of the player's clock.
  long long MostAhead() const {
    long long most = 0;
    for (const Block& b : blocks) most = std::max(most, b.start + b.frames - b.clock);
    return most;
  }
};

// Every frame heard from `from` on holds the straight mix's sample `offset` + (frame -
// from); returns how many frames were heard.
int ExpectHeardAsMixed(const Player& p, long long from, long long offset, const std::vector<float>& straight) {
  int n = 0;
  for (const auto& [frame, x] : p.heard) {
    if (frame < from) continue;
    const long long k = offset + frame - from;
    if (k < 0 || 2 * k >= static_cast<long long>(straight.size())) {
      ADD_FAILURE() << "frame " << frame << " holds sound beyond the clip";
      continue;
    }
    if (x != straight[2 * k]) {
      ADD_FAILURE() << "frame " << frame << " holds " << x << ", the mix " << straight[2 * k] << " (sample " << k
                    << ")";
      return n;
    }
    ++n;
  }
  return n;
}

TEST(AudioFeed, SendsEverySampleOnceAtItsFrame) {
  // The player's clock as the page reads it: smooth, moving in the browser's render
  // bursts, or at 30 frames a second.
  struct Case {
    const char* what;
    long long (*clockAt)(int frame);
  };
  const Case cases[] = {
      {"a smooth clock", [](int f) { return 1000LL + 735LL * f; }},
      {"a clock in bursts of 512", [](int f) { return (1000LL + 735LL * f) / 512 * 512; }},
      {"a clock at 30 frames a second", [](int f) { return 1000LL + 1470LL * f; }},
  };
  const AudioClipRef clip = Tone(0.7);
  const std::vector<float> straight = Straight(clip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player p;
    p.Frame(c.clockAt(0));
    p.feed.mixer().Play(clip, 0.8f);
    for (int f = 1; f < 90; ++f) p.Frame(c.clockAt(f));
    ASSERT_FALSE(p.blocks.empty());
    // Block after block, with no gap and no overlap, the whole clip as mixed in one go.
    for (size_t i = 1; i < p.blocks.size(); ++i)
      EXPECT_EQ(p.blocks[i].start, p.blocks[i - 1].start + p.blocks[i - 1].frames) << "block " << i;
    EXPECT_EQ(p.doubled, 0);
    EXPECT_EQ(p.feed.counts().skipped, 0);
    EXPECT_GE(ExpectHeardAsMixed(p, p.blocks[0].start, 0, straight), static_cast<int>(clip->frameCount()));
    EXPECT_LE(p.MostAhead(), p.feed.lead());
    // It started within the lead of the clock of the frame it was played in.
    EXPECT_LE(p.blocks[0].start, c.clockAt(0) + p.feed.lead());
  }
}

TEST(AudioFeed, ALateFrameSkipsWhatWasDueAndPilesUpNothing) {
  const AudioClipRef clip = Tone(2.0);
  const std::vector<float> straight = Straight(clip);
  for (const int stallFrames : {2, 6, 60}) {  // 33 ms, 100 ms, a second without a frame
    SCOPED_TRACE(stallFrames);
    Player p;
    long long clock = 0;
    p.Frame(clock);
    p.feed.mixer().Play(clip, 0.8f);
    for (int f = 0; f < 20; ++f) p.Frame(clock += kPerFrame);
    const long long sentBefore = p.feed.written();
    const long long origin = p.blocks[0].start;
    clock += static_cast<long long>(stallFrames) * kPerFrame;  // the page was busy
    p.Frame(clock);
    const Player::Block after = p.blocks.back();
    const long long lost = clock - sentBefore;
    if (lost > 0) {
      // What was due meanwhile is not sent late: the next block starts at the clock.
      EXPECT_EQ(after.start, clock);
      EXPECT_EQ(p.feed.counts().skipped, lost);
    } else {
      EXPECT_EQ(after.start, sentBefore) << "a stall shorter than the lead loses nothing";
    }
    for (int f = 0; f < 20; ++f) p.Frame(clock += kPerFrame);
    EXPECT_LE(p.MostAhead(), p.feed.lead()) << "never more than the lead ahead";
    // Each frame heard holds what the mix makes for that frame: the sound kept time
    // across the silence.
    ExpectHeardAsMixed(p, origin, 0, straight);
    EXPECT_EQ(p.doubled, 0);
    for (size_t i = 1; i < p.blocks.size(); ++i) {
      if (p.blocks[i].start != p.blocks[i - 1].start + p.blocks[i - 1].frames) {
        EXPECT_EQ(p.blocks[i].start, clock - 20 * kPerFrame) << "the one gap is the stall's";
      }
    }
  }
}

TEST(AudioFeed, SoundsPlayedBeforeThePlayerStartsWaitAtMostTheLead) {
  // Sounds of the first frames (before the first touch, when the browser lets the page
  // play) and of a suspended player: the last lead of them is heard once it plays.
  struct Case {
    const char* what;
    int waitFrames;   // frames the player does not play after the sound was played
    double seconds;   // the clip's length
    bool heardAtAll;  // something of it is heard once the player plays
  };
  const Case cases[] = {
      {"one frame's wait", 1, 0.5, true},
      {"half a second's wait", 30, 1.0, true},
      {"a wait longer than the sound", 90, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AudioClipRef clip = Tone(c.seconds);
    const std::vector<float> straight = Straight(clip);
    Player p;
    p.feed.mixer().Play(clip, 0.8f);
    for (int f = 0; f < c.waitFrames; ++f) p.Frame(std::nullopt);
    EXPECT_TRUE(p.blocks.empty()) << "nothing is sent while the player does not play";
    const long long start = 5000;  // the player's clock when it first plays
    for (int f = 0; f < 80; ++f) p.Frame(start + static_cast<long long>(f) * kPerFrame);
    if (!c.heardAtAll) {
      EXPECT_TRUE(p.blocks.empty());
      continue;
    }
    ASSERT_FALSE(p.blocks.empty());
    EXPECT_EQ(p.blocks[0].start, start);
    // Waited longer than the lead, the sound is heard from a lead before its time.
    const long long waited = static_cast<long long>(c.waitFrames) * kPerFrame;
    ExpectHeardAsMixed(p, start, std::max(0LL, waited - p.feed.lead()), straight);
  }
}

TEST(AudioFeed, ASuspendedPlayerGoesOnAfterWhatItHolds) {
  const AudioClipRef clip = Tone(1.5);
  const std::vector<float> straight = Straight(clip);
  Player p;
  long long clock = 0;
  p.Frame(clock);
  p.feed.mixer().Play(clip, 0.8f);
  for (int f = 0; f < 10; ++f) p.Frame(clock += kPerFrame);
  const long long held = p.feed.written();
  const int suspended = 10;
  for (int f = 0; f < suspended; ++f) p.Frame(std::nullopt);  // its clock stands
  for (int f = 0; f < 10; ++f) p.Frame(clock += kPerFrame);
  EXPECT_EQ(p.doubled, 0) << "what it held is not sent again";
  for (const Player::Block& b : p.blocks)
    if (b.start >= held) {
      EXPECT_EQ(b.start, held) << "it goes on where it stood";
      break;
    }
  // The time it stood aged the sound, but for the lead that waited: it is heard on, a
  // little further along.
  const long long origin = p.blocks[0].start;
  const long long aged = suspended * kPerFrame - p.feed.lead();
  int n = 0;
  for (const auto& [frame, x] : p.heard) {
    const long long k = frame - origin + (frame >= held ? aged : 0);
    if (x != straight[2 * k]) {
      ADD_FAILURE() << "frame " << frame;
      break;
    }
    ++n;
  }
  EXPECT_GT(n, 10 * kPerFrame);
}

TEST(AudioFeed, SilenceSendsNothingAndTheNextSoundStartsWithinTheLead) {
  const AudioClipRef clip = Tone(0.3);
  const std::vector<float> straight = Straight(clip);
  Player p;
  long long clock = 0;
  for (int f = 0; f < 60; ++f) p.Frame(clock += kPerFrame);
  EXPECT_TRUE(p.blocks.empty());
  p.feed.mixer().Play(clip, 0.8f);
  const long long playedAt = clock;
  for (int f = 0; f < 40; ++f) p.Frame(clock += kPerFrame);
  ASSERT_FALSE(p.blocks.empty());
  EXPECT_GT(p.blocks[0].start, playedAt);
  EXPECT_LE(p.blocks[0].start, playedAt + p.feed.lead());
  // From its first sample (not cut by the silence before), to its end, then nothing.
  EXPECT_EQ(ExpectHeardAsMixed(p, p.blocks[0].start, 0, straight), static_cast<int>(p.feed.counts().posted));
  EXPECT_GE(p.feed.counts().posted, static_cast<long long>(clip->frameCount()));
  const size_t blocks = p.blocks.size();
  for (int f = 0; f < 30; ++f) p.Frame(clock += kPerFrame);
  EXPECT_EQ(p.blocks.size(), blocks) << "the sound ended: nothing more is sent";
}

TEST(AudioFeed, ANewPlayerStartsOverAtItsClock) {
  Player p;
  long long clock = 100000;
  p.Frame(clock);
  p.feed.mixer().Play(Tone(1.0), 0.8f);
  for (int f = 0; f < 5; ++f) p.Frame(clock += kPerFrame);
  p.blocks.clear();
  p.Frame(0);  // a player made afresh: its clock starts at 0
  ASSERT_EQ(p.blocks.size(), 1u);
  EXPECT_EQ(p.blocks[0].start, 0);
  EXPECT_EQ(p.blocks[0].frames, p.feed.lead());
}

// A player that buffers what it plays (a script processor plays frames rendered well
// before): blocks start past what it may have played already, and reach as much further.
TEST(AudioFeed, APlayerThatBuffersGetsNothingForFramesItPlayedAlready) {
  const AudioClipRef clip = Tone(2.0);
  const std::vector<float> straight = Straight(clip);
  Player p;
  p.feed.Configure(kRate, 2048);
  EXPECT_EQ(p.feed.lead(), static_cast<int>(std::lround(AudioFeed::kLeadSeconds * kRate)) + 2048);
  p.feed.mixer().Play(clip, 0.8f);
  long long clock = 1000;
  p.Frame(clock);
  ASSERT_EQ(p.blocks.size(), 1u);
  EXPECT_EQ(p.blocks[0].start, clock + 2048) << "the sound starts where the player has not played yet";
  for (int f = 0; f < 10; ++f) p.Frame(clock += kPerFrame);
  clock += 10 * kPerFrame;  // a late frame
  p.Frame(clock);
  EXPECT_EQ(p.blocks.back().start, clock + 2048);
  for (int f = 0; f < 10; ++f) p.Frame(clock += kPerFrame);
  for (const Player::Block& b : p.blocks) EXPECT_GE(b.start, b.clock + 2048) << "nothing comes too late";
  ExpectHeardAsMixed(p, p.blocks[0].start, 0, straight);
  EXPECT_EQ(p.doubled, 0);
}

TEST(AudioFeed, MixesAtThePlayersRate) {
  Player p;
  p.feed.Configure(48000, 0);
  EXPECT_EQ(p.feed.sampleRate(), 48000);
  EXPECT_EQ(p.feed.mixer().sampleRate(), 48000);
  EXPECT_EQ(p.feed.lead(), static_cast<int>(std::lround(AudioFeed::kLeadSeconds * 48000)));
}

}  // namespace
