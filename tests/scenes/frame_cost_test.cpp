// What a frame costs must not show: the scenes drawn with the board kept in a texture
// look exactly as drawn in full, frame by frame through the load animation and a slide;
// each wall is drawn once yet the board looks as when every cell drew its own; still
// screens (the pause panel, the home screen at rest) are not painted again and let a
// window's loop sleep; and a headless run makes no sound clip.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <utility>

#include "level/load_maze.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/sdl/offscreen.h"
#include "platform/ui/frame.h"
#include "scenes/play_views.h"
#include "testing/scene_fixture.h"

namespace {

// Pixels that differ between two frames of the same size; the first one in `where`.
int DifferingPixels(const SDL_Surface* a, const SDL_Surface* b, std::pair<int, int>& where) {
  if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h) return -1;
  int n = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const uint32_t*>(a->pixels) + static_cast<size_t>(y) * (a->pitch / 4);
    const auto* rb = static_cast<const uint32_t*>(b->pixels) + static_cast<size_t>(y) * (b->pitch / 4);
    if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) == 0) continue;
    for (int x = 0; x < a->w; ++x)
      if (ra[x] != rb[x] && n++ == 0) where = {x, y};
  }
  return n;
}

class FrameCost : public PlayingSceneTest {
 protected:
  // The shipped map of that name, for the scratch resource folder.
  void CopyShippedMap(const std::string& name) {
    auto text = Files::ReadAll(oldRoot_ + "/MazeData/" + name + ".txt");
    ASSERT_TRUE(text) << name << " is not shipped";
    WriteBytes(dir / ("res/MazeData/" + name + ".txt"), *text);
  }

  // Renders the scene as it stands with the board cached and drawn in full, and
  // expects the same pixels.
  void ExpectSamePicture(const std::string& moment) {
    cached.RenderFrame();
    full.RenderFrame();
    std::pair<int, int> at{-1, -1};
    EXPECT_EQ(DifferingPixels(cached.surface(), full.surface(), at), 0)
        << moment << ": first at (" << at.first << ", " << at.second << ")";
  }

  // Both pictures every few frames until `until` holds.
  void CompareWhile(const std::function<bool()>& until, const std::string& what, int every = 3) {
    for (int frame = 0; frame < 600 && !until(); ++frame) {
      engine->Step();
      if (frame % every == 0) ExpectSamePicture(what + ", frame " + std::to_string(frame));
    }
    ASSERT_TRUE(until()) << what;
    ExpectSamePicture(what + ", at the end");
  }

  // Frames painted over `frames` frames by a painter that skips a frame equal to the
  // one it painted last (as the window does).
  int PaintsOver(int frames) {
    const long long before = cached.painter().framesPainted();
    DrawList list;
    for (int i = 0; i < frames; ++i) {
      engine->Step();
      BuildFrame(list, {540, 960});
      cached.painter().PaintIfChanged(list);
    }
    return static_cast<int>(cached.painter().framesPainted() - before);
  }

  void SetUp() override {
    ASSERT_TRUE(cached.ok()) << cached.error();
    ASSERT_TRUE(full.ok()) << full.error();
    full.painter().SetBaseCache(false);
    ASSERT_TRUE(cached.painter().baseCacheActive()) << "software renderers have render targets";
    ASSERT_FALSE(full.painter().baseCacheActive());
  }

  OffscreenRenderer cached{540, 960};
  OffscreenRenderer full{540, 960};
};

TEST_F(FrameCost, StageSceneLooksTheSameWithTheBoardCachedInBothModes) {
  CopyShippedMap("Maze_1000");
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "classic" : "dark");
    Time::SetTimeScale(1);  // the last round ended paused
    OpenStage(1000, mode);
    const long long basesBefore = cached.painter().basesDrawn();
    CompareWhile([this] { return StagePlaying(); }, "loading");
    // The board jumped in: its texture was drawn when it landed, and is kept since.
    EXPECT_GT(cached.painter().basesDrawn(), basesBefore);
    const long long kept = cached.painter().basesDrawn();
    Swipe(piece()->transform().position().z < 0 ? 0 : 2);
    CompareWhile([this] { return PieceResting(); }, "sliding", 2);
    EXPECT_EQ(cached.painter().basesDrawn(), kept) << "the board did not change while the piece slid";
    // The pause panel over it: once it has popped in, nothing is painted.
    Tap("Canvas/LayerMain/Bn_ShowExit");
    engine->RunFrames(60);
    ExpectSamePicture("paused");
    PaintsOver(1);
    EXPECT_EQ(PaintsOver(60), 0) << "the pause panel is still";
  }
}

