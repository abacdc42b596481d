// The playing scenes drawn in software at the sizes players meet, checked pixel by
// pixel: the board's frame, and the board's colours as players with a colour-vision
// deficiency see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "app/game_services_setup.h"
#include "level/maze_popup.h"
#include "platform/render/camera.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_fonts.h"
#include "scenes/play_views.h"
#include "scenes/splash_scene.h"
#include "sdk/local/local_game_services.h"
#include "testing/pixel_diff.h"
#include "testing/scene_fixture.h"
#include "testing/text_fit.h"

namespace {

class SceneFrames : public PlayingSceneTest {
 protected:
  // The shipped maps, as a player gets them.
  SceneFrames() { Resources::SetRoot(oldRoot_); }
  // Opens the stage scene and waits until the board stands still in its place.
  void OpenBoard(int level, int mode = 0) {
    OpenStage(level, mode);
    ASSERT_TRUE(RunUntil([this] { return board() != nullptr && board()->IsLoadFinish; }, 200));
  }
  // A board point's pixel (top-left origin) on a frame of the backend's size.
  std::pair<int, int> PixelOf(Vec3 world) const {
    const Vec2 s = Camera::main()->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(backend().ScreenSize().y - s.y)};
  }
  HeadlessBackend& backend() const { return static_cast<HeadlessBackend&>(engine->backend()); }
};

// The playing scenes make no border bars (their floor template has no wall pieces):
// the board view's walls of the border cells are the frame, closed all round.
TEST_F(SceneFrames, TheShippedBoardIsFramedByItsBorderCellsWalls) {
  for (int level : {1, 1000}) {
    SCOPED_TRACE(level);
    OpenBoard(level);
    for (const char* bar : {"MazeOutLine_U", "MazeOutLine_R", "MazeOutLine_D", "MazeOutLine_L"})
      EXPECT_EQ(FindObjectByName(bar), nullptr) << bar;
    OffscreenRenderer off(540, 960);
    ASSERT_TRUE(off.ok()) << off.error();
    off.RenderFrame();
    const int X = board()->xFloorSize, Y = board()->yFloorSize;
    int checked = 0;
    for (int id = 0; id < X * Y; ++id) {
      const int c = id % X, r = id / X;
      const Vec3 p = board()->_floors[static_cast<size_t>(id)]->transform().position();
      const struct {
        bool border;
        Vec3 edge;
      } sides[4] = {
          {r == Y - 1, {0, 0, 0.5f}}, {c == X - 1, {0.5f, 0, 0}}, {r == 0, {0, 0, -0.5f}}, {c == 0, {-0.5f, 0, 0}}};
      for (const auto& side : sides) {
        if (!side.border) continue;
        const auto [x, y] = PixelOf(p + side.edge);
        EXPECT_LE(PixelDiff(off.Pixel(std::clamp(x, 0, 539), std::clamp(y, 0, 959)), SceneKit::Palette::Wall), 40)
            << "cell " << id << " at " << x << "," << y;
        ++checked;
      }
    }
    EXPECT_EQ(checked, 2 * (X + Y));
  }
}

