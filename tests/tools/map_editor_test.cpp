#include <gtest/gtest.h>

#include "level/map_text.h"
#include "platform/log.h"
#include "platform/render/renderers.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_builder.h"
#include "testing/editor_fixture.h"
#include "tools/map_check.h"
#include "tools/maze_demo.h"

namespace {

using ToolsEditor = EditorFixture;

TEST(ToolsTrailRounding, SnapsToTheNearestWholeNumberHalvesToEven) {
  const std::pair<float, float> cases[] = {{2.5f, 2}, {3.5f, 4},  {-0.6f, -1}, {2.3f, 2},   {-2.5f, -2},
                                           {0.5f, 0}, {-0.4f, 0}, {1.75f, 2},  {-3.5f, -4}, {7, 7}};
  for (auto [in, want] : cases) EXPECT_EQ(RoundTrail(in), want) << in;
  EXPECT_FALSE(std::signbit(RoundTrail(-0.4f)));  // a zero is written "0", never "-0"
}

TEST(ToolsMapNumber, OnlyDigitsNameAFileInTheMapFolder) {
  for (const char* ok : {"12", "012", "0", "1000", "99999999999"}) EXPECT_TRUE(IsSafeMapNumber(ok)) << ok;
  for (const char* bad : {"", "..", "../12", "1/2", "a\\b", "12\n", "\t1", " 12", "12 ", "-1", "1.5", "x1", "１２"})
    EXPECT_FALSE(IsSafeMapNumber(bad)) << bad;
  EXPECT_FALSE(
      IsSafeMapNumber(std::string("1\0"
                                  "2",
                                  3)));
}

TEST_F(ToolsEditor, StartsWithTheFirstInstructionAndCreateShowsTheSecond) {
  EXPECT_EQ(draw->shownText(), "맵 번호를 입력 / 맵 사이즈 설정 / 생성 버튼 클릭");
  EXPECT_EQ(draw->_txMessage->text, draw->shownText());
  draw->AskSize(12, 9);
  draw->Create();
  EXPECT_EQ(draw->shownText(), "골인 지점을 클릭하여 미로 길 생성");
  EXPECT_EQ(Generator()->floorHolder->childCount(), 108);
}

// The sliders pick a width of the camera table and the rows; Create takes them.
TEST_F(ToolsEditor, SizeControlsOfferOnlyTableWidths) {
  draw->widthSlider->SetValue(0);
  EXPECT_EQ(draw->WidthAsked(), 7);
  draw->widthSlider->SetValue(15);
  EXPECT_EQ(draw->WidthAsked(), 30);
  draw->widthSlider->SetValue(8.6f);  // whole numbers only
  EXPECT_EQ(draw->WidthAsked(), 22);
  draw->heightSlider->SetValue(17);
  draw->Create();
  EXPECT_EQ(Generator()->xSize, 22);
  EXPECT_EQ(Generator()->ySize, 17);
}

// A size the controls cannot show is refused, not rounded to one they can: the controls
// keep what they had, and Create makes that.
TEST_F(ToolsEditor, AskingForASizeTheEditorDoesNotMakeChangesNothing) {
  ASSERT_TRUE(draw->AskSize(21, 60));
  for (const auto& [x, y] : {std::pair{6, 8}, {9, 10}, {31, 10}, {0, 10}, {10, 2}, {10, 61}}) {
    SCOPED_TRACE(std::to_string(x) + "x" + std::to_string(y));
    EXPECT_FALSE(draw->AskSize(x, y));
    EXPECT_NE(MazeDraw::SizeProblem(x, y), "");
    EXPECT_EQ(draw->WidthAsked(), 21);
    EXPECT_EQ(draw->HeightAsked(), 60);
  }
  EXPECT_EQ(MazeDraw::SizeProblem(7, 3), "");
  draw->Create();
  EXPECT_EQ(Generator()->xSize, 21);
  EXPECT_EQ(Generator()->ySize, 60);
}

TEST_F(ToolsEditor, PieceLaysItsFirstPointOnTheSpawnTileBeforeAnyGoal) {
  PlayerSlide* piece = CreateAndSpawn(10, 8, 0);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->path, std::vector<int>{0});
  ASSERT_EQ(piece->_trailLine->positionCount(), 1);
  EXPECT_EQ(piece->_trailLine->GetPosition(0), Vec3(0, 0, 0));
  // The line's origin is the spawn tile's centre at the hint height.
  const Vec3 t = Tile(0)->transform().position();
  EXPECT_EQ(piece->_trailLine->transform().position(), Vec3(t.x, 0.5f, t.z));
  EXPECT_EQ(piece->currentFloor.get(), Tile(0));
}

