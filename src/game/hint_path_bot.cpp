/*
 * Turns a board's hint line into flat points and swipes along them leg by leg. PlayOnBoard and
 * HintPathPlayer both ask HintPath for the next side; the first then traces the slide on the
 * board's rules and moves currentFloor, while the second hands the swipe to the live piece from
 * its per-frame Update. A path remembers the leg it has reached, so it serves one run on one board
 * and is built anew for the next.
 */
#include "game/hint_path_bot.h"

#include <cmath>

#include "game/game_scene_manager.h"
#include "game/time_scene_manager.h"
#include "level/board.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/maze_popup.h"
#include "play/player_sliding.h"

namespace {
constexpr float kEps = 1e-4f;
bool Same(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= kEps && std::fabs(a.y - b.y) <= kEps; }
Vec2 Flat(Vec3 p) { return {p.x, p.z}; }
}  // namespace

HintPath HintPath::FromLine(const LineRendererData& line) {
  std::vector<Vec2> pts;
  pts.reserve(static_cast<size_t>(line.positionCount()));
  for (int i = 0; i < line.positionCount(); ++i) pts.push_back(Flat(line.WorldPosition(i)));
  return HintPath(std::move(pts));
}

bool HintPath::OnSegment(Vec2 p, Vec2 a, Vec2 b) {
  // The box is widened by kEps because a straight leg has no width on one axis, and rounding alone
  // would push a resting piece out of it. It also supplies the end limits: the cross product below
  // accepts the whole infinite line.
  const float minX = std::fmin(a.x, b.x) - kEps, maxX = std::fmax(a.x, b.x) + kEps;
  const float minZ = std::fmin(a.y, b.y) - kEps, maxZ = std::fmax(a.y, b.y) + kEps;
  if (p.x < minX || p.x > maxX || p.y < minZ || p.y > maxZ) return false;
  // Collinear: the cross product of (b - a) and (p - a) vanishes.
  const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  // The cross product grows with the leg's length, so the tolerance does too: a leg 9 long on one
  // axis allows 1e-4 * 10 = 0.001, which is still only about 0.00011 of sideways distance.
  return std::fabs(cross) <= kEps * (1.0f + std::fabs(b.x - a.x) + std::fabs(b.y - a.y));
}

// The search starts at leg_, which only moves forward and stays put when nothing matches. With
// points (0,0), (2,0), (2,3), a piece at (0,0) gets 1 from leg 0; at (2,0) leg 0 is skipped as
// finished and leg 1, with dz = 3, gives 0; at (2,3) the result is -1.
int HintPath::NextSide(Vec2 at) {
  const int legs = static_cast<int>(points_.size()) - 1;
  for (int i = leg_; i < legs; ++i) {
    const Vec2 a = points_[static_cast<size_t>(i)], b = points_[static_cast<size_t>(i) + 1];
    if (Same(at, b) || !OnSegment(at, a, b)) continue;
    leg_ = i;
    const float dx = b.x - a.x, dz = b.y - a.y;
    if (std::fabs(dx) > kEps && std::fabs(dz) > kEps) return -1;  // a diagonal leg: no swipe travels it
    if (std::fabs(dz) > kEps) return dz > 0 ? 0 : 2;
    if (std::fabs(dx) > kEps) return dx > 0 ? 1 : 3;
    // A leg of zero length (a point listed twice): the next one decides.
  }
  return -1;
}

BotRun PlayOnBoard(LoadMaze& board, int maxSwipes) {
  BotRun run;
  if (!board.IsLoadFinish || !board._hintLine) {
    run.why = "the board is not loaded";
    return run;
  }
  HintPath path = HintPath::FromLine(*board._hintLine);
  const Rules::Board& rules = board.rules();
  auto cellAt = [&board](int id) -> Vec2 {
    if (id < 0 || id >= static_cast<int>(board._floors.size()) || !board._floors[static_cast<size_t>(id)]) return {};
    return Flat(board._floors[static_cast<size_t>(id)]->transform().position());
  };
  Rules::Slide slide;
  while (run.swipes < maxSwipes) {
    const int from = board.currentFloor;
    const int side = path.NextSide(cellAt(from));
    if (side < 0) {
      run.why = "resting off the hint path at cell " + std::to_string(from);
      return run;
    }
    Rules::Trace(rules, from, side, slide);
    ++run.swipes;
    board.currentFloor = slide.rest;
    if (slide.passesGoal) {
      run.cleared = true;
      return run;
    }
    // The same cell would yield the same side again, so without this stop the loop would repeat
    // one useless swipe until maxSwipes.
    if (slide.rest == from) {
      run.why = "swipe " + std::to_string(side) + " from cell " + std::to_string(from) + " does not move";
      return run;
    }
  }
  run.why = "no clear after " + std::to_string(maxSwipes) + " swipes";
  return run;
}