// A run opened straight into a playing scene on a first start: the automatic sign-in
// panel holds the app still, and behind it the level stands drawn (not its loading cover
// or a black screen) and waits in its start sequence.
TEST_F(SceneFrames, AFirstStartSignInPanelStandsOverTheDrawnBoard) {
  LocalGameServicesConfig c;
  c.cloudDir = dir / "cloud";
  auto services = LocalGameServices::Create(c);
  games::GameServices::SetCurrent(services.get());
  for (const bool timeMode : {false, true}) {
    SCOPED_TRACE(timeMode ? "TimeScene" : "GameScene");
    store->SetInt("IsAutoLogin", 1);  // as on a fresh profile
    if (timeMode) {
      OpenTime(0);
    } else {
      OpenStage(3);
    }
    GameObject* managers = InstallGameServiceManagers(kSplashSceneName);
    ASSERT_TRUE(RunUntil([&] { return services->screen() == LocalServicesScreen::SignIn; }, 200));
    engine->RunFrames(2);
    EXPECT_TRUE(engine->appPaused());
    if (timeMode) {
      EXPECT_EQ(tsm()->_gameState, TimeSceneManager::GameState::Ready);
      EXPECT_EQ(tsm()->userGameTime, 0.0f);
    } else {
      EXPECT_EQ(gsm()->_gameState, GameSceneManager::GameState::Ready);
    }
    ASSERT_TRUE(board() != nullptr && board()->IsLoadFinish);

    OffscreenRenderer off(540, 960);
    ASSERT_TRUE(off.ok()) << off.error();
    auto cellPixels = [&] {
      off.RenderFrame();
      std::vector<RGBA8> px;
      for (const auto& cell : board()->_floors) {
        const auto [x, y] = PixelOf(cell->transform().position());
        px.push_back(off.Pixel(std::clamp(x, 0, 539), std::clamp(y, 0, 959)));
      }
      return px;
    };
    const std::vector<RGBA8> withPanel = cellPixels();
    const RGBA8 bare = off.Pixel(270, 830);  // the backdrop under the banner's row, off the board
    // The same frame with the panel lifted off: the cells are the board's floor (but where
    // the piece, the goal or the time scene's READY band lie).
    GameObject* panel = FindObjectByName("SignIn");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(false);
    const std::vector<RGBA8> under = cellPixels();
    panel->SetActive(true);
    const size_t floors = static_cast<size_t>(std::count_if(
        under.begin(), under.end(), [](RGBA8 p) { return PixelDiff(p, SceneKit::Palette::Floor) <= 40; }));
    EXPECT_GE(floors * 10, under.size() * 7) << floors << " of " << under.size() << " cells show the floor";
    // Through the panel's dim the floor still shows: lighter than the bare backdrop.
    int dimmed = 0;
    for (size_t i = 0; i < withPanel.size(); ++i) {
      const RGBA8 p = withPanel[i];
      if (p.r > 150 || PixelDiff(under[i], SceneKit::Palette::Floor) > 40) continue;  // under the card, or not floor
      ++dimmed;
      EXPECT_GE(p.r, bare.r + 20) << "cell " << i;
    }
    EXPECT_GE(dimmed, 10);

    Script("1 tap Bn_CloseServices\n", 3);
    Destroy(managers);
    engine->RunFrames(1);
  }
  games::GameServices::SetCurrent(nullptr);
}

// [SECTION] Scene switches

// The frame a scene switch draws is the new scene's first, drawn before its controller
// starts: its loading cover is already up there, fully, so the player never sees the
// new scene before the cover that fades it in. Off the cover's "LOADING" line every
// pixel is the cover's.
TEST_F(SceneFrames, TheLoadingCoverIsUpFromTheNewScenesFirstFrame) {
  OffscreenRenderer off(540, 960);
  ASSERT_TRUE(off.ok()) << off.error();
  auto expectCovered = [&](const std::string& where) {
    off.RenderFrame();
    int uncovered = 0;
    for (int y = 0; y < 960; y += 4)
      for (int x = 0; x < 540; x += 4)
        if ((y < 440 || y > 520) && PixelDiff(off.Pixel(x, y), SceneKit::Palette::Backdrop) > 6) ++uncovered;
    EXPECT_EQ(uncovered, 0) << where << ": the first frame of " << SceneManager::activeSceneName();
  };
  ads::AdvertisingSdk::SetCurrent(nullptr);  // no banner over the frames
  ASSERT_TRUE(engine->LoadSceneNow(kSplashSceneName));
  ASSERT_TRUE(RunUntil([] { return SceneManager::activeSceneName() == "HomeScene"; }, 200));
  expectCovered("splash to home");

  // The playing scene's ways out ask for the switch, which the next frame makes.
  OpenStage(2);
  ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
  gsm()->PauseGame();
  ASSERT_TRUE(Shown(gsm()->layerPause));
  gsm()->ReturnHome();
  engine->Step();
  ASSERT_EQ(SceneManager::activeSceneName(), "HomeScene");
  expectCovered("pause menu's HOME");

  OpenBoard(2);
  const GameSceneManager* before = gsm();
  gsm()->NextGameMaze();
  engine->Step();
  ASSERT_EQ(SceneManager::activeSceneName(), "GameScene");
  ASSERT_NE(gsm(), before);
  expectCovered("next level");
}