// The slow piece of the editor lays each point a little short of its tile; the
// rounding still lands every point on the tile's centre, for odd and even sizes.
TEST_F(ToolsEditor, TrailPointsAtTheEditorsSpeedLandOnTileCentres) {
  PlayerSlide* piece = CreateAndSpawn(7, 6, 3);
  piece->_speed = 0.05f;
  ClickTile(40);
  Travel(piece);
  const auto& pts = piece->_trailLine->positions();
  ASSERT_EQ(pts.size(), piece->path.size() + 1);  // the spawn tile, then the whole route
  const Vec3 origin = piece->_trailLine->transform().position();
  for (size_t i = 1; i < pts.size(); ++i) {
    const Vec3 tile = Tile(piece->path[i - 1])->transform().position();
    EXPECT_EQ(origin.x + pts[i].x, tile.x) << i;
    EXPECT_EQ(origin.z + pts[i].z, tile.z) << i;
    EXPECT_EQ(pts[i].y, 0.0f);
  }
}

TEST_F(ToolsEditor, AClickOnATileSetsTheGoalAndPaintsIt) {
  PlayerSlide* piece = CreateAndSpawn(8, 6, 0);
  ClickTile(47);
  EXPECT_EQ(piece->currentTarget, 47);
  EXPECT_EQ(piece->startPont, 0);
  EXPECT_EQ(Tile(47)->GetComponent<ShapeRenderer>()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(draw->shownText(), "저장 버튼을 눌러 데이터 저장");
  Travel(piece);
  EXPECT_EQ(piece->path.front(), 0);
  EXPECT_EQ(piece->path.back(), 47);
  // A second goal goes on from where the piece stands; the trail is extended.
  const int laid = piece->_pointCount;
  ClickTile(5);
  EXPECT_EQ(piece->startPont, 47);
  Travel(piece);
  EXPECT_EQ(piece->_pointCount, laid + static_cast<int>(piece->path.size()));
}

TEST_F(ToolsEditor, ClicksOnTheControlsOrOffTheBoardSetNoGoal) {
  PlayerSlide* piece = CreateAndSpawn(8, 6, 0);
  backend->Click(engine.frameCount + 1, {270, 60});  // the Save button at the bottom
  backend->Click(engine.frameCount + 3, {5, 480});   // beside the board
  engine.RunFrames(5);
  EXPECT_EQ(piece->currentTarget, 0);
  EXPECT_EQ(draw->shownText(), "골인 지점을 클릭하여 미로 길 생성");
}

// The highest dead end other than `not`: a goal a slide always stops on.
int LastDeadEnd(const MazeManager& gen, int notThis) {
  for (int k = static_cast<int>(gen.cells->size()) - 1; k >= 0; --k) {
    const Cell& c = (*gen.cells)[k];
    if (k != notThis && (c.north ? 1 : 0) + (c.west ? 1 : 0) + (c.south ? 1 : 0) + (c.east ? 1 : 0) == 3) return k;
  }
  return -1;
}

// The whole author's road, for every parity of the sizes: the saved map passes every
// check, start and goal are the tiles the route was drawn between, and the walls the
// probes found are the generator's.
TEST_F(ToolsEditor, SavedMapsPassEveryCheckForOddAndEvenSizes) {
  struct Case {
    int x, y, start;
  };
  const Case cases[] = {{8, 6, 0}, {7, 5, 6}, {10, 7, 13}, {7, 8, 50}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y));
    engine.LoadSceneNow(EditorScene::kName);
    engine.Step();
    draw = MazeDraw::instance;
    PlayerSlide* piece = CreateAndSpawn(c.x, c.y, c.start, 10 + n);
    ASSERT_NE(piece, nullptr);
    MazeManager* gen = Generator();
    std::vector<std::array<int, 4>> want(c.x * c.y);
    for (int k = 0; k < c.x * c.y; ++k) {
      const Cell& cell = (*gen->cells)[k];
      want[k] = {cell.north ? 1 : 0, cell.west ? 1 : 0, cell.south ? 1 : 0, cell.east ? 1 : 0};
    }
    const int goal = LastDeadEnd(*gen, c.start);
    ClickTile(goal);
    Travel(piece);
    const std::string number = std::to_string(100 + n++);
    Save(number);
    EXPECT_EQ(draw->shownText(), "저장 완료");
    const auto text = Saved("Maze_" + number + ".txt");
    ASSERT_TRUE(text.has_value());

    const MapCheck::Report r = MapCheck::Check(*text, "saved");
    EXPECT_TRUE(r.ok(true)) << MapCheck::Line(r, true);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.goal, goal);
    MapText::MazeMap map;
    ASSERT_FALSE(MapText::Parse(text->substr(0, text->size() - 1), map).has_value());
    for (const auto& rec : map.cells) EXPECT_EQ(rec.wall, want[rec.id]) << "cell " << rec.id;
    // Odd sizes were moved half a cell onto the game's layout; the hint starts at (0, 0).
    EXPECT_EQ(map.hint.front(), Vec2(0, 0));
    EXPECT_EQ(map.hintOrigin, MapCheck::LayoutPosition(c.x, c.y, c.start));
  }
}

