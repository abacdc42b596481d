// A headless game run (testing/headless_game.h) with a cloud folder in its scratch
// folder, and "devices": local game services that each have their own sign-in store and
// share the cloud folder, for the game-services tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "sdk/local/local_game_services.h"
#include "testing/headless_game.h"

class ServicesFixture : public ::testing::Test, public HeadlessGame {
 protected:
  ServicesFixture() { Files::SetPersistentDataPath(dir.path()); }
  ~ServicesFixture() override {
    EndRun();
    games::GameServices::SetCurrent(nullptr);
  }

  // Local services of device `device` on the shared cloud folder, with the game's catalogue
  // left to the caller. Unlock times come from `now`.
  std::shared_ptr<LocalGameServices> Device(const std::string& device,
                                            LocalGameServicesConfig::Mode mode = LocalGameServicesConfig::Mode::Local) {
    LocalGameServicesConfig c;
    c.mode = mode;
    c.cloudDir = cloud();
    c.deviceStorePath = dir / (device + "-services.db");
    c.clock = [this] { return now; };
    return LocalGameServices::Create(std::move(c));
  }
  // Makes `s` the platform of the run, set up as the game sets it up.
  void Activate(LocalGameServices& s) {
    games::GameServices::SetCurrent(&s);
    s.InitializeInstance(games::ClientConfiguration::Builder().Build());
    s.Activate();
  }
  std::string cloud() const { return dir / "cloud"; }
  void Frames(int n) { engine->RunFrames(n); }

  int64_t now = 1766534400;  // 2025-12-24
  LogCapture log;
};
