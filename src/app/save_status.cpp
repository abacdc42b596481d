/*
 * Retries a failing progress store at chosen moments and shows the outcome in a banner. Install
 * builds the object and hooks CommitPoint into the engine. Focus loss, pause and a changed scene
 * only set retryDue_; the next CommitPoint does the commit and picks the banner's state from the
 * result.
 */
#include "app/save_status.h"

#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui_builder.h"

SaveStatus* SaveStatus::Install(Engine& engine) {
  GameObject* root = UI::NewCanvas("SaveStatus", {.sortingOrder = 1000});  // over every panel
  DontDestroyOnLoad(root);
  auto* status = root->AddComponent<SaveStatus>();
  Ref<SaveStatus> self(status);
  // The hook holds a Ref and checks it on each call, so a destroyed component is skipped.
  engine.AddCommitHook([self] {
    if (SaveStatus* s = self.get()) s->CommitPoint();
  });
  return status;
}

SaveStatus::~SaveStatus() {
  if (instance == this) instance = nullptr;
}

void SaveStatus::Awake() {
  instance = this;
  // A small pill at the top edge, between the corner buttons of the HUD, over any panel.
  Image* strip = UI::NewShape(gameObject(), "SaveBanner", UI::At({0.5f, 1}, {0, -3}, {300, 38}, {0.5f, 1}),
                              {.shape = ShapeKind::RoundedRect, .color = {0.55f, 0.08f, 0.08f, 0.9f}});
  text_ = UI::NewText(strip->gameObject(), "Text", UI::Fill(), kCannotSave, {.size = 22, .color = Color::White()});
  banner_ = strip->gameObject();
  background_ = strip;
  banner_->SetActive(false);
}

void SaveStatus::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) retryDue_ = true;  // the commit point follows at once
}

void SaveStatus::OnApplicationPause(bool paused) {
  if (paused) retryDue_ = true;
}

void SaveStatus::CommitPoint() {
  PrefsStore* store = PrefsStore::current();
  Engine* engine = Engine::current();
  if (store == nullptr || engine == nullptr) return;
  // Only the addresses are compared, so a stale lastScene_ is never read through.
  if (engine->activeScene() != lastScene_) {  // a level (or any scene) has ended
    lastScene_ = engine->activeScene();
    retryDue_ = true;
  }
  if (store->saving() || retryDue_) {
    // Taken before Commit, which can change the answer: only a step from failing to saving starts
    // the note. A recovery at second 10 shows it until second 13 with the default
    // savedNoteSeconds.
    const bool wasSaving = store->saving();
    retryDue_ = false;
    store->Commit();
    if (!wasSaving && store->saving()) noteUntil_ = engine->unscaledTime + savedNoteSeconds;
  }
  if (!store->saving()) {
    Show(false);
  } else if (engine->unscaledTime < noteUntil_) {
    Show(true);
  } else if (banner_ && banner_->activeSelf()) {
    banner_->SetActive(false);
  }
}

void SaveStatus::Show(bool saved) {
  if (!banner_ || !text_) return;
  const char* what = saved ? kSavedAgain : kCannotSave;
  if (text_->text != what) text_->text = what;
  if (background_) background_->color = saved ? Color{0.1f, 0.4f, 0.16f, 0.88f} : Color{0.55f, 0.08f, 0.08f, 0.88f};
  if (!banner_->activeSelf()) banner_->SetActive(true);
}