// [SECTION] Texts

class TextFrames : public PlayingSceneTest {
 protected:
  TextFrames() { Resources::SetRoot(oldRoot_); }
  void Check(const std::string& where) {
    engine->RunFrames(2);
    OffscreenRenderer off(static_cast<int>(backend().ScreenSize().x), static_cast<int>(backend().ScreenSize().y));
    ASSERT_TRUE(off.ok()) << off.error();
    off.RenderFrame();
    for (const TextFace& face : faces) ExpectTextsFit(off.lastList(), where, face);
    // With MAZE_FRAMES_DIR set, each checked frame is also written there as PNG.
    if (const char* dir = std::getenv("MAZE_FRAMES_DIR")) {
      std::string name = where, why;
      std::replace(name.begin(), name.end(), ' ', '_');
      std::replace(name.begin(), name.end(), ',', '_');
      EXPECT_TRUE(off.SavePNG(std::string(dir) + "/" + name + ".png", why)) << why;
    }
  }
  const std::vector<TextFace> faces = TextFaces();
  HeadlessBackend& backend() const { return static_cast<HeadlessBackend&>(engine->backend()); }
  // A result's toast lies whole on the screen, under the result's buttons and apart from them.
  void ExpectToastClear(GameObject* toast, GameObject* buttons, const std::string& where) {
    Vec2 t[4], b[4];
    toast->GetComponent<RectTransform>()->GetWorldCorners(t);
    buttons->GetComponent<RectTransform>()->GetWorldCorners(b);
    const Vec2 screen = backend().ScreenSize();
    EXPECT_TRUE(t[0].x >= -0.5f && t[0].y >= -0.5f && t[2].x <= screen.x + 0.5f && t[2].y <= screen.y + 0.5f)
        << where << ": the toast runs off the screen";
    EXPECT_LT(t[2].y, b[0].y) << where << ": the toast meets the buttons";
  }
  // Plays the board's shortest solution, so that its clear shows every text it has (the
  // PERFECT badge among them).
  void PlayFewest() {
    const Rules::Solution fewest = Rules::Solve(board()->rules());
    ASSERT_TRUE(fewest.solved);
    for (int side : fewest.swipes) {
      ASSERT_TRUE(RunUntil([this] { return PieceResting(); }, 2000));
      piece()->SwipeControl(side);
    }
    ASSERT_TRUE(RunUntil([this] { return piece()->_gameState == PlayerSliding::GameState::GameOver; }, 2000));
  }
};

