// A headless engine with its own progress store in a scratch folder and a house-ads SDK
// that answers loads after a fixed time, for the advert tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "sdk/local/local_ads.h"
#include "testing/temp_dir.h"

// Loads take 0.5 s (30 frames at 60 per second); a video lasts 2 s.
inline LocalAdsConfig TestAdsConfig() {
  LocalAdsConfig c;
  c.loadSeconds = 0.5f;
  c.videoSeconds = 2.0f;
  c.interstitialCloseDelay = 1.0f;
  return c;
}

class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() : store(PrefsStore::Open(dir / "prefs.db")), sdk(LocalAdvertisingSdk::Create(TestAdsConfig())) {
    PrefsStore::SetCurrent(store.get());
    ads::AdvertisingSdk::SetCurrent(sdk.get());
    engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>());
    engine->AddCommitHook([this] { store->Commit(); });
  }
  ~AdsFixture() override {
    engine.reset();
    ads::AdvertisingSdk::SetCurrent(nullptr);
    PrefsStore::SetCurrent(nullptr);
  }

  HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(engine->backend()); }
  void Frames(int n) { engine->RunFrames(n); }
  // Enough frames for every pending load to answer.
  void Settle() { Frames(40); }
  // Lines logged so far, in order, that contain `fragment`.
  int Logged(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines()) out.push_back(l.text);
    return out;
  }

  TempDir dir;
  std::unique_ptr<PrefsStore> store;
  std::shared_ptr<LocalAdvertisingSdk> sdk;
  std::unique_ptr<Engine> engine;
  LogCapture log;
};
