/*
 * Builds a demo scene in which sliders set a maze's size and the camera height. Build puts the
 * generator and its driver on the camera object, then wires the controls to them. Create copies
 * the slider values to the generator and runs it, while Update follows the height slider every
 * frame.
 */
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
  // Truncation drops the fraction, so 10.9 gives 10 columns; Generate refuses sizes below 1.
  manager->xSize = static_cast<int>(std::trunc(xSize->value()));
  manager->ySize = static_cast<int>(std::trunc(ySize->value()));
  manager->Generate();
}

// Generate makes one maze per manager, so another needs the reload.
void Demo::Reset() { SceneManager::LoadScene(SceneManager::activeSceneName()); }

namespace MazeDemoScene {

void Build(Scene&) {
  GameObject* templates = NewObject("Templates");
  templates->SetActive(false);
  // At a cell size of 1, a length of 1.06 makes walls in line overlap by 0.06, closing the joints.
  GameObject* wall = UI::NewWorldShape(templates, "Wall", {0, 0, 0}, {0.12f, 1.06f},
                                       {.color = UI::Palette::ToolWall, .layer = 2})
                         ->gameObject();
  // Unit size matters: GenerateFloor sets the copy's scale to the maze's extent, 10 by 10 for ten
  // columns and rows.
  GameObject* plane = UI::NewWorldShape(templates, "Plane", {0, 0, 0}, {1, 1}, {.color = UI::Palette::ToolFloor})
                          ->gameObject();

  GameObject* camObj = NewObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform().localPosition = {0, 10, 0};
  camObj->AddComponent<Camera>()->orthographicSize = 13;
  auto* gen = camObj->AddComponent<MazeManager>();
  // The default, GenerateAtInstall, would use up the single maze at start, and Create would then
  // be refused.
  gen->use = MazeManager::MazeUsers::UseInGameTrigger;
  gen->floorType = MazeManager::FloorTypes::PlaneFloor;
  gen->wall = wall;
  gen->planeFloor = plane;
  auto* demo = camObj->AddComponent<Demo>();

  GameObject* canvas = UI::NewCanvas("Canvas");
  GameObject* panel = UI::NewShape(canvas, "Panel", UI::Centre({0, -540}, {UI::kReferenceSize.x, 200}),
                                   {.color = UI::Palette::ToolBar})
                          ->gameObject();
  demo->xSize = UI::NewSlider(panel, "Slider_X", UI::Centre({-60, 60}, {480, 40}), 1, 30, 10);
  demo->ySize = UI::NewSlider(panel, "Slider_Y", UI::Centre({-60, 10}, {480, 40}), 1, 40, 10);
  demo->cam = UI::NewSlider(panel, "Slider_Cam", UI::Centre({-60, -40}, {480, 40}), 5, 60, 10);
  UI::NewButton(panel, "Bn_Create", UI::Centre({250, 45}, {160, 60}), "Create")
      ->onClick.AddPersistentListener(demo, &Demo::Create);
  UI::NewButton(panel, "Bn_Reset", UI::Centre({250, -35}, {160, 60}), "Reset")
      ->onClick.AddPersistentListener(demo, &Demo::Reset);
}

}  // namespace MazeDemoScene
