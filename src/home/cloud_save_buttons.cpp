/*
 * Runs one cloud transfer at a time from two buttons and reports how it went. A press goes through
 * Begin, which disables the buttons, shows the loading circle and subscribes to the service's
 * result; the matching result reaches Finish, which undoes all of that. The busy_ flag spans the
 * time between, and the destructor uses it to tell whether this object still has the circle
 * turning.
 */
#include "home/cloud_save_buttons.h"

#include "home/game_manager.h"
#include "home/home_scene_manager.h"
#include "platform/ui/ui_builder.h"
#include "sdk/game_services.h"

CloudSaveButtons::~CloudSaveButtons() {
  // A scene switch in the middle of a transfer must not leave the circle turning.
  if (busy_ && GameManager::instance != nullptr) GameManager::instance->endLoading();
}

void CloudSaveButtons::Start() {
  if (Button* b = saveButton.get()) b->onClick.AddListener(this, [this] { OnClickSave(); });
  if (Button* b = loadButton.get()) b->onClick.AddListener(this, [this] { OnClickLoad(); });
}

void CloudSaveButtons::OnClickSave() { Begin(true); }
void CloudSaveButtons::OnClickLoad() { Begin(false); }

void CloudSaveButtons::Begin(bool save) {
  if (busy_) return;
  GpgsManager* services = GpgsManager::instance;
  // Refused before busy_ is set, so the buttons stay usable and no circle is left waiting for a
  // result.
  if (services == nullptr || Social::Active() == nullptr) return Say("Game services are off");
  busy_ = true;
  save_ = save;
  Say(save ? "Saving to the cloud..." : "Loading from the cloud...");
  if (GameManager::instance != nullptr) GameManager::instance->startLoading();
  if (saveButton) saveButton->interactable = false;
  if (loadButton) loadButton->interactable = false;
  // Subscribed before the request goes out, so a result raised inside the call itself is not
  // missed. A result of the other direction is ignored and this transfer keeps waiting.
  result_ = services->OnCloudResult.Add([this](const GpgsManager::CloudResult& r) {
    if (r.save == save_) Finish(r);
  });
  if (save)
    services->TryGoogleSave();
  else
    services->TryGoogleLoad();
}

void CloudSaveButtons::Finish(const GpgsManager::CloudResult& r) {
  busy_ = false;
  result_.Disconnect();
  if (GameManager::instance != nullptr) GameManager::instance->endLoading();
  if (saveButton) saveButton->interactable = true;
  if (loadButton) loadButton->interactable = true;
  Say(r.message);
  if (!r.save && r.ok && HomeSceneManager::instance != nullptr) HomeSceneManager::instance->ShowModeTotals();
}

void CloudSaveButtons::Say(const std::string& line) {
  if (resultText) resultText->text = line;
}

CloudSaveButtons* BuildCloudSaveButtons(GameObject* parent, Vec2 position) {
  GameObject* row = UI::NewRect(parent, "CloudSave", UI::Centre(position, {600, 190}));
  auto* c = row->AddComponent<CloudSaveButtons>();
  // Centres 300 apart and widths of 280 leave a gap of 20 between the buttons, from -10 to 10.
  c->saveButton = UI::NewButton(row, CloudSaveButtons::kSaveButton, UI::Centre({-150, 45}, {280, 90}), "Save to cloud",
                                UI::Palette::ButtonGold, UI::Palette::ButtonInk);
  c->loadButton = UI::NewButton(row, CloudSaveButtons::kLoadButton, UI::Centre({150, 45}, {280, 90}), "Load from cloud",
                                Color{0.55f, 0.82f, 0.95f, 1}, UI::Palette::ButtonInk);
  for (Button* b : {c->saveButton.get(), c->loadButton.get()})
    if (GameObject* t = b->gameObject()->FindChild("Text")) t->GetComponent<Text>()->fontSize = 28;
  c->resultText = UI::NewText(row, "Result", UI::Centre({0, -50}, {600, 80}), "",
                              {.size = 24, .color = Color{1, 1, 1, 0.85f}});
  return c;
}
