/*
 * Runs an editing session from maze to map file. Create has the generator on the main camera build
 * the board, then shifts it and fits the camera; a click on a tile sends its name to the route
 * piece, whose Update fetches a route and lays trail points as it moves. SaveMap arms the wall
 * probes and lowers the tiles, Update lifts them through the walls, and a routine then writes the
 * text built from tiles and trail. The parts find one another by object name or type, and a tile's
 * child index serves as its cell id throughout.
 */
#include "tools/map_editor.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "level/camera_setting.h"
#include "level/load_map_data.h"
#include "level/map_text.h"
#include "level/shipped_maps.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "tools/find_maze_route.h"
#include "tools/maze_manager.h"

// ---- ToolResources ------------------------------------------------------------------

namespace ToolResources {
namespace {
// The table is built on first use, so Register works even from another file's static initialiser.
std::map<std::string, Ref<GameObject>>& Table() {
  static std::map<std::string, Ref<GameObject>> t;
  return t;
}
}  // namespace
void Register(const std::string& name, GameObject* tmpl) { Table()[name] = tmpl; }
GameObject* Load(const std::string& name) {
  // Uses find, not operator[], so asking for an unknown name adds no empty entry.
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second.get();
}
void Clear() { Table().clear(); }
}  // namespace ToolResources

namespace {
// What Reset hands to the controller of the reloaded scene: the size asked for and the
// map number typed.
struct CarriedOver {
  bool set = false;
  int width = 0, height = 0;
  std::string number;
};
// Lives outside the scene so that it survives the reload; MazeDraw::Start empties it after use, so
// a later scene start does not inherit an old size.
CarriedOver g_carried;

// Child index of `child` under `parent`; -1 when it is not a child of it.
int ChildIndex(const GameObject* parent, const GameObject* child) {
  // siblingIndex counts within the child's own parent, so without the parent test an object from
  // elsewhere would pass for a cell id.
  if (parent == nullptr || child == nullptr || child->parent() != parent) return -1;
  return child->siblingIndex();
}
}  // namespace

// ---- FloorWallTool --------------------------------------------------------------------

void FloorWallTool::OnTriggerEnter(BoxCollider& other) {
  // The tag is tested before disarming, so touching something other than a wall does not use up
  // the probe.
  if (!_check || !other.gameObject()->CompareTag("Wall")) return;
  _check = false;
  GameObject* tile = gameObject()->parent();
  if (tile == nullptr) return;
  // The side number indexes a four-element array, so a value outside 0 to 3 is dropped.
  if (auto* tools = tile->GetComponent<FloorTools>(); tools != nullptr && _checkNum >= 0 && _checkNum < 4)
    tools->_wall[_checkNum] = 1;
}

const MessageTable* FloorWallTool::Messages() const {
  static const MessageTable t = MessageTable::Of<FloorWallTool>(
      {{"BeginCheck", [](FloorWallTool& c, const MessageArg&) { c.BeginCheck(); }}});
  return &t;
}

// ---- PlayerSlide --------------------------------------------------------------------

float RoundTrail(float v) { return std::nearbyint(v) + 0.0f; }

// Fetches the first route here because Update asks only when currentTarget differs from
// lastTarget, and SpawnPlayer leaves them equal. No finder or no route gives an empty path, on
// which the piece rests.
void PlayerSlide::Start() {
  auto* finder = FindObjectOfType<FindMazeRoute>();
  std::optional<std::vector<int>> r;
  if (finder != nullptr) r = finder->FindWay(startPont, currentTarget);
  path = r ? *r : std::vector<int>{};
}

void PlayerSlide::OnTriggerStay(BoxCollider& other) {
  if (other.gameObject()->CompareTag("CellFloor")) currentFloor = other.gameObject();
}

// Sets only the two ends; Update sees the changed target and fetches the route on its next run.
// Choosing the current goal again therefore leaves the path as it is.
void PlayerSlide::ChangeRoute(GameObject* end) {
  if (const int s = ChildIndex(floorHolder.get(), currentFloor.get()); s >= 0) startPont = s;
  if (const int e = ChildIndex(floorHolder.get(), end); e >= 0) currentTarget = e;
}

void PlayerSlide::ClearLine(int _what) {
  if (!_trailLine) return;
  Vec3 p = _trailLine->GetPosition(_what);
  // Update accepts a tile from less than 0.25 away, well under the half unit where rounding would
  // pick a neighbour: with the line's origin on a tile centre, a local x of 2.8 becomes 3.
  p.x = RoundTrail(p.x);
  p.z = RoundTrail(p.z);
  p.y = 0;
  _trailLine->SetPosition(_what, p);
}

