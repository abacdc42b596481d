// Sound sources, the game's clips, and the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

namespace {

struct FakeOutput : AudioOutput {
  struct Call {
    std::string clip;
    float volume;
    int channel;
  };
  std::vector<Call> plays;
  std::vector<int> stops;
  void Play(AudioClipRef clip, float volume, int channel) override { plays.push_back({clip->name(), volume, channel}); }
  void Stop(int channel) override { stops.push_back(channel); }
};

struct AudioTest : ::testing::Test {
  AudioTest() : engine(std::make_unique<HeadlessBackend>()) {}
  ~AudioTest() override { Audio::SetOutput(nullptr); }
  Engine engine;
};

TEST_F(AudioTest, PlaysAreRecordedWithTheirVolume) {
  AudioCapture capture;
  auto* src = NewObject("Player")->AddComponent<AudioSource>();
  src->Play();  // no clip: nothing
  src->clip = AudioClip::Named("move");
  src->volume = 0.6f;
  src->Play();
  src->PlayOneShot(AudioClip::Named("click"), 0.5f);
  src->mute = true;
  src->Play();
  src->volume = 3.0f;  // above 1 plays at 1
  src->mute = false;
  src->Play();
  ASSERT_EQ(capture.plays().size(), 4u);
  EXPECT_EQ(capture.plays()[0].clip, "move");
  EXPECT_FLOAT_EQ(capture.plays()[0].volume, 0.6f);
  EXPECT_FALSE(capture.plays()[0].oneShot);
  EXPECT_EQ(capture.plays()[1].clip, "click");
  EXPECT_FLOAT_EQ(capture.plays()[1].volume, 0.3f);
  EXPECT_TRUE(capture.plays()[1].oneShot);
  EXPECT_FLOAT_EQ(capture.plays()[2].volume, 0.0f);
  EXPECT_FLOAT_EQ(capture.plays()[3].volume, 1.0f);
  EXPECT_EQ(capture.Count("move"), 3);
}

TEST_F(AudioTest, APlayLastsAsLongAsItsClipInRealTime) {
  auto* src = NewObject("Player")->AddComponent<AudioSource>();
  src->clip = AudioClip::Named("ready");  // about 0.38 s
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  engine.RunFrames(12);  // 0.2 s
  EXPECT_TRUE(src->isPlaying());
  engine.RunFrames(30);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, SourcesSendToTheOutputAndStopWhenTheyGo) {
  FakeOutput out;
  Audio::SetOutput(&out);
  GameObject* o = NewObject("Player");
  auto* a = o->AddComponent<AudioSource>();
  auto* b = o->AddComponent<AudioSource>();
  a->clip = b->clip = AudioClip::Named("star");
  a->Play();
  b->Play();
  b->PlayOneShot(AudioClip::Named("click"));
  ASSERT_EQ(out.plays.size(), 3u);
  EXPECT_NE(out.plays[0].channel, out.plays[1].channel);  // each source restarts only its own sound
  EXPECT_EQ(out.plays[2].channel, 0);                     // one-shots overlap
  DestroyImmediate(o);
  EXPECT_EQ(out.stops.size(), 2u);
}

// A copy of a sounding source (Instantiate) takes its settings but not its play: it is
// silent, on a channel of its own, and going away stops nothing of the original's.
TEST_F(AudioTest, ACopyOfASoundingSourceIsSilentOnItsOwnChannel) {
  FakeOutput out;
  Audio::SetOutput(&out);
  GameObject* o = NewObject("Player");
  auto* a = o->AddComponent<AudioSource>();
  a->clip = AudioClip::Named("star");
  a->volume = 0.5f;
  a->Play();
  GameObject* copyObject = Instantiate(*o);
  auto* b = copyObject->GetComponent<AudioSource>();
  EXPECT_EQ(b->clip, a->clip);
  EXPECT_FLOAT_EQ(b->volume, 0.5f);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
  DestroyImmediate(copyObject);
  EXPECT_TRUE(out.stops.empty());
  b = nullptr;
  GameObject* again = Instantiate(*o);
  again->GetComponent<AudioSource>()->Play();
  ASSERT_EQ(out.plays.size(), 2u);
  EXPECT_NE(out.plays[1].channel, out.plays[0].channel);
}

TEST(AudioClips, TheGameClipsAreShortAudibleAndDistinct) {
  std::vector<AudioClipRef> clips;
  for (const auto& name : AudioClip::BuiltInNames()) {
    AudioClipRef c = AudioClip::Named(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c, AudioClip::Named(name)) << "made once";
    EXPECT_GT(c->length(), 0.03f) << name;
    EXPECT_LT(c->length(), 1.5f) << name;
    float peak = 0;
    for (float s : c->samples()) {
      ASSERT_LE(std::fabs(s), 1.0f) << name;
      peak = std::fmax(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.1f) << name;
    // Starts and ends quietly: no click at either end.
    EXPECT_LT(std::fabs(c->samples().front()), 0.05f) << name;
    EXPECT_LT(std::fabs(c->samples().back()), 0.05f) << name;
    for (const auto& other : clips) EXPECT_NE(other->samples(), c->samples()) << name;
    clips.push_back(c);
  }
  EXPECT_EQ(AudioClip::Named("no such clip"), nullptr);
}

TEST_F(AudioTest, AClipIsMadeOnlyWhenItsSamplesAreFirstAskedFor) {
  AudioClipRef fail = SynthesiseClip("fail");
  ASSERT_TRUE(fail);
  EXPECT_FALSE(fail->made());
  const float length = fail->length();
  EXPECT_GT(length, 0.5f);
  // Played with no device: recorded, timed by its length, still not made.
  AudioCapture capture;
  auto* src = NewObject("Player")->AddComponent<AudioSource>();
  src->clip = fail;
  src->Play();
  src->PlayOneShot(fail);
  EXPECT_EQ(capture.Count("fail"), 2);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FALSE(fail->made());
  // The first ask makes exactly the announced length.
  EXPECT_EQ(fail->samples().size(), fail->frameCount());
  EXPECT_TRUE(fail->made());
  EXPECT_FLOAT_EQ(fail->length(), length);
  EXPECT_EQ(fail->samples(), SynthesiseClip("fail")->samples()) << "the same every time";
}

TEST(AudioMixer, MixesVoicesRestartsChannelsAndStaysInRange) {
  AudioMixer m(44100);
  auto square = std::make_shared<const AudioClip>("sq", 44100, std::vector<float>(100, 0.5f));
  std::vector<float> out(2 * 64);
  m.Play(square, 1.0f, 1);
  m.Play(square, 0.5f, 0);
  m.Mix(out.data(), 64);
  EXPECT_NEAR(out[0], 0.75f, 1e-5f);
  EXPECT_NEAR(out[1], 0.75f, 1e-5f);  // both sides
  m.Play(square, 0.2f, 1);            // channel 1 starts again at 0.2: the old voice is gone
  m.Mix(out.data(), 64);
  EXPECT_NEAR(out[0], 0.1f + 0.25f, 1e-5f);  // new voice plus the one-shot's rest
  // A clip at another rate is stepped through at its own speed.
  auto slow = std::make_shared<const AudioClip>("slow", 22050, std::vector<float>{0.0f, 1.0f, 1.0f});
  AudioMixer m2(44100);
  m2.Play(slow, 1.0f);
  std::vector<float> o2(2 * 4);
  m2.Mix(o2.data(), 4);
  EXPECT_NEAR(o2[2], 0.5f, 1e-5f);  // half way between the first two samples
  // Many loud voices are limited, not wrapped.
  AudioMixer m3;
  for (int i = 0; i < 40; ++i) m3.Play(square, 1.0f);
  EXPECT_EQ(m3.activeVoices(), AudioMixer::kMaxVoices);
  m3.Mix(out.data(), 64);
  for (float s : out) EXPECT_LE(std::fabs(s), 1.0f);
  // Finished voices are dropped.
  m3.Mix(out.data(), 64);
  EXPECT_EQ(m3.activeVoices(), 0);
}

}  // namespace
