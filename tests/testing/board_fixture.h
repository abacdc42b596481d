// Small mazes drawn by carving passages into a closed grid, and a headless scene with a
// board, its templates and stand-ins for the controllers and the piece.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "level/board_templates.h"
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "level/maze_popup.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "testing/maze_grid.h"

// The stage controller, the time controller and the piece, as the board sees them.
class FakeStage : public Behaviour<FakeStage> {
 public:
  void OnStageMapReady() { readyAt.push_back(Engine::current()->time); }
  void SetHintLine(LineRendererData* line) { hintLine = line; }
  std::vector<double> readyAt;
  Ref<LineRendererData> hintLine;
};

class FakeTime : public Behaviour<FakeTime> {
 public:
  void OnTimeMapReady() { readyAt.push_back(Engine::current()->time); }
  std::vector<double> readyAt;
};

class FakePiece : public Behaviour<FakePiece> {
 public:
  void OnSlideTraced() {
    ++slides;
    pathAtCall = LoadMaze::instance->_pathPos;
    floorAtCall = LoadMaze::instance->currentFloor;
  }
  void SetHintLine(LineRendererData* line) { hintLine = line; }
  int slides = 0;
  std::vector<Vec3> pathAtCall;
  int floorAtCall = -1;
  Ref<LineRendererData> hintLine;
};

// A headless engine with a scene holding a board the way a playing scene does, the
// stand-ins connected to its events as the scene builders connect the real ones. One
// at a time: the engine is the current one while it lives.
struct BoardWorld {
  explicit BoardWorld(Vec2 screen = {540, 960}) : engine(std::make_unique<HeadlessBackend>(screen)) {
    const BoardTemplates t = MakeBoardTemplates();
    camera = t.camera;
    floorTemplate = t.floorTemplate;
    floor = t.floor;
    hintObject = t.hintObject;
    hintLine = t.hintLine;
    rows = t.rows;

    GameObject* controllers = NewObject("Controllers");
    stage = controllers->AddComponent<FakeStage>();
    time = controllers->AddComponent<FakeTime>();
    piece = NewObject("Player")->AddComponent<FakePiece>();

    board = MakeBoard(t);
    board->onStageMapReady.AddPersistentListener(stage, &FakeStage::OnStageMapReady);
    board->onHintLine.AddPersistentListener(stage, &FakeStage::SetHintLine);
    board->onTimeMapReady.AddPersistentListener(time, &FakeTime::OnTimeMapReady);
    board->onHintLine.AddPersistentListener(piece, &FakePiece::SetHintLine);
    board->onSlideTraced.AddPersistentListener(piece, &FakePiece::OnSlideTraced);
  }

  // Runs frames until the board has handed over (at most two seconds).
  bool RunUntilLoaded() {
    return engine.RunUntil([this] { return board->IsLoadFinish; }, 120);
  }
  // Builds and finishes a board from a map text.
  void Build(const std::string& text, int mode = 0) {
    ASSERT_TRUE(board->LoadMapText(text, mode)) << board->loadError;
    ASSERT_TRUE(RunUntilLoaded());
  }
  // Every object named `name` in the scene, active or not.
  int CountNamed(const std::string& prefix) const {
    int n = 0;
    ForEachLiveObject(true, [&](GameObject& o) {
      if (o.name.rfind(prefix, 0) == 0) ++n;
    });
    return n;
  }
  Vec3 CellPosition(int id) const { return board->_floors[static_cast<size_t>(id)]->transform().position(); }

  Engine engine;
  LevelCamera* camera = nullptr;
  GameObject* floorTemplate = nullptr;
  MazePopup* floor = nullptr;
  GameObject* hintObject = nullptr;
  LineRendererData* hintLine = nullptr;
  GameObject* rows = nullptr;
  FakeStage* stage = nullptr;
  FakeTime* time = nullptr;
  FakePiece* piece = nullptr;
  LoadMaze* board = nullptr;
};

struct BoardScene : ::testing::Test, BoardWorld {};