void PlayerSlide::Update() {
  if (!floorHolder) {
    floorHolder = FindObjectByName("FloorHolder");
    return;
  }
  if (currentTarget != lastTarget) {
    auto* finder = FindObjectOfType<FindMazeRoute>();
    std::optional<std::vector<int>> r;
    if (finder != nullptr) r = finder->FindWay(startPont, currentTarget);
    path = r ? *r : std::vector<int>{};
    // The new path is walked from its first cell, but _pointCount is kept, so a second goal
    // extends the trail already laid.
    currentPoint = 0;
    lastTarget = currentTarget;
    return;
  }
  // Covers both an empty path and a finished one.
  if (currentPoint >= static_cast<int>(path.size())) return;
  GameObject* target = floorHolder->GetChild(path[currentPoint]);
  if (target == nullptr) return;
  const Vec3 goal = target->transform().position();
  Transform& t = transform();
  // The step is per frame and not scaled by time: at 0.05 a straight run takes about 20 frames a
  // cell.
  t.SetPosition(Vec3::MoveTowards(t.position(), goal, _speed));
  // The piece turns to the next tile before reaching this one's centre, and may rest slightly
  // short of the last; ClearLine still puts the trail point on the centre.
  if (Vec3::Distance(t.position(), goal) < 0.25f) {
    currentPoint += 1;
    _pointCount += 1;
    if (_trailLine) {
      // The line must grow first, so that index _pointCount - 1 exists when it is written.
      _trailLine->SetPositionCount(_pointCount);
      // The point is the piece's position relative to the line's own origin.
      _trailLine->SetPosition(_pointCount - 1, _trailLine->transform().InverseTransformPoint(t.position()));
      ClearLine(_pointCount - 1);
    }
  }
}

const MessageTable* PlayerSlide::Messages() const {
  static const MessageTable t = MessageTable::Of<PlayerSlide>(
      {{"ChangeRoute", [](PlayerSlide& c, const MessageArg& a) {
          // A payload that is not a string, or a name not found, gives a null end: the goal stays,
          // while the start still moves to the tile under the piece.
          const std::string* name = std::get_if<std::string>(&a);
          GameObject* end = (name != nullptr && c.floorHolder) ? c.floorHolder->FindChild(*name) : nullptr;
          c.ChangeRoute(end);
        }}});
  return &t;
}

// ---- SpawnPlayer, GameClicks ----------------------------------------------------------

void SpawnPlayer::Update() {
  GameObject* holder = gameObject();
  // Tries again every frame until the tiles and the template are both there; nothing is changed
  // before that.
  if (holder->childCount() == 0) return;
  GameObject* tile = holder->GetChild(spawnInCell);
  GameObject* tmpl = ToolResources::Load("Player");
  if (tile == nullptr || tmpl == nullptr) return;
  const Vec3 at = tile->transform().position();
  GameObject* piece = Instantiate(*tmpl);
  piece->transform().localAngle = 0;
  piece->transform().SetPosition({at.x, at.y + 0.5f, at.z});
  if (auto* slide = piece->GetComponent<PlayerSlide>()) {
    // The route starts on the spawn tile: the first trail point is laid there.
    slide->startPont = slide->currentTarget = slide->lastTarget = spawnInCell;
    // Trail points are stored relative to this origin, so moving it after points are laid would
    // shift the whole route. BuildMapText writes it as the map's last section.
    if (slide->_trailLine) slide->_trailLine->transform().SetPosition({at.x, 0.5f, at.z});
  }
  Destroy(this);
}

void GameClicks::Update() {
  if (!player) {
    // The flag keeps a second SpawnPlayer from being added while the first still waits for tiles,
    // which would bring in two pieces.
    if (!scriptAttched) {
      if (GameObject* holder = FindObjectByName("FloorHolder")) {
        holder->AddComponent<SpawnPlayer>();
        scriptAttched = true;
      }
    }
    player = FindObjectOfType<PlayerSlide>();
  }
  if (!Input::GetMouseButtonDown(0)) return;
  // A click on the editor's own controls is not a click on the board beneath them.
  if (EventSystem::IsScreenPointOverUI(Input::mousePosition())) return;
  Camera* camera = Camera::main();
  if (camera == nullptr) return;
  const Camera::Ray cr = camera->ScreenPointToRay(Input::mousePosition());
  RaycastHit hit;
  if (!Physics::Raycast({cr.origin, cr.direction}, hit, 100.0f)) return;
  GameObject* tile = hit.gameObject();
  // Only the object the ray reports counts; if that is a wall or the piece, the click does
  // nothing.
  if (!tile->CompareTag("CellFloor")) return;
  if (auto* look = tile->GetComponent<ShapeRenderer>()) look->color = Color(1, 0, 0, 1);
  // The goal travels by name and is looked up again under the holder, so tile names must be unique
  // there.
  if (player) player->gameObject()->SendMessage("ChangeRoute", tile->name);
  if (GameObject* draw = FindObjectByName("MazeDraw")) draw->SendMessage("DoneCreatPathFinder");
}

