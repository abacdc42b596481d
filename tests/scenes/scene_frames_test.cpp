// The playing scenes drawn in software at the sizes players meet, checked pixel by
// pixel: the board's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "level/maze_popup.h"
#include "platform/render/camera.h"
#include "platform/sdl/offscreen.h"
#include "scenes/scene_fixture.h"
#include "scenes/scene_kit.h"

namespace {

int Diff(RGBA8 a, Color b) {
  const RGBA8 c = ToRGBA8(b);
  return std::max({std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b)});
}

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
      } sides[4] = {{r == Y - 1, {0, 0, 0.5f}}, {c == X - 1, {0.5f, 0, 0}}, {r == 0, {0, 0, -0.5f}}, {c == 0, {-0.5f, 0, 0}}};
      for (const auto& side : sides) {
        if (!side.border) continue;
        const auto [x, y] = PixelOf(p + side.edge);
        EXPECT_LE(Diff(off.Pixel(std::clamp(x, 0, 539), std::clamp(y, 0, 959)), SceneKit::Palette::Wall), 40)
            << "cell " << id << " at " << x << "," << y;
        ++checked;
      }
    }
    EXPECT_EQ(checked, 2 * (X + Y));
  }
}

}  // namespace
