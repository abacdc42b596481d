#include "level/load_maze.h"

#include "level/board.h"
#include "level/camera_setting.h"
#include "level/load_map_data.h"
#include "level/map_text.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

const char* const kSideNames[4] = {"up", "right", "down", "left"};

}  // namespace

void LoadMaze::Awake() {
  instance = this;
  IsLoadFinish = false;
  if (!_camera) _camera = LevelCamera::Main();
}

LoadMaze::~LoadMaze() {
  if (instance == this) instance = nullptr;
}

const MessageTable* LoadMaze::Messages() const {
  static const MessageTable table = MessageTable::Of<LoadMaze>({
      {"MapLoadAction", [](LoadMaze& board, const MessageArg&) { board.StartMapLoadAction(); }},
  });
  return &table;
}

// ---- Loading ---------------------------------------------------------------------

void LoadMaze::LoadMap(int _mode) {
  const std::string resource = _mode == 1 ? LoadMapData::TimeModeMapResource(mazeMapNum)
                                          : LoadMapData::StageMapResource(mazeMapNum);
  if (built_) {
    Debug::LogWarning("LoadMaze: the board is already built; " + resource + " is not loaded");
    return;
  }
  gameModeType = _mode == 1 ? 1 : 0;
  std::string why;
  auto text = LoadMapData::TryLoadMapResource(resource, &why);
  if (!text) {
    Fail(resource + ": " + why);
    return;
  }
  LoadMapText(std::move(*text), _mode, resource);
}

bool LoadMaze::Fail(std::string message) {
  loadError = std::move(message);
  Debug::LogError(loadError);
  return false;
}

bool LoadMaze::LoadMapText(std::string text, int _mode, const std::string& source) {
  if (built_) {
    Debug::LogWarning("LoadMaze: the board is already built; " + source + " is not loaded");
    return false;
  }
  gameModeType = _mode == 1 ? 1 : 0;
  loadError.clear();
  originLoadData = std::move(text);
  if (!_floor) return Fail(source + ": the board has no floor template");
  if (!_hintLine) return Fail(source + ": the board has no hint line");
  if (!floorGroupObj) return Fail(source + ": the board has no row parent");

  // The whole text is checked before anything is built, so a fault anywhere leaves
  // the scene as it was.
  MapText::MazeMap map;
  if (auto fault = MapText::Parse(originLoadData, map)) return Fail(source + ": " + fault->ToString());

  const auto sections = MapText::Split(MapText::StripByteOrderMark(originLoadData), MapText::kSectionSep);
  sizeLoadData = std::string(sections[0]);
  xFloorSize = map.xSize;
  yFloorSize = map.ySize;
  _floors.assign(static_cast<size_t>(xFloorSize) * static_cast<size_t>(yFloorSize), Ref<MazePopup>());
  subFloorGroupsForm.assign(static_cast<size_t>(yFloorSize), Ref<GameObject>());
  rules_ = Rules::Board::FromMap(map);

  CallCameraSetting();
  tipsPosData = std::string(sections[3]);
  tipsData = std::string(sections[2]);
  HintLoad(map);
  mazeMapData = std::string(sections[1]);
  built_ = true;
  MapLoad(map);
  return true;
}

