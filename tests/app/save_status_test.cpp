// The store's commit points over a run of scenes: saved each frame while it can be; when
// it cannot, the banner over every scene, and retries only at the natural points.
#include "app/save_status.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "testing/file_size_limit.h"
#include "testing/headless_game.h"

namespace {

// The game's own commit point (SaveStatus) commits the store, not the run's.
class SaveStatusTest : public ::testing::Test, public HeadlessGame {
 protected:
  SaveStatusTest() : HeadlessGame({.commitEachFrame = false}) {
    for (const char* name : {"A", "B"}) engine->RegisterScene(name, [](Scene& s) { s.CreateRoot("Thing"); });
    engine->LoadSceneNow("A");
    status = SaveStatus::Install(*engine);
  }
  bool BannerSays(const char* text) const {
    return status->banner()->activeInHierarchy() && status->bannerText()->text == text;
  }
  bool BannerHidden() const { return !status->banner()->activeInHierarchy(); }
  // A write the disk has no room for while `full` lives.
  void BigWrite(int n) { store->SetString("save", std::string(300000, static_cast<char>('a' + n))); }

  SaveStatus* status = nullptr;
};

TEST_F(SaveStatusTest, EachFrameIsSavedWhileSavingWorks) {
  store->SetInt("Hint", 5);
  engine->Step();
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_TRUE(BannerHidden());
}

// Each natural point retries; frames in between do not.
TEST_F(SaveStatusTest, ACommitThatFailsShowsTheBannerAndIsRetriedAtTheNaturalPoints) {
  const struct {
    const char* point;
    std::function<void(Engine&)> reach;
  } points[] = {
      {"focus loss",
       [](Engine& e) {
         e.SetFocus(false);
         e.SetFocus(true);
       }},
      {"background",
       [](Engine& e) {
         e.SetPaused(true);
         e.SetPaused(false);
       }},
      {"scene switch (a level's end)",
       [](Engine& e) {
         e.LoadScene("B");
         e.Step();
       }},
  };
  LogCapture log;
  int episode = 0;
  for (const auto& p : points) {
    SCOPED_TRACE(p.point);
    {
      FileSizeLimit full(64 * 1024);
      BigWrite(episode++);
      engine->RunFrames(2);
      EXPECT_FALSE(store->saving());
      EXPECT_TRUE(BannerSays(SaveStatus::kCannotSave));
    }
    // Room again, but no natural point yet: the frames go on from memory.
    store->SetInt("Hint", episode);
    engine->RunFrames(30);
    EXPECT_FALSE(store->saving());
    EXPECT_EQ(store->PendingCount(), 2u);
    EXPECT_TRUE(BannerSays(SaveStatus::kCannotSave));

    p.reach(*engine);
    EXPECT_TRUE(store->saving());
    EXPECT_EQ(store->PendingCount(), 0u);
    engine->Step();
    EXPECT_TRUE(BannerSays(SaveStatus::kSavedAgain));
    engine->RunFrames(200);  // the note goes after 3 s
    EXPECT_TRUE(BannerHidden());
  }
  // One error line and one "works again" line for each time it could not save.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(SaveStatusTest, TheBannerStaysOverEveryScene) {
  FileSizeLimit full(64 * 1024);
  BigWrite(0);
  engine->Step();
  ASSERT_TRUE(BannerSays(SaveStatus::kCannotSave));
  for (const char* scene : {"B", "A", "B"}) {
    engine->LoadScene(scene);
    engine->RunFrames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), scene);
    EXPECT_TRUE(BannerSays(SaveStatus::kCannotSave)) << scene;
  }
}

}  // namespace