TEST_F(FrameCost, TimeSceneLooksTheSameWithTheBoardCached) {
  CopyShippedMap("MazeTimeMode_0");
  OpenTime(0);
  CompareWhile([this] { return TimePlaying(); }, "loading");
  Swipe(1);
  CompareWhile([this] { return PieceResting(); }, "sliding", 2);
}

TEST_F(FrameCost, HomeScreenLooksTheSameAndAtRestIsNotPaintedAgain) {
  ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
  CompareWhile([this] { return engine->frameCount > 60; }, "opening", 20);
  PaintsOver(1);
  EXPECT_EQ(PaintsOver(30), 0) << "the home screen at rest is still";
  // The classic list, its current level pulsing: painted every frame, looking the same.
  Tap("Canvas/LayerHomeMain/Modes/Bn_ClassicMode");
  CompareWhile([this, end = engine->frameCount + 40] { return engine->frameCount > end; }, "classic list", 10);
  EXPECT_GT(PaintsOver(10), 5) << "the pulse moves";
}

// The board view keeps its mesh from frame to frame: whatever changes what it shows must
// lay it out again, so that the kept mesh is always the one a fresh layout gives.
TEST_F(FrameCost, TheKeptBoardMeshFollowsEveryChangeOfWhatItShows) {
  CopyShippedMap("Maze_1000");
  Vec2 screen{540, 960};
  const SceneKit::BoardView* view = nullptr;
  // `shown`: the board is in view (it leaves it for a moment while it loads).
  auto expectFresh = [&](const std::string& moment, bool shown = true) {
    WorldView wv;
    ASSERT_TRUE(CurrentWorldView(screen, wv)) << moment;
    DrawList kept, fresh;
    kept.Reset(screen, SceneKit::Palette::Backdrop);
    fresh.Reset(screen, SceneKit::Palette::Backdrop);
    view->Draw(kept, wv);
    view->DrawFresh(fresh, wv);
    if (shown) EXPECT_GT(fresh.triangleCount(), 0u) << moment;
    EXPECT_TRUE(kept == fresh) << moment << ": the kept mesh is stale";
  };
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "classic" : "dark");
    Time::SetTimeScale(1);
    screen = {540, 960};
    backend().SetScreenSize(screen);
    OpenStage(1000, mode);
    view = FindObjectByName("LoadMaze")->GetComponent<SceneKit::BoardView>();
    ASSERT_NE(view, nullptr);
    // The load animation: the rows leave the view and land.
    for (int frame = 0; frame < 600 && !StagePlaying(); ++frame) {
      engine->Step();
      if (board() != nullptr && !board()->_floors.empty())
        expectFresh("loading, frame " + std::to_string(frame), false);
    }
    ASSERT_TRUE(StagePlaying());
    expectFresh("playing");
    // A still board is laid out once and then kept.
    const long long settled = view->layouts();
    DrawList list;
    for (int i = 0; i < 20; ++i) {
      engine->Step();
      BuildFrame(list, screen);
    }
    EXPECT_EQ(view->layouts(), settled) << "nothing changed, yet the mesh was laid out again";

    // Each change below must show in the very next frame.
    struct Change {
      const char* what;
      std::function<void()> make;
    };
    auto* editable = const_cast<SceneKit::BoardView*>(view);
    MazePopup* cell = board()->_floors[static_cast<size_t>(board()->xFloorSize + 1)].get();
    const Change changes[] = {
        {"the window resized",
         [&] {
           screen = {720, 1000}, backend().SetScreenSize(screen);
         }},
        {"the camera refitted", [&] { Camera::main()->orthographicSize *= 1.25f; }},
        {"the floor colour",
         [&] {
           editable->floorColor = Color{0.2f, 0.6f, 0.3f, 1};
         }},
        {"the wall colour",
         [&] {
           editable->wallColor = Color{0.9f, 0.1f, 0.1f, 1};
         }},
        {"the wall thickness", [&] { editable->wallThickness = 0.2f; }},
        {"a cell rewalled", [&] { cell->_wall[0] = cell->_wall[0] == 1 ? 0 : 1; }},
        {"a cell hidden", [&] { cell->gameObject()->SetActive(false); }},
        {"a row moved", [&] { board()->subFloorGroupsForm[3]->transform().localPosition.z += 0.5f; }},
        {"a row hidden", [&] { board()->subFloorGroupsForm[4]->SetActive(false); }},
    };
    for (const Change& c : changes) {
      const long long before = view->layouts();
      c.make();
      BuildFrame(list, screen);
      EXPECT_EQ(view->layouts(), before + 1) << c.what;
      expectFresh(c.what);
    }
  }
}