TEST_F(ToolsEditor, TheTypedNumberNamesTheFileAndASecondSaveReplacesIt) {
  PlayerSlide* piece = CreateAndSpawn(8, 6, 0);
  ClickTile(LastDeadEnd(*Generator(), 0));
  Travel(piece);
  Save("012");
  EXPECT_TRUE(Saved("Maze_012.txt").has_value());
  EXPECT_EQ(draw->lastSavedFile(), "Maze_012.txt");
  Save("12");
  const auto first = Saved("Maze_12.txt");
  ASSERT_TRUE(first.has_value());
  ClickTile(5);  // the route goes on, the trail grows
  Travel(piece);
  Save("12");
  const auto second = Saved("Maze_12.txt");
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(*first, *second);
  EXPECT_GT(second->size(), first->size());
  EXPECT_EQ(FilesSaved(), 2);
}

TEST_F(ToolsEditor, ARefusedMapNumberWritesNothingAndSaysWhy) {
  PlayerSlide* piece = CreateAndSpawn(8, 6, 0);
  ClickTile(LastDeadEnd(*Generator(), 0));
  Travel(piece);
  // The input takes digits only as they are typed (see the next test); the save checks
  // the text whatever its source, so the bad texts are tried without the input.
  Save("");
  EXPECT_EQ(draw->shownText(), "맵 번호는 숫자만 입력할 수 있습니다");
  draw->_mapNum = nullptr;
  for (const char* bad : {"", "../12", "..", "12/13", "a\\b", "12a", "-3", " 1", "1\n2", "\t", "1\r"}) {
    LogCapture log;
    Save(bad);
    EXPECT_EQ(draw->shownText(), "맵 번호는 숫자만 입력할 수 있습니다") << bad;
    EXPECT_FALSE(draw->saving());
    EXPECT_FALSE(log.Contains("MazeManager Saved!"));
    EXPECT_FALSE(draw->_uiLoading->activeSelf());
  }
  EXPECT_EQ(FilesSaved(), 0);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/Resources/12"));
}

