#include "home/back_key.h"

#include "game/game_scene_manager.h"
#include "game/time_scene_manager.h"
#include "platform/log.h"
#include "platform/ui/controls.h"
#include "sdk/game_services.h"
#include "sdk/rate_prompt.h"

// [SECTION] Pressing a back target ----------------------------------------------------

bool PressBackTarget(const std::string& target) {
  // The button is looked up by name at each press, so a missing object, or one without a Button,
  // clicks nothing and gives false.
  GameObject* o = FindObjectByName(target);
  Button* b = o != nullptr ? o->GetComponent<Button>() : nullptr;
  if (b == nullptr) return false;
  b->onClick.Invoke();
  return true;
}

bool BackKeyReleased() { return Input::GetBackKeyUp(); }

bool PressOverlayClose() { return Social::CloseScreen() || CloseRatePromptOnBack(); }

namespace {
// Binds `setter` of `self` to the clicks of `button` (dropped with `self`).
template <class T>
void Bind(T* self, const Ref<Button>& button, void (T::*setter)()) {
  if (Button* b = button.get()) b->onClick.AddListener(self, [self, setter] { (self->*setter)(); });
}

// Child 1 of `layer` (a result's buttons) is shown.
bool SecondChildShown(const Ref<GameObject>& layer) {
  GameObject* child = layer && layer->childCount() > 1 ? layer->GetChild(1) : nullptr;
  return child != nullptr && child->activeInHierarchy();
}

// A map that did not load leaves its scene in Ready behind the load error, whose HOME
// the back key presses.
void PressHomeOnLoadError(const Ref<GameObject>& loadError) {
  if (loadError && loadError->activeInHierarchy()) PressBackTarget(kBackHome);
}
}  // namespace

// [SECTION] BackHomeManager -----------------------------------------------------------

BackHomeManager::~BackHomeManager() {
  // Another manager's Start may have replaced the pointer already; the test keeps this destructor
  // from clearing the newer one.
  if (instance == this) instance = nullptr;
}

void BackHomeManager::Start() {
  instance = this;
  DefultKey();
  Bind(this, showExitBtn, &BackHomeManager::ContinueGame);
  Bind(this, resumeGameBtn, &BackHomeManager::DefultKey);
  Bind(this, showClassicBtn, &BackHomeManager::EnterClassicMode);
  Bind(this, hideClassicBtn, &BackHomeManager::DefultKey);
  Bind(this, showDarkBtn, &BackHomeManager::EnterDarkMode);
  Bind(this, closeDarkBtn, &BackHomeManager::DefultKey);
}

void BackHomeManager::Update() {
  if (BackKeyReleased() && !PressOverlayClose()) BackKeyChange();
}

// [SECTION] BackGameManager -----------------------------------------------------------

BackGameManager::~BackGameManager() {
  if (instance == this) instance = nullptr;
}

void BackGameManager::Start() {
  instance = this;
  DefultKey();
}

void BackGameManager::Update() {
  GameSceneManager* g = GameSceneManager::instance;
  if (g == nullptr || !BackKeyReleased() || PressOverlayClose()) return;
  using GS = GameSceneManager::GameState;
  switch (g->_gameState) {
    case GS::Ready: PressHomeOnLoadError(g->layerLoadError); return;
    case GS::Play:
    case GS::Pause: ReturnKeyChange(); return;
    default:
      if (SecondChildShown(g->layerResultClear) || SecondChildShown(g->layerResultFail)) g->ReturnHome();
      return;
  }
}

// A desktop window or a browser tab keeps running when it loses the focus or goes out
// of sight (a phone stops the app with its window): a level in play pauses at once, and
// the engine stops game time meanwhile, so a start sequence waits in Ready.
void BackGameManager::OnApplicationFocus(bool hasFocus) {
  Debug::Log(hasFocus ? "Focus" : "Not Focus");
  if (GameSceneManager* g = GameSceneManager::instance) g->PauseGame();
}

// [SECTION] BackTimeModeManager -------------------------------------------------------

BackTimeModeManager::~BackTimeModeManager() {
  if (instance == this) instance = nullptr;
}

void BackTimeModeManager::Start() {
  instance = this;
  DefultKey();
}

void BackTimeModeManager::Update() {
  TimeSceneManager* t = TimeSceneManager::instance;
  using TS = TimeSceneManager::GameState;
  if (t == nullptr || !BackKeyReleased() || PressOverlayClose()) return;
  if (t->_gameState == TS::Ready) {
    PressHomeOnLoadError(t->layerLoadError);
  } else if (t->_gameState == TS::Play || t->_gameState == TS::Pause) {
    BackKeyChange();
  } else if (SecondChildShown(t->timeResultComplte)) {
    t->GoBackHome();
  }
}

void BackTimeModeManager::OnApplicationFocus(bool) {
  if (TimeSceneManager* t = TimeSceneManager::instance) t->PauseTimeGame();
}
