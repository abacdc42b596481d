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

constexpr Color kFloorColor{0.86f, 0.87f, 0.9f, 1};
constexpr Color kWallColor{0.16f, 0.18f, 0.24f, 1};
constexpr Color kPieceColor{0.95f, 0.62f, 0.12f, 1};
constexpr Color kRouteColor{0.2f, 0.55f, 0.95f, 1};

ShapeRenderer* Look(GameObject* o, ShapeKind kind, Vec2 size, Color color, int order) {
  auto* r = o->AddComponent<ShapeRenderer>();
  r->kind = kind;
  r->size = size;
  r->color = color;
  r->sortingOrder = order;
  return r;
}

BoxCollider* Box(GameObject* o, Vec3 size, bool trigger) {
  auto* c = o->AddComponent<BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return c;
}

// A wall piece: unrotated it stands on a cell's -x or +x edge, one cell long along z.
GameObject* MakeWall(GameObject* parent) {
  GameObject* w = NewObject("Wall", parent);
  w->tag = "Wall";
  Box(w, {0.1f, 1.0f, 1.0f}, false);
  Look(w, ShapeKind::Rect, {0.12f, 1.06f}, kWallColor, 2);
  return w;
}

// A floor tile with its flags and one trigger probe per side. A probe sits just inside
// the tile's edge, short of the corners, and thin in height: at rest it pokes into the
// wall standing on its edge; lowered half a unit it is clear of it.
GameObject* MakeTile(GameObject* parent) {
  GameObject* t = NewObject("Tile", parent);
  t->tag = "CellFloor";
  Box(t, {1.0f, 0.1f, 1.0f}, false);
  Look(t, ShapeKind::Rect, {0.98f, 0.98f}, kFloorColor, 0);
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

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Vec2 at, Vec2 box) {
  GameObject* o = UI::NewText(name, parent, text, size, {0.95f, 0.96f, 0.98f, 1}, at, box);
  auto* t = o->GetComponent<Text>();
  t->raycastTarget = false;
  return t;
}

// A bar across the whole canvas, `height` units tall, on its top (1) or bottom (0) edge.
GameObject* Bar(const std::string& name, GameObject* canvas, float edge, float height) {
  GameObject* bar = UI::NewImage(name, canvas, ShapeKind::Rect, {0.08f, 0.09f, 0.12f, 0.92f}, {0, 0}, {0, height});
  RectTransform* rt = UI::Rect(bar);
  rt->anchorMin = {0, edge};
  rt->anchorMax = {1, edge};
  rt->pivot = {0.5f, edge};
  rt->anchoredPosition = {0, 0};
  rt->sizeDelta = {0, height};
  return bar;
}

// The author's controls: the instruction line and the map number in a bar along the
// top, the size and zoom sliders and the three buttons in a bar along the bottom. The
// canvas keeps its whole 720 x 1280 reference area in view at every window shape, so
// the bars (140 + 280 units) never meet and the controls in them keep their places;
// each slider row is taller than its knob.
void BuildControls(MazeDraw& draw) {
  GameObject* canvas = UI::NewCanvas("Canvas");
  canvas->GetComponent<Canvas>()->expand = true;
  GameObject* top = Bar("Top", canvas, 1, 140);
  draw._txMessage = Label(top, "Tx_Message", "", 28, {0, 30}, {700, 70});
  Label(top, "Tx_MapNum", "맵 번호", 26, {-230, -35}, {160, 50});
  GameObject* num = UI::NewInputField("Input_MapNum", top, "1", {40, -35}, {300, 56});
  draw.topBar = UI::Rect(top);
  draw._mapNum = num->GetComponent<InputField>();
  // A map number names a file: the field takes digits only, as they are typed.
  draw._mapNum->characterValidation = InputField::Validation::Digits;

  // Rows 60 units apart; a 28-unit slider has a knob 45 units tall.
  GameObject* bottom = Bar("Bottom", canvas, 0, 280);
  GameObject* rows = UI::NewRect("Rows", bottom, {0, 0}, {720, 280});
  RectTransform* rr = UI::Rect(rows);
  rr->anchorMin = rr->anchorMax = {0.5f, 0.5f};
  Label(rows, "Tx_Width", "가로", 24, {-300, 100}, {100, 40});
  GameObject* w = UI::NewSlider("Slider_Width", rows, {-20, 100}, {400, 28}, 0,
                                static_cast<float>(CameraSetting::Widths.size() - 1), 2);
  draw.widthSlider = w->GetComponent<Slider>();
  draw.widthSlider->wholeNumbers = true;
  Label(rows, "Tx_Height", "세로", 24, {-300, 40}, {100, 40});
  GameObject* h = UI::NewSlider("Slider_Height", rows, {-20, 40}, {400, 28}, MazeDraw::kMinRows, MazeDraw::kMaxRows,
                                13);
  draw.heightSlider = h->GetComponent<Slider>();
  draw.heightSlider->wholeNumbers = true;
  draw.sizeLabel = Label(rows, "Tx_Size", "", 26, {285, 70}, {130, 50});
  Label(rows, "Tx_Zoom", "줌", 24, {-300, -20}, {100, 40});
  GameObject* z = UI::NewSlider("Slider_Zoom", rows, {-20, -20}, {400, 28}, 3, 80, 12);
  draw.cam = z->GetComponent<Slider>();
  draw.bottomBar = UI::Rect(bottom);
  bottom = rows;
  GameObject* create = UI::NewButton("Bn_Create", bottom, "생성", {-220, -95}, {190, 64});
  create->GetComponent<Button>()->onClick.AddPersistentListener(&draw, &MazeDraw::Create);
  GameObject* save = UI::NewButton("Bn_Save", bottom, "저장", {0, -95}, {190, 64});
  save->GetComponent<Button>()->onClick.AddPersistentListener(&draw, &MazeDraw::SaveMap);
  GameObject* reset = UI::NewButton("Bn_Reset", bottom, "리셋", {220, -95}, {190, 64});
  reset->GetComponent<Button>()->onClick.AddPersistentListener(&draw, &MazeDraw::Reset);

  GameObject* loading = UI::NewImage("UI_Loading", canvas, ShapeKind::RoundedRect, {0, 0, 0, 0.75f}, {0, 0},
                                     {420, 160});
  Label(loading, "Tx_Loading", "저장 중...", 34, {0, 0}, {400, 120});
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

  GameObject* player = NewObject("Player", templates);
  Look(player, ShapeKind::Circle, {0.6f, 0.6f}, kPieceColor, 4);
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
