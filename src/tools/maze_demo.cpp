#include "tools/maze_demo.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_builder.h"
#include "tools/maze_manager.h"

void Demo::Update() {
  if (cam) transform().localPosition.y = cam->value();
}

void Demo::Create() {
  auto* manager = gameObject()->GetComponent<MazeManager>();
  if (!xSize || !ySize || manager == nullptr) return;
  manager->xSize = static_cast<int>(std::trunc(xSize->value()));
  manager->ySize = static_cast<int>(std::trunc(ySize->value()));
  manager->Generate();
}

void Demo::Reset() { SceneManager::LoadScene(SceneManager::activeSceneName()); }

namespace MazeDemoScene {

void Build(Scene&) {
  GameObject* templates = NewObject("Templates");
  templates->SetActive(false);
  GameObject* wall = NewObject("Wall", templates);
  auto* wallLook = wall->AddComponent<ShapeRenderer>();
  wallLook->size = {0.12f, 1.06f};
  wallLook->color = {0.16f, 0.18f, 0.24f, 1};
  wallLook->sortingOrder = 2;
  GameObject* plane = NewObject("Plane", templates);
  auto* planeLook = plane->AddComponent<ShapeRenderer>();
  planeLook->color = {0.86f, 0.87f, 0.9f, 1};

  GameObject* camObj = NewObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform().localPosition = {0, 10, 0};
  camObj->AddComponent<Camera>()->orthographicSize = 13;
  auto* gen = camObj->AddComponent<MazeManager>();
  gen->use = MazeManager::MazeUsers::UseInGameTrigger;
  gen->floorType = MazeManager::FloorTypes::PlaneFloor;
  gen->wall = wall;
  gen->planeFloor = plane;
  auto* demo = camObj->AddComponent<Demo>();

  GameObject* canvas = UI::NewCanvas("Canvas");
  GameObject* panel = UI::NewImage("Panel", canvas, ShapeKind::Rect, {0.08f, 0.09f, 0.12f, 0.92f}, {0, -540},
                                   {720, 200});
  demo->xSize = UI::NewSlider("Slider_X", panel, {-60, 60}, {480, 40}, 1, 30, 10)->GetComponent<Slider>();
  demo->ySize = UI::NewSlider("Slider_Y", panel, {-60, 10}, {480, 40}, 1, 40, 10)->GetComponent<Slider>();
  demo->cam = UI::NewSlider("Slider_Cam", panel, {-60, -40}, {480, 40}, 5, 60, 10)->GetComponent<Slider>();
  UI::NewButton("Bn_Create", panel, "Create", {250, 45}, {160, 60})
      ->GetComponent<Button>()
      ->onClick.AddPersistentListener(demo, &Demo::Create);
  UI::NewButton("Bn_Reset", panel, "Reset", {250, -35}, {160, 60})
      ->GetComponent<Button>()
      ->onClick.AddPersistentListener(demo, &Demo::Reset);
}

}  // namespace MazeDemoScene
