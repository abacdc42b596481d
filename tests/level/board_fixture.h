// Small mazes drawn by carving passages into a closed grid, and a headless scene with a
// board, its templates and stand-ins for the controllers and the piece.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "level/board_hooks.h"
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "level/maze_popup.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

// A maze of X by Y cells, every wall closed until passages are carved.
class Grid {
 public:
  Grid(int x, int y) : X(x), Y(y), walls(static_cast<size_t>(x * y), {1, 1, 1, 1}) {}

  int Id(int col, int row) const { return row * X + col; }
  // The cell centre in the board layout: x = c - floor(X/2) + 0.5, z = r - floor(Y/2) + 0.5.
  Vec2 Centre(int id) const {
    return {static_cast<float>(id % X - X / 2) + 0.5f, static_cast<float>(id / X - Y / 2) + 0.5f};
  }
  // Opens the passage between two neighbouring cells, on both sides.
  Grid& Open(int a, int b) {
    const int side = SideTowards(a, b);
    walls[static_cast<size_t>(a)][static_cast<size_t>(side)] = 0;
    walls[static_cast<size_t>(b)][static_cast<size_t>((side + 2) % 4)] = 0;
    return *this;
  }
  // Opens every passage along a route of neighbouring cells.
  Grid& Route(const std::vector<int>& cells) {
    for (size_t i = 1; i < cells.size(); ++i) Open(cells[i - 1], cells[i]);
    return *this;
  }
  // One side of one cell only (neighbours that disagree: a broken map).
  Grid& SetWall(int id, int side, int flag) {
    walls[static_cast<size_t>(id)][static_cast<size_t>(side)] = flag;
    return *this;
  }

  // The map with the hint path over `hintCells`, its origin on the first of them.
  MapText::MazeMap Map(const std::vector<int>& hintCells) const {
    MapText::MazeMap m;
    m.xSize = X;
    m.ySize = Y;
    for (int id = 0; id < X * Y; ++id) {
      const Vec2 c = Centre(id);
      m.cells.push_back({id, walls[static_cast<size_t>(id)], c.x, c.y});
    }
    m.hintOrigin = Centre(hintCells.front());
    for (int id : hintCells) m.hint.push_back(Centre(id) - m.hintOrigin);
    return m;
  }
  std::string Text(const std::vector<int>& hintCells) const { return MapText::Write(Map(hintCells)); }

  int X, Y;
  std::vector<std::array<int, 4>> walls;

 private:
  int SideTowards(int a, int b) const {
    if (b == a + X) return 0;
    if (b == a + 1) return 1;
    if (b == a - X) return 2;
    return 3;
  }
};

// The stage controller, the time controller and the piece, as the board sees them.
class FakeStage : public Behaviour<FakeStage>, public StageBoardHook {
 public:
  void Awake() override { RegisterStageBoardHook(); }
  void OnStageMapReady() override { readyAt.push_back(Engine::current()->time); }
  void SetHintLine(LineRendererData* line) override { hintLine = line; }
  std::vector<double> readyAt;
  Ref<LineRendererData> hintLine;
};

class FakeTime : public Behaviour<FakeTime>, public TimeBoardHook {
 public:
  void Awake() override { RegisterTimeBoardHook(); }
  void OnTimeMapReady() override { readyAt.push_back(Engine::current()->time); }
  std::vector<double> readyAt;
};

class FakePiece : public Behaviour<FakePiece>, public PieceBoardHook {
 public:
  void Awake() override { RegisterPieceBoardHook(); }
  void OnSlideTraced() override {
    ++slides;
    pathAtCall = LoadMaze::instance->_pathPos;
    floorAtCall = LoadMaze::instance->currentFloor;
  }
  bool IsStageMode() const override { return stageMode; }
  void SetHintLine(LineRendererData* line) override { hintLine = line; }
  bool stageMode = true;
  int slides = 0;
  std::vector<Vec3> pathAtCall;
  int floorAtCall = -1;
  Ref<LineRendererData> hintLine;
};

// A headless engine with a scene holding a board the way a playing scene does. One
// at a time: the engine is the current one while it lives.
struct BoardWorld {
  explicit BoardWorld(Vec2 screen = {540, 960}) : engine(std::make_unique<HeadlessBackend>(screen)) {
    GameObject* cam = NewObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<LevelCamera>();

    // The floor template: inactive, with its wall pieces on the up, right, down and
    // left sides, inactive too.
    floorTemplate = NewObject("FloorTemplate");
    floorTemplate->SetActive(false);
    floor = floorTemplate->AddComponent<MazePopup>();
    const Vec3 offsets[4] = {{0, 0.1f, 0.5f}, {0.5f, 0.1f, 0}, {0, 0.1f, -0.5f}, {-0.5f, 0.1f, 0}};
    for (int s = 0; s < 4; ++s) {
      GameObject* wall = NewObject("Wall_" + std::to_string(s), floorTemplate);
      wall->transform().localPosition = offsets[s];
      wall->SetActive(false);
      floor->_wallObj[static_cast<size_t>(s)] = wall;
    }

    hintObject = NewObject("HintLine");
    hintLine = hintObject->AddComponent<LineRendererData>();
    rows = NewObject("FloorGroup");

    GameObject* controllers = NewObject("Controllers");
    stage = controllers->AddComponent<FakeStage>();
    time = controllers->AddComponent<FakeTime>();
    piece = NewObject("Player")->AddComponent<FakePiece>();

    board = NewObject("LoadMaze")->AddComponent<LoadMaze>();
    board->_floor = floor;
    board->_hintLine = hintLine;
    board->floorGroupObj = rows;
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