// At the sizes players bring, phones in a browser among them, in both faces; the house
// banner's line included.
TEST_F(TextFrames, NoTextOfThePlayingScenesIsCut) {
  if (faces.empty()) GTEST_SKIP() << "no font on this machine";
  for (const Vec2 screen :
       {Vec2{540, 960}, Vec2{600, 800}, Vec2{1280, 720}, Vec2{412, 915}, Vec2{390, 844}, Vec2{360, 640}}) {
    const std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
    backend().SetScreenSize(screen);
    store->SetInt("Hint", 0);
    store->SetInt("Maze_1000", 0);
    store->SetInt("FirstClears", 9);  // the clear earns a hint: its toast shows
    // ... and unlocks two achievements, ten classic levels and ten in the fewest swipes
    for (int n = 101; n <= 109; ++n) store->SetInt("Maze_" + std::to_string(n), 1);
    store->SetInt("PerfectLevels", 9);
    store->SetInt("MazeSwipes_1000", 0);
    store->SetInt("TimeModeClears", 9);  // and the time clear one of its own
    OpenStage(1000);
    ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
    gsm()->mazeGameTime = 10;  // the warning shows
    Check(size + " stage HUD");
    gsm()->PauseGame();
    Check(size + " pause");
    gsm()->HideGamePause();
    gsm()->ShowTipsHint();  // no hints: the panel
    Check(size + " no hints");
    gsm()->HidePanelTips();
    gsm()->ShowRewardResultUI();
    Check(size + " reward");
    gsm()->HideRewardResultUI();
    gsm()->mazeGameTime = 80;
    PlayFewest();
    if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
    ASSERT_TRUE(RunUntil([this] { return gsm()->layerResultClear->GetChild(1)->activeSelf(); }, 400));
    ASSERT_TRUE(Shown(gsm()->perfectBadge));
    ASSERT_TRUE(Shown(gsm()->resultToast));
    EXPECT_EQ(gsm()->resultToast->FindChild("Caption")->GetComponent<Text>()->text, "+1 hint\n2 achievements unlocked");
    ExpectToastClear(gsm()->resultToast.get(), gsm()->layerResultClear->GetChild(1), size);
    Check(size + " clear");

    // The slowest bests the clock shows in two digits, of the maze and overall.
    store->SetFloat("TimeModeBest", 59 * 60 + 59.5f);
    store->SetFloat("TimeModeBest_30", 59 * 60 + 59.5f);
    OpenTime(30);
    ASSERT_TRUE(RunUntil([this] { return TimePlaying(); }, 400));
    ASSERT_EQ(tsm()->timeMazeBestText->text, "59:59");
    ASSERT_EQ(tsm()->timeMazeNumText->text, "MAZE 31 / 31");
    Check(size + " time HUD");
    PlayFewest();
    ASSERT_TRUE(Shown(tsm()->timePerfectBadge));
    if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
    ASSERT_TRUE(Shown(tsm()->timeBestClearText));
    ASSERT_TRUE(Shown(tsm()->timeResultToast));
    EXPECT_EQ(tsm()->timeResultToast->FindChild("Caption")->GetComponent<Text>()->text, "Unlocked: Against the clock");
    ExpectToastClear(tsm()->timeResultToast.get(), tsm()->timeResultComplte->GetChild(1), size);
    Check(size + " time clear");
    // The widest line of bests, and the maze's own label in the overall one's place.
    tsm()->timeResultBestText->text = StageRules::TimeBestsText(59 * 60 + 59.5f, 59 * 60 + 59.5f);
    tsm()->timeBestClearText->SetActive(false);
    tsm()->timeMazeBestClearText->SetActive(true);
    Check(size + " time clear, a maze best");
  }
}

// [SECTION] Colour vision ---------------------------------------------------------------

// Simulated colour-vision deficiency (Machado, Oliveira and Fernandes 2009, severity 1),
// applied to linear RGB, and the CIE lightness L* (0 black to 100 white) of the result.
using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char* name;
  Matrix m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Lightness(RGBA8 px, const Matrix& m) {
  const double lin[3] = {Linear(px.r / 255.0), Linear(px.g / 255.0), Linear(px.b / 255.0)};
  double seen[3];
  for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
  return y > 216.0 / 24389.0 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27.0;
}

// The smallest lightness differences the board keeps, in every vision above: each
// element from the floor, and the pairs that share a shape or meet on the board.
constexpr double kFromFloor = 20;
constexpr double kBetween = 15;

