// The options popup's cloud buttons: the loading circle while a transfer runs, then the
// result line.
#include "home/cloud_save_buttons.h"

#include <gtest/gtest.h>

#include "app/game_services_setup.h"
#include "home/game_manager.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_builder.h"
#include "sdk/local/local_game_services.h"
#include "services/progress.h"
#include "testing/services_fixture.h"

namespace {

class CloudButtonsTest : public ServicesFixture {
 protected:
  // The services become current before the scene builds the buttons. The progress set at the end,
  // one classic level and no dark one, is what the result lines count.
  void Open(LocalGameServicesConfig::Mode mode) {
    services = Device("a", mode);
    services->SetSignInAs("Ann");
    DefineGameCatalogue(*services);
    games::GameServices::SetCurrent(services.get());
    engine->RegisterScene("Options", [this](Scene&) {
      // The manager comes first because it owns the circle that Circle() reads.
      EnsureGameManager();
      buttons = BuildCloudSaveButtons(UI::NewCanvas("Canvas"), {0, 0});
    });
    ASSERT_TRUE(engine->LoadSceneNow("Options"));
    managers = InstallGameServiceManagers();
    Progress::Set(Progress::Install, 1);
    Progress::SetLevel(Progress::kClassic, 1, 3);
    Frames(3);
  }
  ~CloudButtonsTest() override {
    // Null if the scene failed to load, since the assertion then leaves Open early. This body runs
    // before the base fixture is torn down, so its engine can still run the frame below.
    if (managers) Destroy(managers);
    Frames(1);
  }
  bool Circle() const { return GameManager::instance->loadingCircle->activeSelf(); }
  const std::string& Line() const { return buttons->resultText->text; }
  // Presses `button`, checks the circle and the waiting line, and waits for the result.
  void Press(const char* button, const char* waiting) {
    buttons->gameObject()->FindChild(button)->GetComponent<Button>()->Press();
    // Checked with no frame in between: the press itself must set the busy state, the circle and
    // the waiting line.
    EXPECT_TRUE(buttons->busy());
    EXPECT_TRUE(Circle());
    EXPECT_EQ(Line(), waiting);
    // The save button is locked during a load as well, so the two transfers cannot be started over
    // each other from the buttons.
    EXPECT_FALSE(buttons->saveButton->interactable);
    EXPECT_TRUE(engine->RunUntil([&] { return !buttons->busy(); }, 30));
    EXPECT_FALSE(Circle());
    EXPECT_TRUE(buttons->loadButton->interactable);
  }

  std::shared_ptr<LocalGameServices> services;
  CloudSaveButtons* buttons = nullptr;
  GameObject* managers = nullptr;
};

TEST_F(CloudButtonsTest, SaveAndLoadShowTheCircleThenTheResult) {
  Open(LocalGameServicesConfig::Mode::Local);
  Press(CloudSaveButtons::kSaveButton, "Saving to the cloud...");
  EXPECT_EQ(Line(), "Saved to the cloud as Ann: 1 classic and 0 dark levels cleared");
  Press(CloudSaveButtons::kLoadButton, "Loading from the cloud...");
  EXPECT_EQ(Line(), "Loaded from the cloud as Ann: 1 classic and 0 dark levels cleared");

  // Gone in the middle of a transfer: the circle does not stay.
  buttons->OnClickSave();
  EXPECT_TRUE(Circle());
  // Only the component goes, while the circle belongs to the surviving GameManager, so the
  // component has to hide it on its way out.
  Destroy(buttons);
  Frames(3);
  EXPECT_FALSE(Circle());
}

TEST_F(CloudButtonsTest, AFailedSignInAndServicesOffSayWhy) {
  Open(LocalGameServicesConfig::Mode::Fail);
  Press(CloudSaveButtons::kLoadButton, "Loading from the cloud...");
  EXPECT_EQ(Line(), "Not signed in: nothing was loaded");
  games::GameServices::SetCurrent(nullptr);  // game services off
  // Called directly because Press expects a busy phase, and without services the click ends at
  // once with its result line.
  buttons->OnClickSave();
  EXPECT_FALSE(buttons->busy());
  EXPECT_FALSE(Circle());
  EXPECT_EQ(Line(), "Game services are off");
}

}  // namespace