// ---- MazeDraw -----------------------------------------------------------------------

bool IsSafeMapNumber(std::string_view text) {
  // Needed because the loop below would accept an empty text.
  if (text.empty()) return false;
  // A plain range test depends on no locale and also holds for negative char values, such as the
  // bytes of Korean text in UTF-8.
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

MazeDraw::~MazeDraw() {
  // Clears the pointer only if it is still ours: another controller may have started before this
  // one is destroyed.
  if (instance == this) instance = nullptr;
}

// The input field wins when there is one; typing in it does not update typedNumber_.
std::string MazeDraw::MapNumberText() const { return _mapNum ? _mapNum->text() : typedNumber_; }
void MazeDraw::SetMapNumberText(const std::string& text) {
  typedNumber_ = text;
  if (_mapNum) _mapNum->SetText(text);
}

int MazeDraw::WidthAsked() const {
  if (!widthSlider) return _xSize;
  const int i = static_cast<int>(widthSlider->value());
  const int n = static_cast<int>(CameraSetting::Widths.size());
  // The slider value is a position in the table, not a width: 2.9 is cut to 2 and picks the third
  // entry. The clamp keeps a slider with too long a range inside the table.
  return CameraSetting::Widths[std::clamp(i, 0, n - 1)];
}
// Width is checked first, so a size wrong in both ways is reported for its width alone.
std::string MazeDraw::SizeProblem(int xSize, int ySize) {
  const auto& w = CameraSetting::Widths;
  if (std::find(w.begin(), w.end(), xSize) == w.end()) {
    std::string widths;
    for (size_t i = 0; i < w.size(); ++i)
      widths += (i == 0 ? "" : i + 1 == w.size() ? " or " : ", ") + std::to_string(w[i]);
    return "a maze is " + widths + " wide, not " + std::to_string(xSize);
  }
  if (ySize < kMinRows || ySize > kMaxRows)
    return "a maze is " + std::to_string(kMinRows) + " to " + std::to_string(kMaxRows) + " tall, not " +
           std::to_string(ySize);
  return "";
}

bool MazeDraw::AskSize(int xSize, int ySize) {
  // Checked before anything is stored, so a refused size leaves fields and sliders untouched.
  if (!SizeProblem(xSize, ySize).empty()) return false;
  _xSize = xSize;
  _ySize = ySize;
  if (widthSlider) {
    const auto& w = CameraSetting::Widths;
    const auto it = std::find(w.begin(), w.end(), xSize);
    // The reverse of WidthAsked: the width's index goes to the slider. Fields and sliders are both
    // set because the sliders, where present, override the fields.
    if (it != w.end()) widthSlider->SetValue(static_cast<float>(it - w.begin()));
  }
  if (heightSlider) heightSlider->SetValue(static_cast<float>(ySize));
  return true;
}

int MazeDraw::HeightAsked() const { return heightSlider ? static_cast<int>(heightSlider->value()) : _ySize; }

void MazeDraw::Show(const std::string& text) {
  shownText_ = text;
  if (_txMessage) _txMessage->text = text;
}

void MazeDraw::Start() {
  instance = this;
  if (g_carried.set) {
    AskSize(g_carried.width, g_carried.height);
    SetMapNumberText(g_carried.number);
    g_carried = {};
  }
  Show(_message[0]);
}

void MazeDraw::Update() {
  if (_onFloorCheckMove) FloorCheckMove();
  if (sizeLabel) sizeLabel->text = std::to_string(WidthAsked()) + " x " + std::to_string(HeightAsked());
  // The slider drives the camera every frame, so code that sets the zoom must set the slider too,
  // as FitCamera does.
  if (cam)
    if (Camera* camera = Camera::main()) camera->orthographicSize = cam->value();
}

void MazeDraw::Create() {
  Camera* camera = Camera::main();
  MazeManager* gen = camera ? camera->gameObject()->GetComponent<MazeManager>() : nullptr;
  if (gen == nullptr) {
    Debug::LogWarning("MazeDraw: no maze generator on the main camera");
    return;
  }
  // wallHolder doubles as the sign that a maze exists, here before generating and below as the
  // test of success.
  if (gen->wallHolder) {
    // One maze per scene (the generator would refuse too): Reset starts over.
    Debug::LogWarning("MazeDraw: a maze is already there; Reset to make another");
    Show(_createRefusedMessage);
    return;
  }
  _xSize = WidthAsked();
  _ySize = HeightAsked();
  gen->xSize = _xSize;
  gen->ySize = _ySize;
  gen->Generate();
  if (!gen->wallHolder) {
    Show(_createFailedMessage);  // the generator said why in the log
    return;
  }
  // The board on the game's layout: odd sizes move half a cell (see the header).
  const Vec3 shift(_xSize % 2 != 0 ? 0.5f : 0.0f, 0, _ySize % 2 != 0 ? 0.5f : 0.0f);
  // Walls and tiles must move by the same shift or the probes would miss their walls. For 7
  // columns the centres go from -3 to 3 to -2.5 to 3.5.
  gen->wallHolder->transform().localPosition += shift;
  if (gen->floorHolder) gen->floorHolder->transform().localPosition += shift;
  FitCamera(*camera, shift);
  Show(_message[1]);
}

// Worked example: a 10 by 10 maze on a 500 by 1000 screen, with bars of 200 below and 100 above,
// has a band of 700. Height needs 5.5 * 1000 / 700, about 7.9, and width needs 5.5 / 0.5 = 11, so
// the size is 11. A pixel is then 0.022 units, and the camera goes 50 pixels, or 1.1 units, below
// the centre.
void MazeDraw::FitCamera(Camera& camera, Vec3 boardCentre) const {
  // The free band between the bars, in screen pixels (the whole screen without them).
  const Vec2 screen = camera.pixelSize();
  float below = 0, above = 0;
  Vec2 c[4];
  if (bottomBar) {
    bottomBar->GetWorldCorners(c);
    below = std::clamp(c[1].y, 0.0f, screen.y);
  }
  if (topBar) {
    topBar->GetWorldCorners(c);
    above = std::clamp(screen.y - c[0].y, 0.0f, screen.y);
  }
  // At least one pixel, so bars that cover the screen cannot cause a division by zero.
  const float band = std::max(1.0f, screen.y - below - above);
  // Half a cell of margin round the board; the size that fits it across and in the band.
  const float aspect = std::max(0.1f, camera.aspect());
  const float size = std::max((_ySize + 1) / 2.0f * screen.y / band, (_xSize + 1) / 2.0f / aspect);
  camera.orthographicSize = size;
  // Without this the next Update would put the slider's old zoom back.
  if (cam) cam->SetValue(size);
  // The band's middle lies (below - above) / 2 pixels above the screen's: the camera
  // goes that much below the board's centre.
  const float unitsPerPixel = 2 * size / screen.y;
  Transform& ct = camera.transform();
  ct.localPosition = {boardCentre.x, ct.localPosition.y, boardCentre.z - (below - above) / 2 * unitsPerPixel};
}

void MazeDraw::DoneCreatPathFinder() { Show(_message[2]); }

void MazeDraw::SaveMap() {
  const std::string number = MapNumberText();
  if (saving_) return;  // one save at a time: a second sweep would run over the first
  if (!IsSafeMapNumber(number)) {
    Debug::LogWarning("MazeDraw: the map number must be digits only; nothing saved");
    Show(_badNumberMessage);
    return;
  }
  GameObject* holder = FindObjectByName("FloorHolder");
  GameObject* line = FindObjectByName("HintLine");
  auto* trail = line ? line->GetComponent<LineRenderer>() : nullptr;
  if (holder == nullptr || trail == nullptr || trail->positionCount() < 2) {
    // No maze yet, or no route to a goal: such a map would have no start or goal.
    Show(_message[holder == nullptr ? 0 : 1]);
    return;
  }
  saving_ = true;
  // The number is copied because the input can still be edited during the sweep and the wait that
  // follows.
  savingNumber_ = number;
  if (_uiLoading) _uiLoading->SetActive(true);
  CheckMapStart();
}

// Arming alone sets no flag, since a probe answers only the start of a contact. The tiles are
// therefore lowered and then raised through the walls by FloorCheckMove.
void MazeDraw::CheckMapStart() {
  for (FloorWallTool* probe : FindObjectsOfType<FloorWallTool>()) probe->gameObject()->SendMessage("BeginCheck");
  _floorHolder = FindObjectByName("FloorHolder");
  _floorHolder->transform().localPosition.y -= 0.5f;
  _onFloorCheckMove = true;
}

void MazeDraw::FloorCheckMove() {
  // The holder can vanish during the sweep; ending the save here lets a later one start.
  if (!_floorHolder) {
    _onFloorCheckMove = false;
    saving_ = false;
    return;
  }
  Vec3& p = _floorHolder->transform().localPosition;
  // Rises one unit a second: a holder that stood at height 0 starts from -0.5 and takes about 1.5
  // seconds to pass 1.
  p.y += Time::deltaTime();
  if (p.y > 1) {
    // Cleared before the routine starts, so the next Update cannot start a second one. The height
    // comes back only to within a frame's step, which the map does not record.
    _onFloorCheckMove = false;
    p.y -= 1;
    StartCoroutine(SaveMapData());
  }
}

// Writes four sections: size, tile records, hint points and the hint line's origin. A record is
// id, four wall flags in side order, x and z. Each record ends with a separator, the last one
// included.
std::string MazeDraw::BuildMapText() const {
  using MapText::FormatFloat;
  using MapText::kFieldSep;
  using MapText::kRecordSep;
  using MapText::kSectionSep;
  std::string out = MapText::FormatInt(_xSize);
  out += kFieldSep;
  out += MapText::FormatInt(_ySize);
  out += kSectionSep;
  for (FloorTools* tile : FindObjectsOfType<FloorTools>()) {
    const std::string& name = tile->gameObject()->name;
    const auto parts = MapText::Split(name, kFieldSep);
    // The id is the second field of the tile's name; a name without a separator gives an empty id
    // field.
    out += parts.size() > 1 ? std::string(parts[1]) : std::string();
    out += kFieldSep;
    for (int w : tile->_wall) {
      out += w == 1 ? "1" : "0";
      out += kFieldSep;
    }
    const Vec3 p = tile->transform().position();
    out += FormatFloat(p.x);
    out += kFieldSep;
    out += FormatFloat(p.z);
    out += kRecordSep;
  }
  out += kSectionSep;
  GameObject* line = FindObjectByName("HintLine");
  auto* trail = line ? line->GetComponent<LineRenderer>() : nullptr;
  if (trail != nullptr)
    for (const Vec3& p : trail->positions()) {
      // Points are written as stored, relative to the line; the last section gives the origin to
      // add to them.
      out += FormatFloat(p.x);
      out += kFieldSep;
      out += FormatFloat(p.z);
      out += kRecordSep;
    }
  out += kSectionSep;
  const Vec3 origin = line ? line->transform().position() : Vec3();
  out += FormatFloat(origin.x);
  out += kFieldSep;
  out += FormatFloat(origin.z);
  return out;
}

// saving_ stays true through the wait, so another press of Save is ignored until the write is
// over. It is released before the result is tested, so a failed save can be tried again.
Routine MazeDraw::SaveMapData() {
  co_await WaitForSeconds(1.0f);
  const std::string file = std::string(ShippedMaps::kStageStem) + savingNumber_ + ".txt";
  const bool written = LoadMapData::SaveMapData(BuildMapText(), file);
  saving_ = false;
  if (_uiLoading) _uiLoading->SetActive(false);
  if (!written) {
    Show(_saveFailedMessage);
    co_return;
  }
  // Set only after a successful write, so a failure keeps the name of the last good save.
  lastSavedFile_ = file;
  Debug::Log("MazeManager Saved!");
  Show(_message[3]);
}

void MazeDraw::Reset() {
  // Copied before the reload because the controls belong to the scene. The controls are read
  // rather than _xSize and _ySize, so a size chosen since the last Create is kept.
  g_carried = {true, WidthAsked(), HeightAsked(), MapNumberText()};
  SceneManager::LoadScene(SceneManager::activeSceneName());
}

const MessageTable* MazeDraw::Messages() const {
  static const MessageTable t = MessageTable::Of<MazeDraw>(
      {{"DoneCreatPathFinder", [](MazeDraw& c, const MessageArg&) { c.DoneCreatPathFinder(); }}});
  return &t;
}
