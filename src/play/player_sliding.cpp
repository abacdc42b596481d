#include "play/player_sliding.h"

#include <string>

#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/maze_popup.h"
#include "platform/audio/audio_source.h"
#include "play/haptics.h"
#include "play/mark_line.h"
#include "play/tutorial_manager.h"
#include "services/progress.h"

namespace {

const std::vector<Vec3> kNoPath;

// Sound is on while the sound setting reads true (an absent key counts as on).
bool SoundOn() { return Progress::Get(Progress::Sfx); }

}  // namespace

PlayerSliding::~PlayerSliding() {
  if (instance == this) instance = nullptr;
}

void PlayerSliding::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void PlayerSliding::Awake() { instance = this; }

void PlayerSliding::Start() {
  if (AudioSource* own = gameObject()->GetComponent<AudioSource>()) _audio = own;
}

const MessageTable* PlayerSliding::Messages() const {
  static const MessageTable t = MessageTable::Of<PlayerSliding>({
      {"PlayerSetting", [](PlayerSliding& p, const MessageArg&) { p.PlayerSetting(); }},
      {"WaitMove", [](PlayerSliding& p, const MessageArg&) { p.WaitMove(); }},
  });
  return &t;
}

void PlayerSliding::SetHintLine(LineRendererData* line) { _hintLine = line; }

void PlayerSliding::FollowBoard(LoadMaze& board) {
  board.onHintLine.AddPersistentListener(this, &PlayerSliding::SetHintLine);
  board.onSlideTraced.AddPersistentListener(this, &PlayerSliding::MoveStart);
}

const std::vector<Vec3>& PlayerSliding::PathPos() const {
  if (_pathPos == nullptr || !pathOwner_) return kNoPath;
  return *_pathPos;
}

