// Feeds any text to the map reader and, when it reads, builds the board in a headless
// scene, lets the load routine hand over and slides the piece around. Checks that a
// read map writes back into a map that reads, that the fewest swipes the rules find
// replay to the goal, that the validator fails just the maps the game refuses or the
// rules cannot clear, and that every slide ends with a path.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "level/board.h"
#include "level/board_templates.h"
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "level/maze_popup.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "tools/map_check.h"

namespace {

class Piece : public Behaviour<Piece> {
 public:
  void OnSlideTraced() { ++slides; }
  int slides = 0;
};

class Stage : public Behaviour<Stage> {
 public:
  void OnStageMapReady() { ++ready; }
  int ready = 0;
};

void BuildScene(Scene&) {
  const BoardTemplates t = MakeBoardTemplates();
  Stage* stage = NewObject("Controller")->AddComponent<Stage>();
  Piece* piece = NewObject("Player")->AddComponent<Piece>();
  LoadMaze* board = MakeBoard(t);
  board->onStageMapReady.AddPersistentListener(stage, &Stage::OnStageMapReady);
  board->onSlideTraced.AddPersistentListener(piece, &Piece::OnSlideTraced);
}

Engine& TheEngine() {
  static Engine* engine = [] {
    auto backend = std::make_unique<HeadlessBackend>(Vec2{540, 960}, 0.1);
    auto* e = new Engine(std::move(backend));
    e->RegisterScene("Board", BuildScene);
    return e;
  }();
  return *engine;
}

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine& engine = TheEngine();
  LogCapture quiet;  // the reader's error lines are expected here
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The validator fails a map exactly when the game refuses it or the rules cannot
  // clear it.
  const MapCheck::Report report = MapCheck::Check(text, "fuzz");
  MapText::MazeMap map;
  const bool reads = !MapText::Parse(text, map);
  const Rules::Solution solution = reads ? Rules::Solve(Rules::Board::FromMap(map)) : Rules::Solution{};
  Require(report.ok() == (reads && solution.solved));
  Require(!report.ok() || report.fewestSwipes == static_cast<int>(solution.swipes.size()));

  if (reads) {
    MapText::MazeMap again;
    const auto fault = MapText::Parse(MapText::Write(map), again);
    Require(!fault && again.cells.size() == map.cells.size() && again.hint.size() == map.hint.size());
    for (size_t i = 0; i < map.cells.size(); ++i)
      Require(again.cells[i].id == map.cells[i].id && again.cells[i].wall == map.cells[i].wall);

    // The rules: a solution replayed slide by slide rests where it says and enters the
    // goal on its last slide only.
    const Rules::Board rules = Rules::Board::FromMap(map);
    const Rules::Solution& sol = solution;
    Require(sol.swipes.size() == sol.rests.size());
    Require(!sol.solved || sol.rests.back() == rules.goal);
    int at = rules.start;
    for (size_t i = 0; i < sol.swipes.size(); ++i) {
      const Rules::Slide slide = Rules::Trace(rules, at, sol.swipes[i]);
      Require(slide.traced && !slide.cells.empty() && rules.Inside(slide.rest));
      Require(slide.passesGoal == (i + 1 == sol.swipes.size()));
      at = slide.rest;
      if (i + 1 < sol.swipes.size()) Require(at == sol.rests[i]);
    }
  }

  // A fresh scene only when the last input built a board: most inputs do not read.
  static bool boardBuilt = true;
  if (boardBuilt) engine.LoadSceneNow("Board");
  LoadMaze* board = LoadMaze::instance;
  Require(board != nullptr);
  const bool built = board->LoadMapText(text, 0);
  boardBuilt = built;
  Require(built == board->loadError.empty());
  if (!built) return 0;
  engine.RunUntil([board] { return board->IsLoadFinish; }, 20);
  Require(board->IsLoadFinish);

  // Slides in the directions the last bytes name, from wherever the piece stops.
  const size_t slides = size < 16 ? size : 16;
  for (size_t i = 0; i < slides; ++i) {
    const int dir = data[size - 1 - i] % 5;  // 4 is not a side and traces nothing
    board->FindPathDir(dir);
    if (dir < 4) Require(board->_pathPos.size() >= 2);
    Require(board->currentFloor >= 0 && board->currentFloor < static_cast<int>(board->_floors.size()));
    Require(board->FindCurrentFloorObj() != nullptr);
  }
  return 0;
}
