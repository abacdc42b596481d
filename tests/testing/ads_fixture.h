// A headless game run (testing/headless_game.h) and a house-ads SDK that answers loads
// after a fixed time, for the advert tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "sdk/local/local_ads.h"
#include "testing/headless_game.h"

// Loads take 0.5 s (30 frames at 60 per second); a video lasts 2 s.
inline LocalAdsConfig TestAdsConfig() {
  LocalAdsConfig c;
  c.loadSeconds = 0.5f;
  c.videoSeconds = 2.0f;
  c.interstitialCloseDelay = 1.0f;
  return c;
}

class AdsFixture : public ::testing::Test, public HeadlessGame {
 protected:
  AdsFixture() : sdk(LocalAdvertisingSdk::Create(TestAdsConfig())) { ads::AdvertisingSdk::SetCurrent(sdk.get()); }
  ~AdsFixture() override {
    EndRun();
    ads::AdvertisingSdk::SetCurrent(nullptr);
  }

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

  std::shared_ptr<LocalAdvertisingSdk> sdk;
  LogCapture log;
};
