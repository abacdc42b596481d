#include "home/game_manager.h"

#include <cmath>

#include "home/option_manager.h"
#include "platform/render/shapes.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"

void LoadingYuanquan::Start() { rect = gameObject()->GetComponent<RectTransform>(); }

// An endless spin: with reduced motion it stands where it is.
void LoadingYuanquan::Update() {
  if (Motion::reduced()) return;
  if (RectTransform* r = rect.get()) r->gameObject()->transform().localAngle += rotSpeed * Time::deltaTime();
}

void LoadingYuanquan::SetActive(bool value) { gameObject()->SetActive(value); }
bool LoadingYuanquan::activeSelf() const { return gameObject()->activeSelf(); }

GameManager::~GameManager() {
  // Clears the pointer only when it is this object's own, so destroying another manager leaves the
  // registered one in place.
  if (instance == this) instance = nullptr;
}

void GameManager::Start() {
  instance = this;
  if (GameObject* circle = FindObjectByName("Loading Circle")) {
    loadingCircle = circle->GetComponent<LoadingYuanquan>();
    if (LoadingYuanquan* c = loadingCircle.get()) c->SetActive(false);
  }
  DontDestroyOnLoad(gameObject());
}

void GameManager::startLoading() {
  responseTime = Time::unscaledTime();
  if (LoadingYuanquan* c = loadingCircle.get()) c->SetActive(true);
}

// Calls are not counted: one endLoading hides the circle however many startLoading calls came
// before it.
void GameManager::endLoading() {
  if (LoadingYuanquan* c = loadingCircle.get()) c->SetActive(false);
}

void DontDestroyObj::Awake() { DontDestroyOnLoad(gameObject()); }

namespace {
// Above every scene's canvas, below the advertising SDK's overlay.
constexpr int kLoadingSortingOrder = 900;
constexpr Color kRing{0.96f, 0.96f, 0.98f, 0.9f};
}  // namespace

GameObject* EnsureGameManager() {
  if (GameManager* g = GameManager::instance) return g->gameObject();
  for (GameManager* g : FindObjectsOfType<GameManager>()) return g->gameObject();  // not started yet
  // The run's first scene: the device's settings take effect before anything of it moves.
  OptionManager::ApplyStoredSettings();
  GameObject* root = UI::NewCanvas("GameManager");
  root->GetComponent<Canvas>()->sortingOrder = kLoadingSortingOrder;
  root->AddComponent<GameManager>();
  // The circle: a ring of dots, one of them gold, turning in the lower middle of the screen.
  GameObject* circle = UI::NewShape(
                           root, "Loading Circle", UI::Centre({0, -300}, {120, 120}),
                           {.shape = ShapeKind::Circle, .color = Color{0, 0, 0, 0.35f}, .catchesPresses = false})
                           ->gameObject();
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
    UI::NewShape(circle, "Dot", UI::Centre({std::cos(a) * 38.0f, std::sin(a) * 38.0f}, {18, 18}),
                 {.shape = ShapeKind::Circle, .color = i == 0 ? UI::Palette::Gold : kRing, .catchesPresses = false});
  }
  circle->AddComponent<LoadingYuanquan>();
  return root;
}
