/*
 * Loads boards from map texts in headless scenes and follows them from the parsed text to the
 * hand-over. A load builds cells, row groups, border bars and the hint line at once, lifts the
 * rows, and after waits in game time tells the stage or the time controller, depending on the
 * mode. Other cases cover refused maps, repeated loads, objects destroyed midway, camera fitting
 * and maps read from resources. The engine and LoadMaze::instance are global, so a test that needs
 * several boards makes each in its own scope and lets it end before the next.
 */
#include "level/load_maze.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "level/camera_setting.h"
#include "level/load_map_data.h"
#include "platform/files.h"
#include "platform/log.h"
#include "testing/board_fixture.h"

namespace {

// Owned strings, so the faulty texts further down can be joined with +.
const std::string S = std::string(MapText::kSectionSep);
const std::string R = std::string(MapText::kRecordSep);

// One corridor snaking from the bottom left cell over the whole board.
Grid Serpentine(int X, int Y) {
  Grid g(X, Y);
  std::vector<int> route;
  // Even rows run to the right and odd rows to the left, so that consecutive ids are always
  // neighbours, as Open requires. For X = 7 the route is 0 to 6, then 13 back to 7, then 14
  // onwards.
  for (int r = 0; r < Y; ++r)
    for (int i = 0; i < X; ++i) route.push_back(g.Id(r % 2 == 0 ? i : X - 1 - i, r));
  g.Route(route);
  return g;
}

// A suite name of its own, because GoogleTest does not let TEST and TEST_F share one. These tests
// get a single ready scene; the TEST(Board, ...) cases make one per case.
struct BoardTest : BoardScene {};

TEST_F(BoardTest, BuildsOneCellPerRecordInRowGroupsAtItsMapPosition) {
  const Grid g = Serpentine(7, 4);
  Build(g.Text({0, 1, 2}));
  // A failed ASSERT inside Build leaves only Build, so this check is what stops the test before it
  // indexes an incomplete board.
  ASSERT_EQ(board->_floors.size(), 28u);
  EXPECT_EQ(board->xFloorSize, 7);
  EXPECT_EQ(board->yFloorSize, 4);
  ASSERT_EQ(rows->childCount(), 4);
  for (int r = 0; r < 4; ++r) {
    GameObject* group = rows->GetChild(r);
    EXPECT_EQ(group->name, "SubGroup_" + std::to_string(r));
    EXPECT_EQ(board->subFloorGroupsForm[r].get(), group);
    EXPECT_EQ(group->transform().localPosition, (Vec3{0, 0, 0}));
  }
  // Ids run row by row, so id / 7 is the row group. On this 7 x 4 board cell 0 lies at x = 0 - 3 +
  // 0.5 = -2.5 and z = 0 - 2 + 0.5 = -1.5; the y of Centre is the world's z.
  for (int id = 0; id < 28; ++id) {
    MazePopup* cell = board->_floors[id].get();
    ASSERT_NE(cell, nullptr) << id;
    EXPECT_EQ(cell->gameObject()->name, "Floor_" + std::to_string(id));
    EXPECT_EQ(cell->gameObject()->parent(), board->subFloorGroupsForm[id / 7].get()) << id;
    EXPECT_TRUE(cell->gameObject()->activeSelf());
    const Vec2 c = g.Centre(id);
    EXPECT_EQ(CellPosition(id), (Vec3{c.x, 0, c.y})) << id;
    for (int s = 0; s < 4; ++s) EXPECT_EQ(cell->_wallObj[s]->activeSelf(), g.walls[id][s] == 1) << id << "/" << s;
  }
  // The template stays as it was and is not part of the board.
  EXPECT_FALSE(floorTemplate->activeSelf());
  EXPECT_EQ(FindObjectByName("Floor_0"), board->_floors[0]->gameObject());
}

// Cell 0 gets special care because it starts the load routine while the board is still being
// built. Its place in the text decides how many other cells exist by then, and the result must not
// depend on that.
TEST(Board, RecordsInAnyOrderBuildTheSameBoardEvenWithCellZeroFirstOrLast) {
  const Grid g = Serpentine(8, 3);
  MapText::MazeMap m = g.Map({0, 1});
  // The fixed seed repeats the same order on every run.
  std::mt19937 rng(7);
  std::shuffle(m.cells.begin(), m.cells.end(), rng);
  for (bool zeroLast : {true, false}) {
    SCOPED_TRACE(zeroLast ? "cell 0 last" : "cell 0 first");
    auto zero = std::find_if(m.cells.begin(), m.cells.end(), [](const auto& c) { return c.id == 0; });
    // Each rotation moves cell 0 alone and keeps the other 23 records in their shuffled order, so
    // the two rounds differ in nothing else.
    std::rotate(m.cells.begin(), zero, zero + 1);  // cell 0 to the front
    if (zeroLast) std::rotate(m.cells.begin(), m.cells.begin() + 1, m.cells.end());
    BoardWorld scene;
    scene.Build(MapText::Write(m));
    for (int id = 0; id < 24; ++id) {
      const Vec2 c = g.Centre(id);
      EXPECT_EQ(scene.CellPosition(id), (Vec3{c.x, 0, c.y})) << id;
      EXPECT_EQ(scene.board->_floors[id]->_wall, g.walls[id]) << id;
    }
    EXPECT_EQ(scene.stage->readyAt.size(), 1u);
  }
}

// Two heights are needed because the second wait is 1/Y seconds: a single one could not tell it
// from a constant.
TEST(Board, LoadAnimationLiftsTheRowsAndHandsOverAfterItsDelay) {
  for (int Y : {3, 10}) {
    SCOPED_TRACE("Y = " + std::to_string(Y));
    BoardWorld scene;
    const double t0 = scene.engine.time;
    ASSERT_TRUE(scene.board->LoadMapText(Serpentine(7, Y).Text({0, 1}), 0)) << scene.board->loadError;
    // Cell 0 started the routine while the board was being built: the rows are up.
    for (auto& group : scene.board->subFloorGroupsForm) EXPECT_EQ(group->transform().localPosition, (Vec3{0, 0, 60}));
    // The rows drop back after 0.23 s and the hand-over follows 1/Y s later: about 0.563 s in all
    // for 3 rows, 0.33 s for 10.
    const double due = t0 + 0.23 + 1.0 / Y;
    bool rowsBack = false;
    // The frame limit turns a hand-over that never comes into a failed assertion instead of an
    // endless loop.
    while (scene.stage->readyAt.empty() && scene.engine.frameCount < 200) {
      scene.engine.Step();
      const bool back = scene.board->subFloorGroupsForm[0]->transform().localPosition == Vec3{0, 0, 0};
      // True just on the frame where the rows come down, so the time window is checked at that
      // moment and not on the frames after it.
      if (back && !rowsBack) {
        EXPECT_GE(scene.engine.time, t0 + 0.23 - 1e-6);
        EXPECT_LT(scene.engine.time, t0 + 0.23 + 1.0 / 60 + 1e-6);
      }
      rowsBack = back;
      if (scene.stage->readyAt.empty()) {
        EXPECT_FALSE(scene.board->IsLoadFinish);
      }
    }
    ASSERT_EQ(scene.stage->readyAt.size(), 1u);
    EXPECT_GE(scene.stage->readyAt[0], due - 1e-6);
    // Two waits follow one another and each can end up to a frame late, hence two frames of slack.
    EXPECT_LT(scene.stage->readyAt[0], due + 2.0 / 60 + 1e-6);  // frame granularity
    EXPECT_TRUE(scene.board->IsLoadFinish);
    EXPECT_TRUE(scene.time->readyAt.empty());
    scene.engine.RunFrames(60);
    EXPECT_EQ(scene.stage->readyAt.size(), 1u) << "the controller is told once";
  }
}

TEST_F(BoardTest, TheLoadRoutineStandsStillWhileTheGameIsPaused) {
  ASSERT_TRUE(board->LoadMapText(Serpentine(7, 3).Text({0, 1}), 0));
  engine.timeScale = 0;
  // As many frames as RunUntilLoaded allows a running game, so a routine that waited in real time
  // would have finished here.
  engine.RunFrames(120);
  EXPECT_FALSE(board->IsLoadFinish);
  engine.timeScale = 1;
  EXPECT_TRUE(RunUntilLoaded());
}

TEST_F(BoardTest, TimeModeTellsTheTimeController) {
  Build(Serpentine(7, 3).Text({0, 1}), 1);
  EXPECT_EQ(board->gameModeType, 1);
  EXPECT_EQ(time->readyAt.size(), 1u);
  EXPECT_TRUE(stage->readyAt.empty());
  // The piece receives the hint line in time mode too, although the stage controller is not told
  // that the map is ready.
  EXPECT_EQ(piece->hintLine.get(), hintLine);
}

TEST_F(BoardTest, LaysOutTheHintLineHandsItOverAndHidesIt) {
  int fadersAttached = 0;
  // Has to be set before LoadMapText, which calls it during the load.
  board->attachHintFader = [&](GameObject& o) {
    EXPECT_EQ(&o, hintObject);
    ++fadersAttached;
  };
  const Grid g = Serpentine(7, 3);
  ASSERT_TRUE(board->LoadMapText(g.Text({2, 1, 0, 7}), 0));
  // The object stands on the first hint cell and the line's points are relative to it. Cell 2 is
  // at (-0.5, -0.5) and cell 7 at (-2.5, 0.5), so the last point is (-2, 0, 1).
  const Vec2 origin = g.Centre(2);
  EXPECT_EQ(hintObject->transform().position(), (Vec3{origin.x, 0.5f, origin.y}));
  ASSERT_EQ(hintLine->positionCount(), 4);
  EXPECT_EQ(hintLine->GetPosition(0), (Vec3{0, 0, 0}));
  EXPECT_EQ(hintLine->GetPosition(3), (Vec3{g.Centre(7).x - origin.x, 0, g.Centre(7).y - origin.y}));
  EXPECT_FALSE(hintObject->activeSelf());
  EXPECT_EQ(fadersAttached, 1);
  EXPECT_EQ(piece->hintLine.get(), hintLine);
  EXPECT_EQ(stage->hintLine.get(), hintLine);

  ASSERT_TRUE(RunUntilLoaded());
  // The route's first and last cells become start and goal, and play begins on the start.
  EXPECT_EQ(board->beginFloor, 2);
  EXPECT_EQ(board->finishFloor, 7);
  EXPECT_EQ(board->currentFloor, 2);
  EXPECT_EQ(board->currentFloorPopup.get(), board->_floors[2].get());
}

TEST(Board, StartAndGoalComeFromTheHintEndsByExactPosition) {
  const Grid g = Serpentine(7, 3);
  struct Case {
    const char* what;
    std::vector<Vec2> hint;
    Vec2 origin;
    int begin, finish;
    bool warned;
  };
  // Each end is the origin plus a hint point. With the origin at (1, 1), the first point (1.5,
  // -1.5) gives (2.5, -0.5), the centre of cell 5. These coordinates are whole halves, which
  // floats hold exactly, so matching by equality works.
  const Vec2 c0 = g.Centre(0), c20 = g.Centre(20), c5 = g.Centre(5);
  const Case cases[] = {
      {"origin on the start", {{0, 0}, c20 - c0}, c0, 0, 20, false},
      {"origin elsewhere", {c5 - Vec2{1, 1}, c20 - Vec2{1, 1}}, {1, 1}, 5, 20, false},
      {"one point: start is goal", {{0, 0}}, c5, 5, 5, false},
      {"goal a hair off every cell", {{0, 0}, c20 - c5 + Vec2{0.001f, 0}}, c5, 5, 0, true},
      {"start off the board", {{40, 40}, c20 - c5}, c5, 0, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapText::MazeMap m = g.Map({0});
    m.hint = c.hint;
    m.hintOrigin = c.origin;
    BoardWorld scene;
    LogCapture log;
    scene.Build(MapText::Write(m));
    // An end that matches no cell leaves its index at 0 and logs one warning, but the board still
    // loads and hands over.
    EXPECT_EQ(scene.board->beginFloor, c.begin);
    EXPECT_EQ(scene.board->finishFloor, c.finish);
    EXPECT_EQ(scene.board->currentFloor, c.begin);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warned ? 1 : 0);
    EXPECT_EQ(scene.stage->readyAt.size(), 1u);
  }
}

// The four border bars frame the rectangle x in cx -+ X/2 and z in -+Y/2 (+ 0.5 when Y
// is odd), hang on the top, bottom and third-from-top rows, and ride with them.
TEST(Board, BorderBarsFrameOddAndEvenBoards) {
  // Halving the width in integers shifts odd boards by half a cell: 7 columns run from -2.5 to 3.5
  // around 0.5, while 8 run from -3.5 to 3.5 around 0. The offset s below does the same for rows.
  struct Case {
    int X, Y;
    float cx;
  };
  for (const Case& c : {Case{7, 3, 0.5f}, Case{7, 4, 0.5f}, Case{8, 3, 0}, Case{8, 6, 0}, Case{21, 9, 0.5f}}) {
    SCOPED_TRACE(std::to_string(c.X) + " x " + std::to_string(c.Y));
    BoardWorld scene;
    ASSERT_TRUE(scene.board->LoadMapText(Serpentine(c.X, c.Y).Text({0, 1}), 0));
    const float X = static_cast<float>(c.X), Y = static_cast<float>(c.Y);
    const float s = c.Y % 2 == 1 ? 0.5f : 0.0f;
    struct Bar {
      const char* name;
      Vec3 position, scale;
      int row;
    };
    // For 7 x 3 the upper bar is at z = 2, the lower at z = -1 and the side bars at x = 4 and x =
    // -3. The side bars hang on row Y - 3, which is row 0 here, so a board needs at least three
    // rows.
    const Bar bars[] = {
        {"MazeOutLine_U", {c.cx, 0.1f, Y / 2 + s}, {X + 0.1f, 0.1f, 0.1f}, c.Y - 1},
        {"MazeOutLine_R", {c.cx + X / 2, 0.1f, s}, {0.1f, 0.1f, Y + 0.1f}, c.Y - 3},
        {"MazeOutLine_D", {c.cx, 0.1f, -Y / 2 + s}, {X + 0.1f, 0.1f, 0.1f}, 0},
        {"MazeOutLine_L", {c.cx - X / 2, 0.1f, s}, {0.1f, 0.1f, Y + 0.1f}, c.Y - 3},
    };
    for (const Bar& b : bars) {
      GameObject* bar = scene.board->subFloorGroupsForm[b.row]->FindChild(b.name);
      ASSERT_NE(bar, nullptr) << b.name;
      EXPECT_TRUE(bar->activeInHierarchy());
      EXPECT_EQ(bar->transform().lossyScale(), b.scale) << b.name;
      // While the rows are lifted the bar is 60 units up with them.
      EXPECT_EQ(bar->transform().position(), b.position + Vec3(0, 0, 60)) << b.name;
      EXPECT_EQ(bar->transform().localPosition, b.position) << b.name;
    }
    ASSERT_TRUE(scene.RunUntilLoaded());
    // The cells fill the frame exactly: the outer cells' edges lie on the bars.
    const Vec3 first = scene.CellPosition(0), last = scene.CellPosition(c.X * c.Y - 1);
    // Compared exactly: on the 7 wide board the first cell's edge is -2.5 - 0.5 = -3, and the
    // frame's is 0.5 - 3.5 = -3.
    EXPECT_EQ(first.x - 0.5f, c.cx - X / 2);
    EXPECT_EQ(last.x + 0.5f, c.cx + X / 2);
    EXPECT_EQ(first.z - 0.5f, -Y / 2 + s);
    EXPECT_EQ(last.z + 0.5f, Y / 2 + s);
    EXPECT_EQ(scene.CountNamed("MazeOutLine_"), 4);
  }
}

// Malformed maps build nothing, hand over to nobody, and say what is wrong.
TEST(Board, AMalformedMapBuildsNothingAndNamesItsFault) {
  const std::string ok = Serpentine(7, 3).Text({0, 1});
  const auto parts = MapText::Split(ok, MapText::kSectionSep);
  const std::string head = std::string(parts[0]) + S + std::string(parts[1]) + S;
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Messages count sections from 0 but records from 1. The last case adds a second cell 20 after
  // the 21 records of a 7 x 3 map, so it is record 22 and clashes with record 21.
  const Case cases[] = {
      {"two sections", std::string(parts[0]) + S + std::string(parts[1]),
       "map text: section 2: missing (the text has 2 of the 4 sections)"},
      {"width 9", "9_3" + ok.substr(3), "map text: section 0, field X: no camera setting for a board width of 9"},
      {"origin z with a comma", head + std::string(parts[2]) + S + "-2.5_0,5",
       "map text: section 3, field z: \"0,5\" is not a number"},
      {"no hint", head + S + std::string(parts[3]),
       "map text: section 2: no hint points, so the map has no start or goal cell"},
      {"cell 20 twice",
       "7_3" + S + std::string(parts[1]) + "20_1_1_1_1_3.5_1.5" + R + S + std::string(parts[2]) + S +
           std::string(parts[3]),
       "map text: section 1, record 22, field id: cell 20 is given twice (first in record 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardWorld scene;
    LogCapture log;
    EXPECT_FALSE(scene.board->LoadMapText(c.text, 0));
    EXPECT_EQ(scene.board->loadError, c.error);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.error, LogLevel::Error));
    // Longer than a good board of three rows takes, so a routine started by mistake would have
    // handed over by now.
    scene.engine.RunFrames(60);
    EXPECT_FALSE(scene.board->IsLoadFinish);
    EXPECT_TRUE(scene.stage->readyAt.empty());
    EXPECT_EQ(scene.CountNamed("Floor_"), 0);
    EXPECT_EQ(scene.CountNamed("SubGroup_"), 0);
    EXPECT_EQ(scene.CountNamed("MazeOutLine_"), 0);
    EXPECT_TRUE(scene.board->_floors.empty());
    EXPECT_EQ(scene.hintLine->positionCount(), 0);
    // A successful load hides this object. Finding it active and without points shows that the
    // fault was found before the hint line was touched.
    EXPECT_TRUE(scene.hintObject->activeSelf());
    // Slides and cell lookups on the unbuilt board are ignored.
    scene.board->FindPathDir(1);
    EXPECT_EQ(scene.piece->slides, 0);
    EXPECT_EQ(scene.board->FindCurrentFloorObj(), nullptr);
  }
}