// The map number field drops every character but 0-9 as it is typed or set, so the
// author sees at once what the file will be called.
TEST_F(ToolsEditor, TheMapNumberFieldTakesDigitsOnly) {
  InputField* field = draw->_mapNum.get();
  ASSERT_NE(field, nullptr);
  const Vec2 at = field->gameObject()->GetComponent<RectTransform>()->position();
  backend->Click(engine.frameCount + 1, at);
  engine.RunFrames(2);
  ASSERT_TRUE(field->isFocused());
  backend->AddText(engine.frameCount + 1, "1a/2.-3 4");
  engine.RunFrames(2);
  EXPECT_EQ(field->text(), "1234");
  EXPECT_EQ(draw->MapNumberText(), "1234");
  draw->SetMapNumberText("../7x");
  EXPECT_EQ(field->text(), "7");
}

TEST_F(ToolsEditor, SaveWithoutAMazeOrWithoutAGoalWritesNothing) {
  Save("5");
  EXPECT_EQ(draw->shownText(), "맵 번호를 입력 / 맵 사이즈 설정 / 생성 버튼 클릭");
  CreateAndSpawn(8, 6, 0);
  Save("5");
  EXPECT_EQ(draw->shownText(), "골인 지점을 클릭하여 미로 길 생성");
  EXPECT_EQ(FilesSaved(), 0);
}

TEST_F(ToolsEditor, OneSaveAtATime) {
  PlayerSlide* piece = CreateAndSpawn(8, 6, 0);
  ClickTile(LastDeadEnd(*Generator(), 0));
  Travel(piece);
  draw->SetMapNumberText("7");
  draw->SaveMap();
  EXPECT_TRUE(draw->saving());
  EXPECT_TRUE(draw->_uiLoading->activeSelf());
  const float lowered = Generator()->floorHolder->transform().localPosition.y;
  draw->SaveMap();  // pressed again during the sweep
  EXPECT_EQ(Generator()->floorHolder->transform().localPosition.y, lowered);
  engine.RunUntil([&] { return !draw->saving(); }, 40);
  EXPECT_FALSE(draw->_uiLoading->activeSelf());
  EXPECT_EQ(FilesSaved(), 1);
  // The sweep leaves the tiles just above where they were.
  const float y = Generator()->floorHolder->transform().localPosition.y;
  EXPECT_GE(y, 0.0f);
  EXPECT_LT(y, 0.3f);
}

TEST_F(ToolsEditor, AFailedWriteIsReportedNotCalledSaved) {
  PlayerSlide* piece = CreateAndSpawn(8, 6, 0);
  ClickTile(LastDeadEnd(*Generator(), 0));
  Travel(piece);
  // The map folder's place is taken by a file: nothing can be written there.
  Files::CreateDirectories(scratch.path() + "/Resources");
  Files::WriteAllText(scratch.path() + "/Resources/MazeData", "not a folder");
  LogCapture log;
  Save("3");
  EXPECT_EQ(draw->shownText(), "저장 실패");
  EXPECT_FALSE(log.Contains("MazeManager Saved!"));
  EXPECT_TRUE(draw->lastSavedFile().empty());
}

