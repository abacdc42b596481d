// The SDL audio device opens on a thread of its own; what it found is logged on the
// main thread, a sound played while it is still opening waits for it, and a device
// closed while still opening is closed cleanly.
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_clip.h"
#include "platform/log.h"

namespace {

TEST(SdlAudio, OpensOffTheMainThreadAndReportsOnIt) {
  struct Case {
    const char* driver;
    bool opens;
  };
  for (const Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    LogCapture log;
    {
      SdlAudioDevice device;
      EXPECT_EQ(Audio::output(), &device);
      device.Play(AudioClip::Named("click"), 1.0f, 3);  // waits for the opening
      device.Poll();
      device.Stop(3);
      EXPECT_EQ(device.open(), c.opens);
      EXPECT_EQ(log.Contains("sound: no audio"), !c.opens);
    }
    EXPECT_EQ(Audio::output(), nullptr);
    int soundLines = 0;
    for (const LogLine& l : log.lines()) soundLines += l.text.rfind("sound:", 0) == 0;
    EXPECT_EQ(soundLines, c.opens ? 0 : 1);  // said once, however often it was asked
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudio, ClosedWhileStillOpening) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (int i = 0; i < 3; ++i) {
    SdlAudioDevice device;  // gone before its opener has likely finished
  }
  {
    SdlAudioDevice device;  // and the next one still opens
    EXPECT_TRUE(device.open());
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