class ColourFrames : public PlayingSceneTest {
 protected:
  // The junction map: the piece slides right to the dead end and back to the junction,
  // leaving its trail on cells 3 to 6 and stopping where the hint turns up to the goal.
  void PlayToTheJunction(int mode) {
    WriteStageMap(2, JunctionMap());
    store->SetInt("Hint", 3);
    OpenStage(2, mode);
    ASSERT_TRUE(RunUntil([this] { return StagePlaying(); }, 400));
    for (int side : {1, 1, 3}) {
      Swipe(side);
      ASSERT_TRUE(RunUntil([this] { return PieceResting(); }));
    }
    ASSERT_EQ(board()->currentFloor, kJunctionCell);
  }
  // The mean colour of the 5 x 5 pixels round a board point.
  RGBA8 Sample(const OffscreenRenderer& off, Vec3 world) const {
    const Vec2 s = Camera::main()->WorldToScreenPoint(world);
    const int cx = static_cast<int>(s.x), cy = static_cast<int>(off.height() - s.y);
    int r = 0, g = 0, b = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const RGBA8 p = off.Pixel(std::clamp(cx + dx, 0, off.width() - 1), std::clamp(cy + dy, 0, off.height() - 1));
        r += p.r, g += p.g, b += p.b;
      }
    return {static_cast<uint8_t>(r / 25), static_cast<uint8_t>(g / 25), static_cast<uint8_t>(b / 25), 255};
  }
  Vec3 Cell(int id) const { return board()->_floors[static_cast<size_t>(id)]->transform().position(); }
  // Every element against the floor and the listed pairs against each other.
  void ExpectApart(const std::map<std::string, RGBA8>& seen,
                   const std::vector<std::pair<std::string, std::string>>& pairs) {
    for (const Vision& v : kVisions) {
      SCOPED_TRACE(v.name);
      std::map<std::string, double> l;
      for (const auto& [name, px] : seen) l[name] = Lightness(px, v.m);
      for (const auto& [name, value] : l)
        if (name != "floor") EXPECT_GE(std::fabs(value - l["floor"]), kFromFloor) << name << " " << value;
      for (const auto& [a, b] : pairs)
        EXPECT_GE(std::fabs(l[a] - l[b]), kBetween) << a << " " << l[a] << " and " << b << " " << l[b];
    }
  }
};

TEST_F(ColourFrames, ClassicBoardElementsDifferInLightnessForEveryVision) {
  PlayToTheJunction(0);
  gsm()->ShowTipsHint();  // the hint line shows from the start to the goal
  engine->RunFrames(2);
  OffscreenRenderer off(540, 960);
  ASSERT_TRUE(off.ok()) << off.error();
  off.RenderFrame();
  const Vec3 goal = gsm()->_goal->transform().position();
  const std::map<std::string, RGBA8> seen = {
      {"floor", Sample(off, Cell(13) + Vec3(0.25f, 0, 0.25f))},  // a cell nothing crosses
      {"wall", Sample(off, Cell(0) + Vec3(0, 0, -0.5f))},        // the bottom border
      {"piece", Sample(off, gsm()->_player->transform().position())},
      {"goal", Sample(off, Vec3(goal.x, 0, goal.z))},  // its dot
      {"trail", Sample(off, Cell(5))},                 // the way to the dead end
      {"hint", Sample(off, Cell(17))},                 // the way up to the goal
  };
  // The line is whole along its run: no pixel row of floor shows through where two of
  // its segments meet (one per cell).
  const RGBA8 hint = seen.at("hint");
  const Vec2 from = Camera::main()->WorldToScreenPoint(Cell(10)), to = Camera::main()->WorldToScreenPoint(Cell(24));
  int open = 0;
  for (int y = static_cast<int>(960 - from.y); y >= static_cast<int>(960 - to.y); --y)
    open += PixelDiff(off.Pixel(static_cast<int>(from.x), y), FromRGBA8(hint)) > 30;
  EXPECT_EQ(open, 0);
  ExpectApart(seen, {{"piece", "goal"}, {"piece", "trail"}, {"trail", "hint"}, {"wall", "trail"}, {"wall", "hint"}});
}