void LoadMaze::CallCameraSetting() {
  if (!_camera) _camera = LevelCamera::Main();
  if (!_camera) return;  // a scene without a camera shows nothing anyway
  CameraSetting::FitStage(*_camera, xFloorSize,
                          {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

void LoadMaze::HintLoad(const MapText::MazeMap& map) {
  _hintLine->transform().SetPosition({map.hintOrigin.x, 0.5f, map.hintOrigin.y});
  std::vector<Vec3> points;
  points.reserve(map.hint.size());
  for (const Vec2& p : map.hint) points.push_back({p.x, 0.0f, p.y});
  _hintLine->SetPositions(std::move(points));

  onHintLine.Invoke(_hintLine.get());

  GameObject* lineObj = _hintLine->gameObject();
  if (attachHintFader) attachHintFader(*lineObj);
  lineObj->SetActive(false);  // shown by the hint feature only
}

void LoadMaze::MapLoad(const MapText::MazeMap& map) {
  for (int r = 0; r < yFloorSize; ++r)
    subFloorGroupsForm[static_cast<size_t>(r)] = NewObject("SubGroup_" + std::to_string(r), floorGroupObj.get());

  const auto records = MapText::Records(mazeMapData);
  const GameObject& floorTemplate = *_floor->gameObject();
  for (size_t i = 0; i < records.size(); ++i) {
    const int id = map.cells[i].id;
    GameObject* group = subFloorGroupsForm[static_cast<size_t>(id / xFloorSize)].get();
    GameObject* obj = Instantiate(floorTemplate, group);
    obj->SetActive(true);
    MazePopup* cell = obj->GetComponent<MazePopup>();
    _floors[static_cast<size_t>(id)] = cell;
    cell->_data = std::string(records[i]);
    cell->FloorStart();  // cell 0 starts MapLoadAction from here
  }
}

void LoadMaze::StartMapLoadAction() {
  if (!built_ || loadActionStarted_) return;  // once per board
  loadActionStarted_ = true;
  StartCoroutine(MapLoadAction());
}

Routine LoadMaze::MapLoadAction() {
  OutLineLoad();
  for (auto& group : subFloorGroupsForm)
    if (group) group->transform().localPosition = {0, 0, 60};  // the board leaves the view
  const float delay = 1.0f / static_cast<float>(yFloorSize);
  co_await WaitForSeconds(0.23f);
  for (auto& group : subFloorGroupsForm)
    if (group) group->transform().localPosition = {0, 0, 0};
  co_await WaitForSeconds(delay);
  ShowPlayer();
}

// The bars are copies of cell 0's wall pieces; a floor template without wall pieces
// makes none. The playing scenes' template is such a one on purpose: their board view
// draws every cell's wall flags in one mesh, and every border cell of a valid map has
// its outer side walled, so the view's walls already frame the board and ride with the
// rows in the load animation. Four bar objects there would have nothing to draw.
void LoadMaze::OutLineLoad() {
  const float X = static_cast<float>(xFloorSize);
  const float Y = static_cast<float>(yFloorSize);
  float cx = 0;
  if (_camera)
    cx = _camera->transform().position().x;
  else if (auto fit = CameraSetting::Parse(CameraSetting::CallCameraSetting(xFloorSize)))
    cx = fit->x;
  struct Bar {
    int cell, side;
    Vec3 scale, position;
    const char* name;
    int row;
  };
  // beginFloor and finishFloor are still 0 here: all four come from cell 0's pieces.
  const Bar bars[4] = {
      {finishFloor, 0, {X + 0.1f, 0.1f, 0.1f}, {cx, 0.1f, Y * 0.5f}, "MazeOutLine_U", yFloorSize - 1},
      {finishFloor, 1, {0.1f, 0.1f, Y + 0.1f}, {cx + X * 0.5f, 0.1f, 0}, "MazeOutLine_R", yFloorSize - 3},
      {beginFloor, 2, {X + 0.1f, 0.1f, 0.1f}, {cx, 0.1f, -Y * 0.5f}, "MazeOutLine_D", 0},
      {beginFloor, 3, {0.1f, 0.1f, Y + 0.1f}, {cx - X * 0.5f, 0.1f, 0}, "MazeOutLine_L", yFloorSize - 3},
  };
  for (const Bar& bar : bars) {
    MazePopup* cell = _floors[static_cast<size_t>(bar.cell)].get();
    GameObject* piece = cell != nullptr ? cell->_wallObj[static_cast<size_t>(bar.side)].get() : nullptr;
    if (piece == nullptr) continue;
    GameObject* copy = Instantiate(*piece);
    copy->name = bar.name;
    copy->transform().localScale = bar.scale;
    copy->transform().localAngle = 0;
    copy->transform().SetPosition(bar.position);
    copy->SetActive(true);
    copy->SetParent(subFloorGroupsForm[static_cast<size_t>(bar.row)].get(), true);
    // Odd row counts put the cell rows half a unit higher (see the map layout).
    if (yFloorSize % 2 == 1) copy->transform().localPosition.z += 0.5f;
  }
}

void LoadMaze::ShowPlayer() { CallStartEndPos(); }

Vec3 LoadMaze::FloorPosition(int id) const {
  const MazePopup* cell = _floors[static_cast<size_t>(id)].get();
  return cell != nullptr ? cell->transform().position() : Vec3{};
}

void LoadMaze::CallStartEndPos() {
  // The ends of the hint path, as the rules read them from the map.
  if (rules_.start >= 0) beginFloor = rules_.start;
  if (rules_.goal >= 0) finishFloor = rules_.goal;
  if (rules_.start < 0 || rules_.goal < 0)
    Debug::LogWarning("LoadMaze: the hint line's " + std::string(rules_.start < 0 ? "start" : "goal") +
                      " lies on no cell; taking cell " + std::to_string(rules_.start < 0 ? beginFloor : finishFloor));
  currentFloor = beginFloor;
  currentFloorPopup = _floors[static_cast<size_t>(beginFloor)];

  if (gameModeType == 1) {
    onTimeMapReady.Invoke();
  } else {
    onStageMapReady.Invoke();
  }
  IsLoadFinish = true;
}

// ---- Slides ----------------------------------------------------------------------

MazePopup* LoadMaze::FindCurrentFloorObj() {
  if (currentFloor < 0 || currentFloor >= static_cast<int>(_floors.size())) return nullptr;
  currentFloorPopup = _floors[static_cast<size_t>(currentFloor)];
  return currentFloorPopup.get();
}

void LoadMaze::FindPathDir(int _dir) {
  if (currentFloor < 0 || currentFloor >= static_cast<int>(_floors.size())) return;  // no board yet
  _pathPos.clear();
  _pathPos.push_back(FloorPosition(currentFloor));
  FindPath(_dir);
}

void LoadMaze::FindPath(int _dir) {
  if (_dir < 0 || _dir > 3 || !rules_.Inside(currentFloor)) return;
  const int from = currentFloor;
  Rules::Trace(rules_, from, _dir, slide_);
  for (int corner : slide_.corners) _pathPos.push_back(FloorPosition(corner));
  _pathPos.push_back(FloorPosition(slide_.rest));
  currentFloor = slide_.rest;
  if (slide_.ring)
    Debug::LogError("LoadMaze: the slide from cell " + std::to_string(from) + " " + kSideNames[_dir] +
                    " runs round a corridor ring with no junction; stopped on cell " + std::to_string(slide_.rest));
  FinishPathFind();
}

void LoadMaze::FinishPathFind() { onSlideTraced.Invoke(); }
