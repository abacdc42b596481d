// Zoomed boards drawn in software at three screen shapes (a tablet 3:4, a phone 9:16, a
// tall phone 9:21): the board is drawn closer and cut to its band, the piece where the
// camera says, and in the dark the light round the piece grows with the zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/renderers.h"
#include "platform/sdl/offscreen.h"
#include "testing/pixel_diff.h"
#include "testing/zoom_fixture.h"

namespace {

class ZoomFrames : public ZoomScene {
 protected:
  // The colour drawn at a screen point (pixels from the bottom left).
  RGBA8 At(const OffscreenRenderer& off, Vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, off.width() - 1);
    const int y = std::clamp(static_cast<int>(off.height() - p.y), 0, off.height() - 1);
    return off.Pixel(x, y);
  }
  // Keeps the frame where MAZE_FRAMES_DIR says, for eyes.
  void Keep(const OffscreenRenderer& off, const std::string& name) const {
    const char* dir = std::getenv("MAZE_FRAMES_DIR");
    if (dir == nullptr) return;
    std::string error;
    EXPECT_TRUE(off.SavePNG(std::string(dir) + "/" + name + ".png", error)) << error;
  }
};

const Vec2 kShapes[] = {{768, 1024}, {540, 960}, {540, 1260}};

TEST_F(ZoomFrames, AZoomedBoardIsDrawnCloserAndCutToItsBand) {
  for (const Vec2 screen : kShapes) {
    const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
    SCOPED_TRACE(shape);
    backend().SetScreenSize(screen);
    OpenCross();
    const float framedPpu = Camera::main()->pixelsPerUnit();
    Script("1 wheel 20 " + ScriptXY(PieceOnScreen()) + " ctrl", 3);
    ASSERT_FLOAT_EQ(zoom()->zoom(), BoardZoom::kMaxZoom);
    OffscreenRenderer off(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ASSERT_TRUE(off.ok()) << off.error();
    off.RenderFrame();
    Keep(off, "zoom_classic_" + shape);
    const Vec2 p = PieceOnScreen();
    const float k = Camera::main()->pixelsPerUnit();
    EXPECT_NEAR(k, framedPpu * BoardZoom::kMaxZoom, 1e-3f * k);
    EXPECT_LE(PixelDiff(At(off, p), SceneKit::Palette::Piece), 40) << "the piece";
    // Along the corridor, past the arrow on the left: floor. The wall over the cell left
    // of the piece's lies half a unit up, 2.5 times as far as the framing drew it; where
    // the framing drew it, floor now shows.
    EXPECT_LE(PixelDiff(At(off, p + Vec2{-1.2f * k, 0}), SceneKit::Palette::Floor), 40) << "floor to the left";
    EXPECT_LE(PixelDiff(At(off, p + Vec2{-k, 0.5f * k}), SceneKit::Palette::Wall), 40) << "the wall up left";
    EXPECT_LE(PixelDiff(At(off, p + Vec2{-framedPpu, 0.5f * framedPpu}), SceneKit::Palette::Floor), 40)
        << "where the framing drew that wall";
    // The band's top edge: the board stops at it, the HUD's strip above shows none. (In
    // the piece's column, open from end to end, no wall crosses.)
    const PixelRect band = Band();
    EXPECT_GT(PixelDiff(At(off, {p.x, band.y + band.h + 2}), SceneKit::Palette::Floor), 40) << "over the HUD's strip";
    EXPECT_LE(PixelDiff(At(off, {p.x, band.y + band.h - 3}), SceneKit::Palette::Floor), 40) << "the band's top";
  }
}

TEST_F(ZoomFrames, TheDarkMasksLightGrowsWithTheZoom) {
  for (const Vec2 screen : kShapes) {
    const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
    SCOPED_TRACE(shape);
    backend().SetScreenSize(screen);
    OpenCross(1);
    ASSERT_TRUE(gsm()->darkMaskObj && gsm()->darkMaskObj->activeInHierarchy());
    const DarkMask* mask = gsm()->darkMaskObj->GetComponent<DarkMask>();
    const float framedPpu = Camera::main()->pixelsPerUnit();
    // Beyond the light as the framing draws it: dark, in the corridor left of the piece.
    const float beyond = (mask->holeRadius() + mask->feather) * framedPpu * 1.4f;
    {
      OffscreenRenderer off(static_cast<int>(screen.x), static_cast<int>(screen.y));
      ASSERT_TRUE(off.ok()) << off.error();
      off.RenderFrame();
      EXPECT_LE(PixelDiff(At(off, PieceOnScreen() + Vec2{-beyond, 0}), SceneKit::Palette::Night), 40);
    }
    Script("1 wheel 20 " + ScriptXY(PieceOnScreen()) + " ctrl", 3);
    ASSERT_FLOAT_EQ(zoom()->zoom(), BoardZoom::kMaxZoom);
    OffscreenRenderer off(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ASSERT_TRUE(off.ok()) << off.error();
    off.RenderFrame();
    Keep(off, "zoom_dark_" + shape);
    const Vec2 p = PieceOnScreen();
    EXPECT_LE(PixelDiff(At(off, p), SceneKit::Palette::Piece), 40) << "the piece in its light";
    // The same distance on the screen now lies in the light: the floor shows there.
    EXPECT_LE(PixelDiff(At(off, p + Vec2{-beyond, 0}), SceneKit::Palette::Floor), 40) << "lit floor";
    // And beyond the zoomed light it is dark again.
    const float k = Camera::main()->pixelsPerUnit();
    EXPECT_LE(PixelDiff(At(off, p + Vec2{-(mask->holeRadius() + mask->feather) * k - 4, 0}), SceneKit::Palette::Night),
              40)
        << "beyond the light";
  }
}

}  // namespace