TEST_F(FrameCost, EveryWallIsDrawnOnceAndTheBoardLooksAsWhenEveryCellDrewItsOwn) {
  CopyShippedMap("Maze_1000");
  OpenStage(1000);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }));
  const auto* view = FindObjectByName("LoadMaze")->GetComponent<SceneKit::BoardView>();
  ASSERT_NE(view, nullptr);
  WorldView wv;
  ASSERT_TRUE(CurrentWorldView({540, 960}, wv));

  DrawList mine;
  mine.Reset({540, 960}, SceneKit::Palette::Backdrop);
  view->Draw(mine, wv);

  // Every cell's tile, then every wall flag of every cell, as each cell would draw them.
  DrawList everyFlag;
  everyFlag.Reset({540, 960}, SceneKit::Palette::Backdrop);
  everyFlag.BeginMesh(nullptr);
  auto quad = [&](float x0, float z0, float x1, float z1, Color c) {
    const Vec2 a = wv.ToPixels(x0, z0), d = wv.ToPixels(x1, z1);
    const int i = everyFlag.AddVertex(a, ToRGBA8(c));
    everyFlag.AddVertex({d.x, a.y}, ToRGBA8(c));
    everyFlag.AddVertex(d, ToRGBA8(c));
    everyFlag.AddVertex({a.x, d.y}, ToRGBA8(c));
    everyFlag.AddTriangle(i, i + 1, i + 2);
    everyFlag.AddTriangle(i, i + 2, i + 3);
  };
  const float h = 0.5f, t = view->wallThickness * 0.5f;
  std::set<std::pair<int, int>> walls;  // wall centres in half cells
  int tiles = 0;
  for (const auto& cell : board()->_floors) {
    const Vec3 p = cell->transform().position();
    quad(p.x - h - 0.01f, p.z - h - 0.01f, p.x + h + 0.01f, p.z + h + 0.01f, view->floorColor);
    ++tiles;
  }
  for (const auto& cell : board()->_floors) {
    const Vec3 p = cell->transform().position();
    const int cx = static_cast<int>(std::lround(2 * p.x)), cz = static_cast<int>(std::lround(2 * p.z));
    const auto& w = cell->_wall;
    if (w[0] == 1)
      quad(p.x - h - t, p.z + h - t, p.x + h + t, p.z + h + t, view->wallColor), walls.insert({cx, cz + 1});
    if (w[1] == 1)
      quad(p.x + h - t, p.z - h - t, p.x + h + t, p.z + h + t, view->wallColor), walls.insert({cx + 1, cz});
    if (w[2] == 1)
      quad(p.x - h - t, p.z - h - t, p.x + h + t, p.z - h + t, view->wallColor), walls.insert({cx, cz - 1});
    if (w[3] == 1)
      quad(p.x - h - t, p.z - h - t, p.x - h + t, p.z + h + t, view->wallColor), walls.insert({cx - 1, cz});
  }
  everyFlag.EndMesh();

  const size_t quads = mine.indices.size() / 6;
  EXPECT_EQ(quads, static_cast<size_t>(tiles) + walls.size()) << "a tile per cell and each wall once";
  EXPECT_GT(everyFlag.indices.size() / 6, quads + 1000) << "level 1000 has over a thousand inside walls";

  full.Paint(mine);
  cached.painter().SetBaseCache(false);
  cached.Paint(everyFlag);
  std::pair<int, int> at{-1, -1};
  EXPECT_EQ(DifferingPixels(full.surface(), cached.surface(), at), 0)
      << "first at (" << at.first << ", " << at.second << ")";
}

TEST_F(FrameCost, AHeadlessRunMakesNoSoundClip) {
  // The whole start sequence and a slide play "ready" and "move"; with no audio device
  // nothing asks for their samples.
  CopyShippedMap("Maze_1000");
  OpenStage(1000);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }));
  Swipe(piece()->transform().position().z < 0 ? 0 : 2);
  ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
  for (const std::string& name : AudioClip::BuiltInNames()) EXPECT_FALSE(AudioClip::Named(name)->made()) << name;
}

}  // namespace

// A still screen lets a window sleep between frames; a moving one does not.
TEST_F(FrameCost, StillScreensLetTheLoopSleepAndMovingOnesDoNot) {
  const double inf = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(engine->LoadSceneNow("HomeScene"));
  engine->RunFrames(200);
  EXPECT_EQ(engine->IdleFor(), inf) << "the home screen at rest";
  Tap("Canvas/LayerHomeMain/Modes/Bn_ClassicMode");
  engine->RunFrames(40);
  EXPECT_EQ(engine->IdleFor(), 0) << "the classic list: its current level pulses";

  CopyShippedMap("Maze_1000");
  OpenStage(1000);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }));
  engine->RunFrames(2);
  EXPECT_EQ(engine->IdleFor(), 0) << "in play: the clock runs";
  Tap("Canvas/LayerMain/Bn_ShowExit");
  engine->RunFrames(120);
  EXPECT_EQ(engine->IdleFor(), inf) << "the pause panel, popped in";
}