// In the dark only the light round the piece shows the board: the piece, its trail, the
// floor and the walls there keep apart as in the classic board.
TEST_F(ColourFrames, DarkBoardElementsInTheLightDifferInLightnessForEveryVision) {
  PlayToTheJunction(1);
  OffscreenRenderer off(540, 960);
  ASSERT_TRUE(off.ok()) << off.error();
  off.RenderFrame();
  const std::map<std::string, RGBA8> seen = {
      {"floor", Sample(off, Cell(10) + Vec3(0.2f, 0, 0))},  // above the junction, in the light
      {"wall", Sample(off, Cell(3) + Vec3(0, 0, -0.5f))},
      {"piece", Sample(off, gsm()->_player->transform().position())},
      {"trail", Sample(off, Cell(4) + Vec3(0.3f, 0, 0))},  // clear of the arrow
  };
  ExpectApart(seen, {{"piece", "trail"}, {"wall", "trail"}});
}

// [SECTION] The dark

// Relative luminance of a drawn pixel (linear sRGB, Rec. 709 weights).
double Luminance(RGBA8 px) {
  return 0.2126 * Linear(px.r / 255.0) + 0.7152 * Linear(px.g / 255.0) + 0.0722 * Linear(px.b / 255.0);
}

// In the dark the board outside the light cannot be read: there the walls and the floor
// between them differ in luminance by at most 1.1:1 (the plain ratio of the two), while
// in the light they stand apart as on the classic board. Measured on the largest dark
// board, at its start.
TEST_F(SceneFrames, OutsideTheLightTheDarkBoardsWallsCannotBeRead) {
  OpenStage(1000, 1);
  ASSERT_TRUE(RunUntil(
      [this] { return StagePlaying() && gsm()->darkMaskObj && gsm()->darkMaskObj->activeInHierarchy(); }, 400));
  OffscreenRenderer off(540, 960);
  ASSERT_TRUE(off.ok()) << off.error();
  off.RenderFrame();
  const DarkMask* mask = gsm()->darkMaskObj->GetComponent<DarkMask>();
  ASSERT_NE(mask, nullptr);
  const Vec3 piece = gsm()->_player->transform().position();
  const float lit = mask->holeRadius();
  const float dark = lit + mask->feather * std::fabs(mask->transform().lossyScale().x);
  struct Region {
    double floor = 0, wall = 0;
    int floors = 0, walls = 0;
    double Contrast() const {
      const double f = floor / floors, w = wall / walls;
      return std::max(f, w) / std::max(std::min(f, w), 1e-6);
    }
  } inLight, inDark;
  const Vec3 edge[4] = {{0, 0, 0.5f}, {0.5f, 0, 0}, {0, 0, -0.5f}, {-0.5f, 0, 0}};
  auto px = [&](Vec3 world) {
    const auto [x, y] = PixelOf(world);
    return off.Pixel(std::clamp(x, 0, 539), std::clamp(y, 0, 959));
  };
  for (const auto& floor : board()->_floors) {
    const Vec3 p = floor->transform().position();
    const float d = std::hypot(p.x - piece.x, p.z - piece.z);
    Region* r = d + 0.75f < lit ? &inLight : d - 0.75f > dark ? &inDark : nullptr;
    if (r == nullptr) continue;
    r->floor += Luminance(px(p + Vec3{0.25f, 0, 0.25f})), ++r->floors;
    const MazePopup* cell = floor.get();
    for (int side = 0; side < 4; ++side)
      if (cell->_wall[static_cast<size_t>(side)] != 0) r->wall += Luminance(px(p + edge[side])), ++r->walls;
  }
  ASSERT_GE(inDark.walls, 100);
  ASSERT_GE(inLight.walls, 2);
  EXPECT_LE(inDark.Contrast(), 1.1) << "floor " << inDark.floor / inDark.floors << ", walls "
                                    << inDark.wall / inDark.walls;
  EXPECT_GE(inLight.Contrast(), 3.0) << "floor " << inLight.floor / inLight.floors << ", walls "
                                     << inLight.wall / inLight.walls;
}

}  // namespace
