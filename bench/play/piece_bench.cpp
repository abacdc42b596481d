// One frame of a sliding piece on the largest board: a 30 x 42 maze whose cells form a
// single serpentine corridor, so one swipe slides through all 1260 cells and 82 corners.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "level/maze_popup.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/render/renderers.h"
#include "play/line_render_alpha.h"
#include "play/mark_line.h"
#include "play/player_sliding.h"

namespace {

constexpr int kX = 30, kY = 42;

std::string SerpentineMap() {
  std::vector<std::array<int, 4>> walls(kX * kY, {1, 1, 1, 1});
  auto open = [&](int a, int b, int side) {
    walls[static_cast<size_t>(a)][static_cast<size_t>(side)] = 0;
    walls[static_cast<size_t>(b)][static_cast<size_t>((side + 2) % 4)] = 0;
  };
  for (int r = 0; r < kY; ++r) {
    for (int c = 0; c + 1 < kX; ++c) open(r * kX + c, r * kX + c + 1, 1);
    const int end = r % 2 == 0 ? kX - 1 : 0;
    if (r + 1 < kY) open(r * kX + end, (r + 1) * kX + end, 0);
  }
  MapText::MazeMap m;
  m.xSize = kX;
  m.ySize = kY;
  for (int id = 0; id < kX * kY; ++id)
    m.cells.push_back({id, walls[static_cast<size_t>(id)], static_cast<float>(id % kX - kX / 2) + 0.5f,
                       static_cast<float>(id / kX - kY / 2) + 0.5f});
  // The hint runs from the corridor's first cell to its last, the goal.
  const MapText::CellRecord& last = m.cells[(kY - 1) * kX + (kY % 2 == 0 ? 0 : kX - 1)];
  m.hintOrigin = {m.cells[0].x, m.cells[0].z};
  m.hint = {{0, 0}, {last.x - m.hintOrigin.x, last.z - m.hintOrigin.y}};
  return MapText::Write(m);
}

struct SlidingScene {
  SlidingScene() : engine(std::make_unique<HeadlessBackend>()) {
    Debug::SetStderrLevel(LogLevel::Error);
    GameObject* floorTemplate = NewObject("FloorTemplate");
    floorTemplate->SetActive(false);
    auto* floor = floorTemplate->AddComponent<MazePopup>();
    for (size_t s = 0; s < 4; ++s) {
      GameObject* wall = NewObject("Wall", floorTemplate);
      wall->SetActive(false);
      floor->_wallObj[s] = wall;
    }
    GameObject* hint = NewObject("HintLine");
    auto* hintLine = hint->AddComponent<LineRendererData>();

    GameObject* player = NewObject("Player");
    piece = player->AddComponent<PlayerSliding>();
    player->AddComponent<AudioSource>()->clip = std::make_shared<AudioClip>("move", 44100, std::vector<float>(8));
    GameObject* arrows = NewObject("Arrows", player);
    for (size_t s = 0; s < 4; ++s) piece->_dirArrow[s] = NewObject("Arrow", arrows);
    piece->_dirArrowGroup = arrows;
    piece->_goal = NewObject("Goal");
    GameObject* trailObject = NewObject("Trail");
    trailObject->SetActive(false);
    trailObject->AddComponent<LineRenderer>();
    trail = trailObject->AddComponent<MarkLine>();
    trail->_target = player;
    piece->_tailLine = trailObject;

    board = NewObject("LoadMaze")->AddComponent<LoadMaze>();
    board->_floor = floor;
    board->_hintLine = hintLine;
    board->floorGroupObj = NewObject("FloorGroup");
    board->attachHintFader = LineRenderAlpha::AttachTo;
    piece->FollowBoard(*board);
    board->LoadMapText(SerpentineMap(), 0);
    engine.RunUntil([this] { return board->IsLoadFinish; }, 120);
    player->SendMessage("PlayerSetting");
    engine.Step();
  }
  // Keeps the piece sliding: both ends of the corridor open to the right only.
  void KeepSliding() {
    if (!piece->_onMove) piece->SwipeControl(1);
  }
  Engine engine;
  PlayerSliding* piece = nullptr;
  MarkLine* trail = nullptr;
  LoadMaze* board = nullptr;
};

// The piece's and the trail's per-frame steps alone.
void BM_PieceAndTrailStep(benchmark::State& state) {
  SlidingScene s;
  for (auto _ : state) {
    s.KeepSliding();
    s.piece->Update();
    s.trail->Update();
  }
  state.counters["path points"] = static_cast<double>(s.piece->PathPos().size());
}
BENCHMARK(BM_PieceAndTrailStep);

// A whole engine frame of the scene (every component of the 1260-cell board) while the
// piece slides.
void BM_FrameWhileSliding(benchmark::State& state) {
  SlidingScene s;
  for (auto _ : state) {
    s.KeepSliding();
    s.engine.Step();
  }
}
BENCHMARK(BM_FrameWhileSliding);

}  // namespace
