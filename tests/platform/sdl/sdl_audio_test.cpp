// The SDL audio device opens on a thread of its own; what it found is logged on the
// main thread, a sound played while it is still opening waits for it, and a device
// closed while still opening is closed cleanly.
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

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

// A machine without a card, an OSS device, a server or a chosen driver has no sound
// to look for; any one of them sends the device to SDL as before.
TEST(SdlAudio, LooksForSoundOnlyWhereTheMachineCanHaveIt) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::set<std::string> files;
    std::map<std::string, std::string> texts;
    bool may;
  };
  const std::string noCards = "--- no soundcards ---\n";
  const std::string oneCard = " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n";
  const Case cases[] = {
      {"nothing at all", {}, {}, {}, false},
      {"the kernel lists no cards", {}, {}, {{"/proc/asound/cards", noCards}}, false},
      {"an empty list of cards", {}, {}, {{"/proc/asound/cards", "\n"}}, false},
      {"a card", {}, {}, {{"/proc/asound/cards", oneCard}}, true},
      {"ALSA devices", {}, {"/dev/snd"}, {{"/proc/asound/cards", noCards}}, true},
      {"an OSS device", {}, {"/dev/dsp"}, {}, true},
      {"a user's sound server", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7/pulse/native"}, {}, true},
      {"a user's PipeWire", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7/pipewire-0"}, {}, true},
      {"a runtime folder without a server", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7"}, {}, false},
      {"the system-wide server", {}, {"/run/pulse/native"}, {}, true},
      {"a server address", {{"PULSE_SERVER", "tcp:speaker:4713"}}, {}, {}, true},
      {"a driver chosen by hand", {{"SDL_AUDIODRIVER", "dummy"}}, {}, {}, true},
      {"an empty driver name", {{"SDL_AUDIODRIVER", ""}}, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundProbe probe;
    probe.env = [&](const char* name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    probe.exists = [&](const std::string& path) { return c.files.count(path) > 0 || c.texts.count(path) > 0; };
    probe.read = [&](const std::string& path) -> std::optional<std::string> {
      const auto it = c.texts.find(path);
      if (it == c.texts.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(SoundMayBeThere(probe), c.may);
  }
}

}  // namespace