TEST_F(ToolsEditor, ProbesWaitForTheSaveAndReportOneWallEach) {
  // A lone tile from the scene's template with walls on its up and left edges.
  GameObject* templates = FindObjectByName("Templates");
  ASSERT_EQ(templates, nullptr);  // hidden: not found among active objects
  MazeManager* gen = Generator();
  GameObject* tile = Instantiate(*gen->cellFloor);
  tile->transform().localPosition = {20.5f, 0, 20.5f};
  GameObject* up = Instantiate(*gen->wall);
  up->transform().localAngle = 90;
  up->transform().localPosition = {20.5f, 0.5f, 21.0f};
  GameObject* left = Instantiate(*gen->wall);
  left->transform().localPosition = {20.0f, 0.5f, 20.5f};
  auto* flags = tile->GetComponent<FloorTools>();
  engine.RunFrames(4);  // touching all along, but not armed
  EXPECT_EQ(flags->_wall, (std::array<int, 4>{0, 0, 0, 0}));

  tile->SendMessage("BeginCheck");  // the tile itself has no probe: nothing happens
  for (auto* probe : tile->GetComponentsInChildren<FloorWallTool>()) probe->gameObject()->SendMessage("BeginCheck");
  tile->transform().localPosition.y = -0.5f;
  engine.RunFrames(2);
  for (int i = 0; i < 8; ++i) {
    tile->transform().localPosition.y += 0.25f;
    engine.Step();
  }
  EXPECT_EQ(flags->_wall, (std::array<int, 4>{1, 0, 0, 1}));
  for (auto* probe : tile->GetComponentsInChildren<FloorWallTool>())
    EXPECT_EQ(probe->_check, probe->_checkNum % 3 != 0);
}

TEST_F(ToolsEditor, ResetStartsOverWithTheSizeAndNumberChosen) {
  draw->SetMapNumberText("42");
  CreateAndSpawn(14, 9, 0);
  MazeDraw* before = draw;
  before->Reset();
  engine.Step();
  engine.Step();
  draw = MazeDraw::instance;
  ASSERT_NE(draw, nullptr);
  EXPECT_NE(draw, before);
  EXPECT_EQ(FindObjectByName("FloorHolder"), nullptr);
  EXPECT_EQ(draw->shownText(), "맵 번호를 입력 / 맵 사이즈 설정 / 생성 버튼 클릭");
  EXPECT_EQ(draw->WidthAsked(), 14);
  EXPECT_EQ(draw->HeightAsked(), 9);
  EXPECT_EQ(draw->MapNumberText(), "42");
  EXPECT_EQ(draw->_mapNum->text(), "42");
  // The next Create makes the maze of that size at once.
  draw->Create();
  EXPECT_EQ(Generator()->floorHolder->childCount(), 14 * 9);
  // A scene loaded afresh (not by Reset) starts from the defaults again.
  engine.LoadSceneNow(EditorScene::kName);
  engine.Step();
  EXPECT_EQ(MazeDraw::instance->MapNumberText(), "");
}

// One maze per scene: a second Create makes nothing and says so on screen.
TEST_F(ToolsEditor, ASecondCreateIsRefusedOnScreen) {
  CreateAndSpawn(8, 6, 0);
  const int tiles = Generator()->floorHolder->childCount();
  LogCapture log;
  draw->Create();
  EXPECT_EQ(draw->shownText(), "이미 미로가 있습니다 / 리셋 후 다시 생성");
  EXPECT_EQ(draw->_txMessage->text, draw->shownText());
  EXPECT_EQ(Generator()->floorHolder->childCount(), tiles);
  EXPECT_TRUE(log.Contains("MazeDraw: a maze is already there; Reset to make another"));
}

