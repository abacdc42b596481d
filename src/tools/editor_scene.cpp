#include "tools/editor_scene.h"

#include <string>

#include "level/camera_setting.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui_builder.h"
#include "tools/find_maze_route.h"
#include "tools/map_editor.h"
#include "tools/maze_demo.h"
#include "tools/maze_manager.h"

namespace EditorScene {
namespace {

constexpr Color kPieceColor{0.95f, 0.62f, 0.12f, 1};
constexpr Color kRouteColor{0.2f, 0.55f, 0.95f, 1};
constexpr Color kTextColor{0.95f, 0.96f, 0.98f, 1};

BoxCollider* Box(GameObject* o, Vec3 size, bool trigger) {
  auto* c = o->AddComponent<BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return c;
}

// A wall piece: unrotated it stands on a cell's -x or +x edge, one cell long along z.
GameObject* MakeWall(GameObject* parent) {
  GameObject* w = UI::NewWorldShape(parent, "Wall", {0, 0, 0}, {0.12f, 1.06f},
                                    {.color = UI::Palette::ToolWall, .layer = 2})
                      ->gameObject();
  w->tag = "Wall";
  Box(w, {0.1f, 1.0f, 1.0f}, false);
  return w;
}

// A floor tile with its flags and one trigger probe per side. A probe sits just inside
// the tile's edge, short of the corners, and thin in height: at rest it pokes into the
// wall standing on its edge; lowered half a unit it is clear of it.
GameObject* MakeTile(GameObject* parent) {
  GameObject* t = UI::NewWorldShape(parent, "Tile", {0, 0, 0}, {0.98f, 0.98f},
                                    {.color = UI::Palette::ToolFloor, .layer = 0})
                      ->gameObject();
  t->tag = "CellFloor";
  Box(t, {1.0f, 0.1f, 1.0f}, false);
  t->AddComponent<FloorTools>();
  const Vec3 at[4] = {{0, 0, 0.45f}, {0.45f, 0, 0}, {0, 0, -0.45f}, {-0.45f, 0, 0}};
  for (int side = 0; side < 4; ++side) {
    GameObject* p = NewObject("Probe_" + std::to_string(side), t);
    p->transform().localPosition = at[side];
    const bool across = side % 2 == 0;  // up and down probes lie along x
    Box(p, across ? Vec3{0.4f, 0.2f, 0.2f} : Vec3{0.2f, 0.2f, 0.4f}, true);
    p->AddComponent<FloorWallTool>()->_checkNum = side;
  }
  return t;
}

// A bar across the whole canvas, `height` units tall, on its top (1) or bottom (0) edge.
GameObject* Bar(const std::string& name, GameObject* canvas, float edge, float height) {
  const UI::Place across{.anchorMin = {0, edge}, .anchorMax = {1, edge}, .pivot = {0.5f, edge}, .size = {0, height}};
  return UI::NewShape(canvas, name, across, {.color = UI::Palette::ToolBar})->gameObject();
}

// The author's controls: the instruction line and the map number in a bar along the
// top, the size and zoom sliders and the three buttons in a bar along the bottom. The
// canvas keeps its whole 720 x 1280 reference area in view at every window shape, so
// the bars (140 + 280 units) never meet and the controls in them keep their places;
// each slider row is taller than its knob.
void BuildControls(MazeDraw& draw) {
  GameObject* canvas = UI::NewCanvas("Canvas", {.expand = true});
  GameObject* top = Bar("Top", canvas, 1, 140);
  draw._txMessage = UI::NewText(top, "Tx_Message", UI::Centre({0, 30}, {700, 70}), "",
                                {.size = 28, .color = kTextColor});
  UI::NewText(top, "Tx_MapNum", UI::Centre({-230, -35}, {160, 50}), "맵 번호", {.size = 26, .color = kTextColor});
  draw._mapNum = UI::NewInputField(top, "Input_MapNum", UI::Centre({40, -35}, {300, 56}), "1");
  draw.topBar = UI::Rect(top);
  // A map number names a file: the field takes digits only, as they are typed.
  draw._mapNum->characterValidation = InputField::Validation::Digits;

  // Rows 60 units apart; a 28-unit slider has a knob 45 units tall.
  GameObject* bottom = Bar("Bottom", canvas, 0, 280);
  GameObject* rows = UI::NewRect(bottom, "Rows", UI::Centre({0, 0}, {UI::kReferenceSize.x, 280}));
  UI::NewText(rows, "Tx_Width", UI::Centre({-300, 100}, {100, 40}), "가로", {.size = 24, .color = kTextColor});
  draw.widthSlider = UI::NewSlider(rows, "Slider_Width", UI::Centre({-20, 100}, {400, 28}), 0,
                                   static_cast<float>(CameraSetting::Widths.size() - 1), 2);
  draw.widthSlider->wholeNumbers = true;
  UI::NewText(rows, "Tx_Height", UI::Centre({-300, 40}, {100, 40}), "세로", {.size = 24, .color = kTextColor});
  draw.heightSlider = UI::NewSlider(rows, "Slider_Height", UI::Centre({-20, 40}, {400, 28}), MazeDraw::kMinRows,
                                    MazeDraw::kMaxRows, 13);
  draw.heightSlider->wholeNumbers = true;
  draw.sizeLabel = UI::NewText(rows, "Tx_Size", UI::Centre({285, 70}, {130, 50}), "",
                               {.size = 26, .color = kTextColor});
  UI::NewText(rows, "Tx_Zoom", UI::Centre({-300, -20}, {100, 40}), "줌", {.size = 24, .color = kTextColor});
  draw.cam = UI::NewSlider(rows, "Slider_Zoom", UI::Centre({-20, -20}, {400, 28}), 3, 80, 12);
  draw.bottomBar = UI::Rect(bottom);
  bottom = rows;
  UI::NewButton(bottom, "Bn_Create", UI::Centre({-220, -95}, {190, 64}), "생성")
      ->onClick.AddPersistentListener(&draw, &MazeDraw::Create);
  UI::NewButton(bottom, "Bn_Save", UI::Centre({0, -95}, {190, 64}), "저장")
      ->onClick.AddPersistentListener(&draw, &MazeDraw::SaveMap);
  UI::NewButton(bottom, "Bn_Reset", UI::Centre({220, -95}, {190, 64}), "리셋")
      ->onClick.AddPersistentListener(&draw, &MazeDraw::Reset);

  GameObject* loading = UI::NewShape(canvas, "UI_Loading", UI::Centre({0, 0}, {420, 160}),
                                     {.shape = ShapeKind::RoundedRect, .color = {0, 0, 0, 0.75f}})
                            ->gameObject();
  UI::NewText(loading, "Tx_Loading", UI::Centre({0, 0}, {400, 120}), "저장 중...", {.size = 34, .color = kTextColor});
  loading->SetActive(false);
  draw._uiLoading = loading;
}

}  // namespace

void Build(Scene&) {
  // Contacts first in every physics step.
  NewObject("Physics")->AddComponent<PhysicsStepper>();

  GameObject* templates = NewObject("Templates");
  templates->SetActive(false);
  GameObject* wall = MakeWall(templates);
  GameObject* tile = MakeTile(templates);

  GameObject* line = NewObject("HintLine");
  auto* trail = line->AddComponent<LineRenderer>();
  trail->useWorldSpace = false;
  trail->SetColors(kRouteColor, kRouteColor);
  trail->SetWidth(0.18f, 0.18f);
  trail->sortingOrder = 3;

  GameObject* player = UI::NewWorldShape(templates, "Player", {0, 0, 0}, {0.6f, 0.6f},
                                         {.shape = ShapeKind::Circle, .color = kPieceColor, .layer = 4})
                           ->gameObject();
  Box(player, {0.5f, 1.0f, 0.5f}, true);
  player->AddComponent<PlayerSlide>()->_trailLine = trail;
  ToolResources::Register("Player", player);

  GameObject* cam = NewObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0, 10, 0};
  cam->AddComponent<Camera>()->orthographicSize = 12;
  auto* gen = cam->AddComponent<MazeManager>();
  gen->use = MazeManager::MazeUsers::GenerateInEditor;
  gen->floorType = MazeManager::FloorTypes::SaparateFloorForEachCell;
  gen->wall = wall;
  gen->cellFloor = tile;
  cam->AddComponent<FindMazeRoute>();

  GameObject* drawObj = NewObject("MazeDraw");
  auto* draw = drawObj->AddComponent<MazeDraw>();
  drawObj->AddComponent<GameClicks>();
  BuildControls(*draw);
}

void Register(Engine& engine) {
  engine.RegisterScene(kName, Build);
  engine.RegisterScene(MazeDemoScene::kName, MazeDemoScene::Build);
}

}  // namespace EditorScene
