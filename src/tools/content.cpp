#include "tools/content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <tuple>

#include "level/board.h"
#include "level/camera_setting.h"
#include "level/load_map_data.h"
#include "level/shipped_maps.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "tools/editor_scene.h"
#include "tools/map_editor.h"
#include "tools/maze_manager.h"

namespace Content {

// ---- Board sizes ----------------------------------------------------------------------

int RowsThatFit(int xSize, float aspect) {
  const auto fit = CameraSetting::StageFit(xSize, aspect);
  if (!fit) return 0;
  const float size = fit->size;
  const float centre = fit->z;
  const float bottom = centre - size + 2 * size * kHudBottom;
  const float top = centre + size - 2 * size * kHudTop;
  const float bar = 0.05f;  // the border bars reach this far beyond the cells
  // Rows r - floor(Y/2) + 0.5: the board spans z from -Y/2 + s to Y/2 + s, s = 0.5 for odd Y.
  int best = 0;
  for (int y = 3; y <= 200; ++y) {
    const float s = (y % 2 != 0) ? 0.5f : 0.0f;
    if (-y / 2.0f + s - bar >= bottom && y / 2.0f + s + bar <= top) best = y;
  }
  return best;
}

int MaxRows(int xSize) { return std::min(RowsThatFit(xSize, 9.0f / 16.0f), RowsThatFit(xSize, 0.5f)); }

// ---- The plan ----------------------------------------------------------------------

namespace {

// Stage levels by board width: a tier starts at its first level and runs to the next.
struct Tier {
  int firstLevel;
  int width;
};
constexpr Tier kTiers[] = {{1, 7},    {16, 8},   {41, 10},  {81, 12},  {131, 14}, {191, 16}, {251, 18}, {321, 20},
                           {391, 21}, {451, 22}, {511, 23}, {571, 24}, {641, 25}, {711, 26}, {791, 27}, {881, 30}};

uint64_t StageSeed(int level) { return 0x5EED0000ull + 1000003ull * static_cast<uint64_t>(level); }
uint64_t TimeSeed(int number) { return 0x71AE0000ull + 1000003ull * static_cast<uint64_t>(number); }

// Fewest swipes the goal is chosen for: rising from 3 at level 1 to 39 at level 1000,
// a little faster at first. The targets stay within what nearly every board of the
// level's size offers (measured over the generator's boards), so the curve rises
// smoothly instead of following the luck of each maze.
int StageTarget(int level) {
  const double t = (level - 1) / double(ShippedMaps::kLastStage - 1);
  return static_cast<int>(std::lround(3 + 36 * std::pow(t, 0.8)));
}

}  // namespace

std::vector<MapPlan> StagePlan() {
  std::vector<MapPlan> out;
  const int tiers = static_cast<int>(std::size(kTiers));
  for (int level = ShippedMaps::kFirstStage; level <= ShippedMaps::kLastStage; ++level) {
    int k = 0;
    while (k + 1 < tiers && kTiers[k + 1].firstLevel <= level) ++k;
    MapPlan p;
    p.number = level;
    p.fileName = ShippedMaps::StageName(level) + ".txt";
    p.xSize = kTiers[k].width;
    // As many rows as fit the screen: the most room for a long route at every width.
    p.ySize = MaxRows(p.xSize);
    p.seed = StageSeed(level);
    p.targetSwipes = StageTarget(level);
    out.push_back(p);
  }
  // Level 1 is played with the tutorial, which walks the hint path slide by slide: a
  // small board and a short route.
  out[0].ySize = 5;
  out[0].targetSwipes = 3;
  return out;
}

std::vector<MapPlan> TimePlan() {
  // Time mode is a race against the clock: mid-size boards and middling routes that
  // lengthen a little through the set.
  constexpr int widths[] = {10, 12, 14};
  std::vector<MapPlan> out;
  for (int n = 0; n < ShippedMaps::kTimeModeCount; ++n) {
    MapPlan p;
    p.number = n;
    p.fileName = ShippedMaps::TimeModeName(n) + ".txt";
    p.xSize = widths[n % 3];
    p.ySize = MaxRows(p.xSize);
    p.seed = TimeSeed(n);
    p.targetSwipes = 8 + n / 6;
    out.push_back(p);
  }
  return out;
}

// ---- Making a map ----------------------------------------------------------------

namespace {

Rules::Board BoardOf(const MazeManager& gen) {
  Rules::Board b;
  b.xSize = gen.xSize;
  b.ySize = gen.ySize;
  b.walls.resize(gen.cells->size());
  for (size_t k = 0; k < b.walls.size(); ++k) {
    const Cell& c = (*gen.cells)[k];
    b.walls[k] = {c.north ? 1 : 0, c.west ? 1 : 0, c.south ? 1 : 0, c.east ? 1 : 0};
  }
  return b;
}

// Cells from `start` along the open sides (the route length to every cell, in cells).
std::vector<int> CellDistances(const Rules::Board& board, int start) {
  const auto& w = board.walls;
  std::vector<int> dist(w.size(), -1);
  const int xSize = board.xSize;
  const int step[4] = {xSize, 1, -xSize, -1};
  dist[start] = 0;
  std::deque<int> q{start};
  while (!q.empty()) {
    const int c = q.front();
    q.pop_front();
    for (int s = 0; s < 4; ++s)
      if (!w[c][s] && dist[c + step[s]] < 0) {
        dist[c + step[s]] = dist[c] + 1;
        q.push_back(c + step[s]);
      }
  }
  return dist;
}

struct Choice {
  int start = -1, goal = -1, swipes = 0, cells = 0;
};

// Start and goal on dead ends (a slide always stops there, so the goal is reached
// whatever the piece's speed): a few random dead ends as starts, and for each the dead
// end whose fewest swipes come nearest the target, the longer route breaking ties.
Choice ChooseEnds(const Rules::Board& board, int target) {
  const auto& w = board.walls;
  std::vector<int> deadEnds;
  for (int k = 0; k < static_cast<int>(w.size()); ++k)
    if (w[k][0] + w[k][1] + w[k][2] + w[k][3] == 3) deadEnds.push_back(k);
  constexpr int kStarts = 16;
  std::vector<int> pool = deadEnds;
  Choice best;
  auto key = [&](const Choice& c) { return std::make_tuple(std::abs(c.swipes - target), -c.cells, c.start, c.goal); };
  for (int i = 0; i < kStarts && !pool.empty(); ++i) {
    const int pick = Random::Range(0, static_cast<int>(pool.size()));
    const int start = pool[pick];
    pool.erase(pool.begin() + pick);
    const std::vector<int> swipes = Rules::RestDistances(board, start);
    const std::vector<int> cells = CellDistances(board, start);
    for (int g : deadEnds) {
      if (g == start || swipes[g] < 0) continue;
      const Choice c{start, g, swipes[g], cells[g] + 1};
      if (best.start < 0 || key(c) < key(best)) best = c;
    }
  }
  return best;
}

}  // namespace

std::optional<MadeMap> MakeMap(const MapPlan& plan, const std::string& stagingDir, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<MadeMap> {
    if (error) *error = plan.fileName + ": " + why;
    return std::nullopt;
  };
  // Frames of a quarter second, one physics step each: the sweep (1.5 s) and the
  // save's wait (1 s) take a few frames.
  auto owned = std::make_unique<HeadlessBackend>(Vec2{540, 960}, 0.25);
  HeadlessBackend* backend = owned.get();
  Engine engine(std::move(owned));
  engine.fixedDeltaTime = 0.25f;
  Files::SetPlatform(RuntimePlatform::Desktop);
  Files::SetApplicationDataPath(stagingDir);
  EditorScene::Register(engine);
  engine.LoadSceneNow(EditorScene::kName);
  engine.Step();
  MazeDraw* draw = MazeDraw::instance;
  Camera* camera = Camera::main();
  if (draw == nullptr || camera == nullptr) return fail("the editor scene has no controller or camera");

  draw->AskSize(plan.xSize, plan.ySize);
  Random::InitState(plan.seed);
  draw->Create();
  auto* gen = camera->gameObject()->GetComponent<MazeManager>();
  if (gen == nullptr || !gen->floorHolder) return fail("no maze was made");
  const Choice ends = ChooseEnds(BoardOf(*gen), plan.targetSwipes);
  if (ends.start < 0) return fail("no pair of dead ends");
  if (draw->_xSize != plan.xSize || draw->_ySize != plan.ySize) return fail("the size controls did not take the size");

  engine.Step();  // the click handler hangs the spawner on the tiles' parent
  GameObject* holder = gen->floorHolder.get();
  auto* spawner = holder->GetComponent<SpawnPlayer>();
  if (spawner == nullptr) return fail("the piece spawner was not attached");
  spawner->spawnInCell = ends.start;
  engine.Step();  // the piece comes in on the start tile
  auto* piece = FindObjectOfType<PlayerSlide>();
  if (piece == nullptr) return fail("the route piece did not come in");
  piece->_speed = 1.0f;
  if (!engine.RunUntil([&] { return piece->_pointCount >= 1 && piece->currentFloor; }, 20))
    return fail("the piece did not settle on its start tile");

  // Click the goal tile, as the author does.
  const Vec3 goalAt = holder->GetChild(ends.goal)->transform().position();
  const Vec2 click = camera->WorldToScreenPoint(goalAt);
  if (EventSystem::IsScreenPointOverUI(click)) return fail("the goal tile lies under the controls");
  backend->Click(engine.frameCount + 1, click);
  if (!engine.RunUntil([&] { return piece->lastTarget == ends.goal; }, 10)) return fail("the goal click was not taken");
  // The piece moves at most one tile per frame; its frames are run back to back here
  // (nothing else in the scene changes while it travels).
  for (int guard = 0; piece->currentPoint < static_cast<int>(piece->path.size()); ++guard) {
    if (guard > 4 * plan.xSize * plan.ySize) return fail("the route piece did not reach the goal");
    piece->Update();
  }
  engine.Step();

  draw->SetMapNumberText(std::to_string(plan.number));
  draw->SaveMap();
  if (!engine.RunUntil([&] { return !draw->saving(); }, 100) || draw->lastSavedFile().empty())
    return fail("the editor did not save: " + draw->shownText());

  const std::string path = LoadMapData::pathForDocumentsFile(draw->lastSavedFile());
  auto text = Files::ReadAll(path);
  if (!text) return fail("cannot read back " + path);
  std::error_code ec;
  std::filesystem::remove(path, ec);
  MadeMap made;
  made.text = std::move(*text);
  made.start = ends.start;
  made.goal = ends.goal;
  made.swipes = ends.swipes;
  made.routeCells = ends.cells;
  return made;
}

// ---- The stage table ----------------------------------------------------------------

bool ClassicReward(int level) { return level % 20 == 0; }
bool DarkReward(int level) { return level % 25 == 0; }

std::string GameTableJson() {
  // A reward row names one of eight fish, in turn, and its size grows with the level.
  auto rows = [](bool (*reward)(int), int firstFish) {
    std::string out;
    int fishCount = 0;
    for (int level = ShippedMaps::kFirstStage; level <= ShippedMaps::kLastStage; ++level) {
      const bool r = reward(level);
      int fish = 0;
      char size[16] = "0";
      if (r) {
        fish = (firstFish + fishCount++) % 8 + 1;
        std::snprintf(size, sizeof size, "%.1f", 0.5 + 1.5 * level / ShippedMaps::kLastStage);
      }
      out += std::string(level > 1 ? ",\n    " : "\n    ") + "{\"Stage\": " + std::to_string(level) +
             ", \"FishID\": " + std::to_string(fish) + ", \"FishSize\": " + size +
             ", \"Reward\": " + (r ? "true" : "false") + "}";
    }
    return out;
  };
  return "{\n  \"TableStageArray\": [" + rows(ClassicReward, 0) + "\n  ],\n  \"TableDarkStageArray\": [" +
         rows(DarkReward, 4) + "\n  ]\n}\n";
}

bool WriteGameTable(const std::string& outDir, std::string* error) {
  if (Files::WriteAllText(Files::Combine(outDir, "GameTable.json"), GameTableJson())) return true;
  if (error) *error = "cannot write GameTable.json";
  return false;
}

bool GenerateAll(const std::string& outDir, const std::function<bool(const MapPlan&)>& only,
                 const std::function<void(const MapPlan&, const MadeMap&)>& progress, std::string* error,
                 const std::string& stagingName, bool writeTable) {
  const std::string mapDir = Files::Combine(outDir, std::string(ShippedMaps::kFolder));
  if (!Files::CreateDirectories(mapDir)) {
    if (error) *error = "cannot make " + mapDir;
    return false;
  }
  const std::string staging = Files::Combine(outDir, stagingName);
  std::vector<MapPlan> plans = StagePlan();
  for (const MapPlan& p : TimePlan()) plans.push_back(p);
  bool ok = true;
  for (const MapPlan& p : plans) {
    if (only && !only(p)) continue;
    auto made = MakeMap(p, staging, error);
    if (!made) {
      ok = false;
      break;
    }
    if (!Files::WriteAllText(Files::Combine(mapDir, p.fileName), made->text)) {
      if (error) *error = "cannot write " + p.fileName;
      ok = false;
      break;
    }
    if (progress) progress(p, *made);
  }
  std::error_code ec;
  std::filesystem::remove_all(staging, ec);
  if (ok && writeTable) ok = WriteGameTable(outDir, error);
  return ok;
}

}  // namespace Content