void HintPathPlayer::Update() {
  if (Engine* e = Engine::current(); e != nullptr && e->appPaused()) {
    // signIn is tried only when closeAdvert is unset or returned false, so at most one screen is
    // taken per frame. The flag waits for the first frame in which the app runs again.
    if ((closeAdvert && closeAdvert()) || (signIn && signIn())) tookScreen_ = true;
    return;
  }
  ResumeAfterScreen();
  PlayerSliding* piece = PlayerSliding::instance;
  LoadMaze* board = LoadMaze::instance;
  if (piece == nullptr || board == nullptr || !board->IsLoadFinish || !board->_hintLine) return;
  // A different board restarts the path at leg 0 and clears the per-board figures; cleared is left
  // alone, since it adds up over boards.
  if (pathBoard_.get() != board) {
    path_ = HintPath::FromLine(*board->_hintLine);
    pathBoard_ = board;
    swipes = 0;
    stuck = false;
    counted_ = false;
  }
  // Comes before the Play test because results stand in Clear or Fail, where the rest of Update
  // returns early.
  Advance();
  const bool playing = (GameSceneManager::instance != nullptr &&
                        GameSceneManager::instance->_gameState == GameSceneManager::GameState::Play) ||
                       (TimeSceneManager::instance != nullptr &&
                        TimeSceneManager::instance->_gameState == TimeSceneManager::GameState::Play);
  if (!playing || stuck) return;
  if (piece->_gameState != PlayerSliding::GameState::Wait || piece->_onMove) return;
  const Vec3 p = piece->transform().position();
  const int side = path_.NextSide({p.x, p.z});
  if (side < 0 || swipes >= maxSwipes) {
    // Stays set until another board arrives, so no further swipes are tried on this one.
    stuck = true;
    return;
  }
  piece->SwipeControl(side);
  // Only a swipe that set the piece moving counts, so refused ones do not use up maxSwipes.
  if (piece->_gameState == PlayerSliding::GameState::Move) ++swipes;
}

void HintPathPlayer::ResumeAfterScreen() {
  if (!tookScreen_) return;
  tookScreen_ = false;
  if (GameSceneManager* g = GameSceneManager::instance;
      g != nullptr && g->_gameState == GameSceneManager::GameState::Pause)
    g->HideGamePause();
  if (TimeSceneManager* t = TimeSceneManager::instance;
      t != nullptr && t->_gameState == TimeSceneManager::GameState::Pause)
    t->HideTimePause();
}

void HintPathPlayer::Advance() {
  auto buttonsShown = [](const Ref<GameObject>& layer) {
    GameObject* b = layer ? layer->GetChild(1) : nullptr;
    return b != nullptr && b->activeInHierarchy();
  };
  if (GameSceneManager* g = GameSceneManager::instance) {
    // Clear lasts for many frames; counted_ lets the first of them count and holds off the others
    // until a new board resets it.
    if (g->_gameState == GameSceneManager::GameState::Clear && !counted_) {
      ++cleared;
      counted_ = true;
    }
    if (!advance) return;
    if (g->_gameState == GameSceneManager::GameState::Clear && buttonsShown(g->layerResultClear) && g->btnNext &&
        g->btnNext->activeSelf()) {
      g->NextGameMaze();
    } else if (g->_gameState == GameSceneManager::GameState::Fail && buttonsShown(g->layerResultFail)) {
      g->FailToRestartGame();
    }
  } else if (TimeSceneManager* t = TimeSceneManager::instance) {
    if (t->_gameState == TimeSceneManager::GameState::Clear && !counted_) {
      ++cleared;
      counted_ = true;
    }
    if (advance && t->_gameState == TimeSceneManager::GameState::Clear && buttonsShown(t->timeResultComplte))
      t->RestartTimeGame();
  }
}