bool PlayerSliding::SamePosition(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

void PlayerSliding::PlayerSetting() {
  LineRendererData* hint = _hintLine.get();
  if (hint == nullptr || hint->positionCount() == 0) return;  // no board: nothing to stand on
  const Vec3 start = hint->WorldPosition(0);
  const Vec3 end = hint->WorldPosition(hint->positionCount() - 1);

  // The goal cell's centre is what the arrival test compares with.
  LoadMaze* board = LoadMaze::instance;
  GameObject* goalCell = board != nullptr ? FindObjectByName("Floor_" + std::to_string(board->finishFloor)) : nullptr;
  _goalPos = goalCell != nullptr ? goalCell->transform().position() : Vec3{end.x, 0.0f, end.z};

  // The hint line floats half a unit above the board; the piece stands on the board
  // plane, where every path point lies, so that its first slide lands on the cell
  // centres like every later one (a goal halfway along that slide counts).
  transform().SetPosition({start.x, _goalPos.y, start.z});
  if (_goal) _goal->transform().SetPosition(end);
  if (_tailLine) _tailLine->SetActive(true);
  WaitMove();
}

void PlayerSliding::SwipeControl(int _value) {
  // Commands count only at rest; while sliding every command is ignored.
  if (_gameState != GameState::Wait || _onMove) return;
  if (_value < 0 || _value > 3) return;
  LoadMaze* board = LoadMaze::instance;
  if (board == nullptr) return;
  const MazePopup* cell = board->currentFloorPopup.get();
  if (cell == nullptr) return;
  if (cell->_wall[static_cast<size_t>(_value)] != 0) {
    // Into a wall: nothing slides; in the tutorial the hand shows the way again.
    if (_tutorial && TutorialManager::instance != nullptr) TutorialManager::instance->RefuseSwipe();
    return;
  }
  if (_tutorial) {
    if (TutorialManager::instance != nullptr) TutorialManager::instance->CheckTutorial(_value);
    return;
  }
  board->FindPathDir(_value);  // calls MoveStart() before it returns
}

void PlayerSliding::MoveStart() {
  LoadMaze* board = LoadMaze::instance;
  if (board == nullptr || board->_pathPos.size() < 2) return;  // nothing traced
  const Rules::Slide& slide = board->lastSlide();
  if (!slide.cells.empty()) {
    const MarkLine* trail = _tailLine ? _tailLine->GetComponent<MarkLine>() : nullptr;
    slides_.push_back({slide.from, transform().position(), trail != nullptr ? trail->_pointCount : 0});
  }
  if (_tailLine) _tailLine->SendMessage("AddPoint");
  if (_dirArrowGroup) _dirArrowGroup->SetActive(false);
  _pathPos = &board->_pathPos;
  pathOwner_ = board;
  _targetPosNum = 1;
  _targetNext = (*_pathPos)[1];
  _gameState = GameState::Move;
  _onMove = true;
}

void PlayerSliding::WaitMove() {
  // Mid-slide the piece comes to rest at the end of the slide.
  if (_onMove) return;
  if (_gameState == GameState::Wait) return;
  _gameState = GameState::Wait;
  ComeToRest();
}

void PlayerSliding::EndSlide() {
  // A controller that paused the game, opened a panel or ended the level during the
  // slide keeps its state: the piece comes to rest but accepts no swipe until the
  // controller lets it.
  if (_gameState == GameState::Move) _gameState = GameState::Wait;
  ComeToRest();
}

void PlayerSliding::ComeToRest() {
  ShowArrows();
  if (_tutorial && TutorialManager::instance != nullptr) {
    TutorialManager& tutorial = *TutorialManager::instance;
    tutorial._num += 1;
    tutorial.StartLineDonghua(tutorial._num);
  }
  MoveSoundPlay();
}

void PlayerSliding::ShowArrows() {
  for (auto& arrow : _dirArrow)
    if (arrow) arrow->SetActive(false);
  const MazePopup* cell = LoadMaze::instance != nullptr ? LoadMaze::instance->FindCurrentFloorObj() : nullptr;
  if (cell != nullptr)
    for (size_t side = 0; side < 4; ++side)
      if (cell->_wall[side] == 0 && _dirArrow[side]) _dirArrow[side]->SetActive(true);
  if (_dirArrowGroup) _dirArrowGroup->SetActive(true);
}

void PlayerSliding::MoveContinue() {
  _targetPosNum += 1;
  const std::vector<Vec3>& path = PathPos();
  if (_targetPosNum >= static_cast<int>(path.size())) {
    EndSlide();
    return;
  }
  if (_tailLine) _tailLine->SendMessage("AddPoint");  // a corner: the trail fixes a vertex
  _targetNext = path[static_cast<size_t>(_targetPosNum)];
  _onMove = true;
  MoveSoundPlay();
}

void PlayerSliding::Goal() {
  const bool midPath = _onMove;
  _onMove = false;
  if (_gameState == GameState::Move) _gameState = GameState::Wait;
  if (_dirArrowGroup) _dirArrowGroup->SetActive(false);
  // Stopped on the goal before the end of the traced slide: the board's current cell
  // is the goal cell now, so a later slide (when the controller was not yet playing
  // and ignored the goal) starts from where the piece stands.
  if (midPath && LoadMaze::instance != nullptr) {
    LoadMaze::instance->currentFloor = LoadMaze::instance->finishFloor;
    LoadMaze::instance->FindCurrentFloorObj();
  }
  if (_gamePlayMode == GamePlayMode::StageMode) {
    if (stageController) stageController->SendMessage("CompleteGame");
  } else if (timeController) {
    timeController->SendMessage("CompleteTimeGame");
  }
}

bool PlayerSliding::CanUndo() const {
  return !slides_.empty() && undoAllowed && !_tutorial && !_onMove && _gameState == GameState::Wait &&
         LoadMaze::instance != nullptr;
}

bool PlayerSliding::Undo() {
  if (!CanUndo()) return false;
  const SlideRecord last = slides_.back();
  slides_.pop_back();
  LoadMaze& board = *LoadMaze::instance;
  board.currentFloor = last.fromCell;
  board.FindCurrentFloorObj();
  transform().SetPosition(last.fromPosition);
  if (MarkLine* trail = _tailLine ? _tailLine->GetComponent<MarkLine>() : nullptr) trail->RewindTo(last.trailPoints);
  ShowArrows();
  MoveSoundPlay();
  return true;
}

void PlayerSliding::MoveSoundPlay() {
  if (!SoundOn()) return;
  if (AudioSource* audio = _audio.get()) audio->Play();
}

void PlayerSliding::Update() {
  if (!_onMove) return;
  Transform& t = transform();
  const Vec3 next = Vec3::MoveTowards(t.position(), _targetNext, _speed);
  t.SetPosition(next);
  if (SamePosition(next, _targetNext)) {
    _onMove = false;
    MoveContinue();
  }
  if (SamePosition(t.position(), _goalPos)) Goal();
  // Come to rest: a tick, unless the stop cleared the level (the controller buzzes then).
  if (!_onMove && _gameState != GameState::GameOver) Haptics::SlideStop();
}
