// A headless engine with a progress store and a cloud folder in scratch folders, and
// "devices": local game services that each have their own sign-in store and share the
// cloud folder, for the game-services tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "sdk/local/local_game_services.h"
#include "testing/temp_dir.h"

class ServicesFixture : public ::testing::Test {
 protected:
  ServicesFixture() : store(PrefsStore::Open(dir / "prefs.db")) {
    PrefsStore::SetCurrent(store.get());
    Files::SetPersistentDataPath(dir.path());
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
    engine->AddCommitHook([this] { store->Commit(); });
  }
  ~ServicesFixture() override {
    engine.reset();
    games::GameServices::SetCurrent(nullptr);
    PrefsStore::SetCurrent(nullptr);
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

  TempDir dir;
  std::unique_ptr<PrefsStore> store;
  std::unique_ptr<Engine> engine;
  int64_t now = 1766534400;  // 2025-12-24
  LogCapture log;
};