// The author's controls at every window shape: no two overlap, each lies on the screen,
// and the board Create makes lies between the two bars.
TEST_F(ToolsEditor, ControlsNeverOverlapAndTheBoardFitsBetweenThem) {
  struct R {
    float x0, y0, x1, y1;
    bool Meets(const R& o) const {
      return x0 < o.x1 - 0.5f && o.x0 < x1 - 0.5f && y0 < o.y1 - 0.5f && o.y0 < y1 - 0.5f;
    }
  };
  auto rectOf = [](GameObject* o) {
    Vec2 c[4];
    UI::Rect(o)->GetWorldCorners(c);
    return R{c[0].x, c[0].y, c[2].x, c[2].y};
  };
  const char* controls[] = {"Tx_Message", "Tx_MapNum",     "Input_MapNum", "Tx_Width", "Slider_Width",
                            "Tx_Height",  "Slider_Height", "Tx_Size",      "Tx_Zoom",  "Slider_Zoom",
                            "Bn_Create",  "Bn_Save",       "Bn_Reset"};
  const Vec2 sizes[] = {{540, 960}, {1280, 720}, {360, 1000}, {1024, 768},
                        {300, 300}, {3840, 600}, {400, 2000}, {64, 64}};
  for (const Vec2 size : sizes) {
    SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    backend->SetScreenSize(size);
    engine.LoadSceneNow(EditorScene::kName);
    engine.Step();
    draw = MazeDraw::instance;
    std::vector<std::pair<std::string, R>> rects;
    for (const char* name : controls) {
      GameObject* o = FindObjectByName(name);
      ASSERT_NE(o, nullptr) << name;
      R r = rectOf(o);
      if (auto* slider = o->GetComponent<Slider>()) {
        // The knob at both ends of its travel.
        for (float v : {slider->minValue, slider->maxValue}) {
          slider->SetValueWithoutNotify(v);
          const R k = rectOf(slider->handleRect->gameObject());
          r = {std::min(r.x0, k.x0), std::min(r.y0, k.y0), std::max(r.x1, k.x1), std::max(r.y1, k.y1)};
        }
      }
      EXPECT_GE(r.x0, -0.5f) << name;
      EXPECT_GE(r.y0, -0.5f) << name;
      EXPECT_LE(r.x1, size.x + 0.5f) << name;
      EXPECT_LE(r.y1, size.y + 0.5f) << name;
      rects.push_back({name, r});
    }
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(rects[i].second.Meets(rects[j].second)) << rects[i].first << " and " << rects[j].first;

    draw->AskSize(30, 40);
    draw->Create();
    engine.Step();
    const int n = Generator()->floorHolder->childCount();
    const Vec2 a = Camera::main()->WorldToScreenPoint(Tile(0)->transform().position() - Vec3(0.5f, 0, 0.5f));
    const Vec2 b = Camera::main()->WorldToScreenPoint(Tile(n - 1)->transform().position() + Vec3(0.5f, 0, 0.5f));
    const R board{a.x, a.y, b.x, b.y};
    EXPECT_GE(board.x0, -0.5f);
    EXPECT_LE(board.x1, size.x + 0.5f);
    EXPECT_FALSE(board.Meets(rectOf(FindObjectByName("Top"))));
    EXPECT_FALSE(board.Meets(rectOf(FindObjectByName("Bottom"))));
  }
}

}  // namespace

namespace {

TEST_F(ToolsEditor, TheDemoDriverMakesAMazeOfTheSlidersSize) {
  engine.LoadSceneNow(MazeDemoScene::kName);
  engine.Step();
  auto* demo = FindObjectOfType<Demo>();
  ASSERT_NE(demo, nullptr);
  auto* gen = demo->gameObject()->GetComponent<MazeManager>();
  demo->xSize->SetValue(6.9f);
  demo->ySize->SetValue(4.2f);
  demo->cam->SetValue(23.5f);
  engine.Step();
  EXPECT_EQ(demo->transform().position().y, 23.5f);
  EXPECT_FALSE(gen->wallHolder);  // nothing until Create
  demo->Create();
  EXPECT_EQ(gen->xSize, 6);
  EXPECT_EQ(gen->ySize, 4);
  EXPECT_EQ(gen->wallHolder->childCount(), 4 * 7 + 5 * 6 - (6 * 4 - 1));
  demo->Reset();
  engine.Step();
  engine.Step();
  auto* again = FindObjectOfType<Demo>();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->gameObject()->GetComponent<MazeManager>()->wallHolder);
  again->xSize = nullptr;  // without its sliders the driver makes nothing
  again->Create();
  EXPECT_FALSE(again->gameObject()->GetComponent<MazeManager>()->wallHolder);
}

}  // namespace