TEST_F(BoardTest, ASceneMissingItsTemplatesIsReportedNotCrashed) {
  // A gap in the scene is reported the same way as a bad map: false, with the reason in loadError.
  board->_floor = nullptr;
  EXPECT_FALSE(board->LoadMapText(Serpentine(7, 3).Text({0, 1}), 0));
  EXPECT_EQ(board->loadError, "map text: the board has no floor template");
}

TEST_F(BoardTest, TheBoardIsBuiltOncePerScene) {
  Build(Serpentine(7, 3).Text({0, 1}));
  LogCapture log;
  // The second map is 8 wide, so a width still at 7 and 21 cells instead of 24 show that the first
  // board was left alone. This refusal and the stray message below log one warning between them.
  EXPECT_FALSE(board->LoadMapText(Serpentine(8, 3).Text({0, 1}), 0));
  board->gameObject()->SendMessage("MapLoadAction");  // a stray message starts nothing
  engine.RunFrames(30);
  EXPECT_EQ(board->xFloorSize, 7);
  EXPECT_EQ(CountNamed("Floor_"), 21);
  EXPECT_EQ(CountNamed("MazeOutLine_"), 4);
  EXPECT_EQ(stage->readyAt.size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(BoardTest, InstanceAndListenersEndWithTheirObjects) {
  EXPECT_EQ(LoadMaze::instance, board);
  EXPECT_EQ(board->onStageMapReady.listenerCount(), 1);
  EXPECT_EQ(board->onHintLine.listenerCount(), 2);
  ASSERT_TRUE(board->LoadMapText(Serpentine(7, 3).Text({0, 1}), 0));
  // The controller goes before the board finishes: the hand-over is skipped, no crash.
  Destroy(stage->gameObject());
  // Destruction takes effect at the end of a frame, so a step must pass before the listeners are
  // counted.
  engine.Step();
  EXPECT_EQ(board->onStageMapReady.listenerCount(), 0);
  EXPECT_EQ(board->onTimeMapReady.listenerCount(), 0);  // the time stand-in shared its object
  // Loading finishes even with no controller left to tell.
  EXPECT_TRUE(RunUntilLoaded());
  // The piece goes: a slide is traced and nobody is told.
  Destroy(piece->gameObject());
  engine.Step();
  EXPECT_EQ(board->onSlideTraced.listenerCount(), 0);
  board->FindPathDir(1);
  Destroy(board->gameObject());
  engine.Step();
  // The global pointer has to be cleared with its board, or later code would reach a destroyed
  // object through it.
  EXPECT_EQ(LoadMaze::instance, nullptr);
}

// Camera fitting by board width and screen shape.
TEST(CameraFitting, SizeFollowsTheWidthTableAndTheHalfRatioRule) {
  struct Case {
    int width;
    Vec2 screen;
    float size;
    float x;
  };
  // At a width to height ratio of 1:2 or narrower the size grows by a fifth: 9.5 becomes 11.4 and
  // 6.5 becomes 7.8. 540 x 1080 tests the limit itself, which already counts as narrow, and the
  // square screen keeps its plain size.
  const Case cases[] = {
      {10, {540, 960}, 9.5f, 0},    // 9:16
      {10, {540, 1080}, 11.4f, 0},  // exactly 1:2
      {10, {500, 1100}, 11.4f, 0},  // taller than 1:2
      {7, {540, 960}, 6.5f, 0.5f},    {7, {540, 1080}, 7.8f, 0.5f}, {30, {1080, 1920}, 28, 0},
      {27, {720, 1280}, 25.5f, 0.5f}, {21, {1000, 1000}, 20, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " on " + std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    Engine engine(std::make_unique<HeadlessBackend>(c.screen));
    auto* cam = NewObject("cam")->AddComponent<LevelCamera>();
    ASSERT_TRUE(CameraSetting::FitStage(*cam, c.width, c.screen));
    EXPECT_FLOAT_EQ(cam->orthographicSize, c.size);
    EXPECT_EQ(cam->transform().position(), (Vec3{c.x, 4, 0.55f}));
  }
  // The table has gaps inside its range as well: 27 and 30 have a row, 28 and 29 do not. A width
  // without one gives an empty string, and a map of that width is refused.
  for (int w : {0, 6, 9, 11, 13, 15, 17, 19, 28, 29, 31}) EXPECT_EQ(CameraSetting::CallCameraSetting(w), "") << w;
  // Every row parses, and odd widths sit at x = 0.5.
  for (size_t i = 0; i < CameraSetting::Widths.size(); ++i) {
    const auto fit = CameraSetting::Parse(CameraSetting::CallCameraSetting(CameraSetting::Widths[i]));
    ASSERT_TRUE(fit.has_value());
    // The same half-cell shift as the board's own centre, so the camera looks at the middle of odd
    // boards.
    EXPECT_EQ(fit->x, CameraSetting::Widths[i] % 2 == 1 ? 0.5f : 0.0f);
  }
}

TEST(CameraFitting, TheBoardFitsTheSceneCameraAndTheTimeSettingIgnoresTheScreen) {
  // A load in mode 1 also fits the camera by width: 10 columns on a 1:2 screen give 9.5 * 1.2 =
  // 11.4. FitTimeMode is handed neither width nor screen and replaces that fit.
  BoardWorld scene({540, 1080});
  scene.Build(Serpentine(10, 3).Text({0, 1}), 1);
  EXPECT_FLOAT_EQ(scene.camera->orthographicSize, 11.4f);
  EXPECT_EQ(scene.camera->transform().position(), (Vec3{0, 4, 0.55f}));
  CameraSetting::FitTimeMode(*scene.camera);
  EXPECT_EQ(scene.camera->orthographicSize, 35);
  EXPECT_EQ(scene.camera->transform().position(), (Vec3{0.5f, 4, 9.5f}));
}

// Maps come from the resources by level and time-mode number.
TEST(Board, LoadsStageAndTimeMapsFromTheResources) {
  const std::string root = (std::filesystem::temp_directory_path() / ("maze-res-" + std::to_string(::getpid())))
                               .string();
  std::filesystem::create_directories(root + "/MazeData");
  const std::string text = Serpentine(7, 3).Text({0, 1});
  // The mark and the Windows line break are there on purpose: the stage scene below must load in
  // spite of both.
  std::ofstream(root + "/MazeData/Maze_12.txt", std::ios::binary) << MapText::kByteOrderMark << text << "\r\n";
  std::ofstream(root + "/MazeData/MazeTimeMode_0.txt", std::ios::binary) << Serpentine(8, 3).Text({0, 1}) << "\n";
  const std::string oldRoot = Resources::root();
  Resources::SetRoot(root);

  // The resource loader removes the mark but keeps the final line break, unlike LoadMapTextData,
  // so the map parser has to accept it.
  EXPECT_EQ(LoadMapData::LoadMapResouceData(12), text + "\r\n");  // without the byte-order mark
  EXPECT_EQ(LoadMapData::LoadMapResouceData(13), "");
  {
    // Each scene has its own block, so that its engine is gone before the next one starts.
    BoardWorld stageScene;
    // LoadMap takes the map number from this field, so it is set first. The mode picks the name: 0
    // reads Maze_12 here, and 1 reads MazeTimeMode_0 in the next block.
    stageScene.board->mazeMapNum = 12;
    stageScene.board->LoadMap(0);
    EXPECT_TRUE(stageScene.RunUntilLoaded()) << stageScene.board->loadError;
    EXPECT_EQ(stageScene.board->xFloorSize, 7);
    EXPECT_EQ(stageScene.stage->readyAt.size(), 1u);
  }
  {
    BoardWorld timeScene;
    timeScene.board->mazeMapNum = 0;
    timeScene.board->LoadMap(1);
    EXPECT_TRUE(timeScene.RunUntilLoaded()) << timeScene.board->loadError;
    // The two files differ in width, so 8 proves that the time-mode map was read.
    EXPECT_EQ(timeScene.board->xFloorSize, 8);
    EXPECT_EQ(timeScene.time->readyAt.size(), 1u);
  }
  {
    BoardWorld missing;
    LogCapture log;
    missing.board->mazeMapNum = 999;
    missing.board->LoadMap(0);
    // A map that is not found puts its resource name before the reason, and the error is logged
    // once.
    EXPECT_EQ(missing.board->loadError, "MazeData/Maze_999: no such map");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  // The root is shared by the whole process; it is put back before the folder it points to is
  // removed.
  Resources::SetRoot(oldRoot);
  std::filesystem::remove_all(root);
}

}  // namespace
