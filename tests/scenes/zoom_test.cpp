// The zoom of big boards, played through the real playing scenes with input scripts:
// its limits, the board point under the fingers, the piece kept in view, the double tap
// back to the whole board, one finger still swiping, and boards that never zoom.
#include <algorithm>
#include <cmath>

#include "testing/zoom_fixture.h"

namespace {

// Ctrl and the wheel, and two fingers, zoom between 1 and 2.5 times; a pinch never moves
// the piece, and a wheel without Ctrl never zooms.
TEST_F(ZoomScene, ZoomStaysBetweenOneAndTwoAndAHalf) {
  OpenCross();
  const float framedPpu = Camera::main()->pixelsPerUnit();
  const float step = BoardZoom::kWheelStep;
  const struct {
    const char* script;
    float zoom;
  } cases[] = {
      {"1 wheel 1 ctrl", step},
      {"1 wheel 3 ctrl", step * step * step},
      {"1 wheel 20 ctrl", 2.5f},
      {"1 wheel 20 ctrl\n3 wheel -2 ctrl", 2.5f / (step * step)},
      {"1 wheel -4 ctrl", 1},
      {"1 wheel 20 ctrl\n3 wheel -30 ctrl", 1},
      {"1 wheel 5", 1},
      {"1 key Ctrl\n3 wheel 5", 1},  // Ctrl let go before the wheel turns
      {"1 pinch 270 480 2", 2},
      {"1 pinch 270 480 6", 2.5f},
      {"1 pinch 270 480 2\n10 pinch 270 480 0.5", 1},
      {"1 pinch 270 480 0.5", 1},
      {"1 pinch 270 480 1.5\n10 pinch 270 480 1.5", 2.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    zoom()->Reset();
    engine->Step();
    Script(c.script, 20);
    EXPECT_NEAR(zoom()->zoom(), c.zoom, 1e-3f);
    EXPECT_NEAR(Camera::main()->pixelsPerUnit(), framedPpu * c.zoom, framedPpu * 1e-3f);
    if (c.zoom == 1) ExpectWholeBoard();
    EXPECT_EQ(board()->currentFloor, CrossGrid(kX, kY).Id(kX / 2, kY / 2));
    EXPECT_EQ(piece()->SwipeCount(), 0);
  }
}

// The board point between the fingers (or under the pointer) stays there while the view
// zooms; near the band's edges the view stops where the whole board's framing ends:
// zoomed, it never shows what the framing did not.
TEST_F(ZoomScene, ZoomKeepsTheBoardPointUnderTheFingers) {
  OpenCross();
  const PixelRect band = Band();
  const Vec2 mid{band.x + band.w / 2, band.y + band.h / 2};
  const Vec2 lo = BoardAt({band.x, band.y}), hi = BoardAt({band.x + band.w, band.y + band.h});
  const struct {
    const char* gesture;
    Vec2 at;
    bool free;  // far enough from the edges that nothing stops the view
  } cases[] = {
      {"pinch", mid, true},
      {"pinch", mid + Vec2{-80, 60}, true},
      {"wheel", mid + Vec2{70, -90}, true},
      {"wheel", {band.x + 10, band.y + 10}, false},
      {"pinch", {band.x + band.w - 60, band.y + band.h - 20}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gesture) + " at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    zoom()->Reset();
    engine->Step();
    const Vec2 under = BoardAt(c.at);
    const std::string xy = ScriptXY(c.at);
    Script(std::string(c.gesture) == "pinch" ? "1 pinch " + xy + " 2" : "1 wheel 5 " + xy + " ctrl", 20);
    ASSERT_GT(zoom()->zoom(), 1.9f);
    const Vec2 now = BoardAt(c.at);
    if (c.free) {
      EXPECT_NEAR(now.x, under.x, 0.02f);
      EXPECT_NEAR(now.y, under.y, 0.02f);
    }
    const Vec2 a = BoardAt({band.x, band.y}), b = BoardAt({band.x + band.w, band.y + band.h});
    EXPECT_GE(a.x, lo.x - 1e-3f);
    EXPECT_GE(a.y, lo.y - 1e-3f);
    EXPECT_LE(b.x, hi.x + 1e-3f);
    EXPECT_LE(b.y, hi.y + 1e-3f);
  }
}

// Zoomed all the way, the piece slides from the middle to the ends of the cross and
// back, a finger swipe each time: in every frame it stands whole inside the band, the
// view following it; in both playing scenes.
TEST_F(ZoomScene, ThePieceStaysInViewWhileItSlidesZoomed) {
  for (const int mode : {0, 2}) {
    SCOPED_TRACE(mode == 0 ? "stage" : "time");
    OpenCross(mode);
    Script("1 wheel 20 " + ScriptXY(PieceOnScreen()) + " ctrl", 3);
    ASSERT_FLOAT_EQ(zoom()->zoom(), BoardZoom::kMaxZoom);
    const PixelRect band = Band();
    const Grid g = CrossGrid(kX, kY);
    const struct {
      int side;
      int stop;
    } slides[] = {{3, g.Id(0, kY / 2)},      {1, g.Id(kX / 2, kY / 2)}, {0, g.Id(kX / 2, kY - 1)},
                  {2, g.Id(kX / 2, kY / 2)}, {2, g.Id(kX / 2, 0)},      {0, g.Id(kX / 2, kY / 2)}};
    int frames = 0, outside = 0;
    for (const auto& s : slides) {
      Swipe(s.side);
      ASSERT_TRUE(piece()->_onMove || PieceResting());
      auto check = [&] {
        const Vec2 p = PieceOnScreen();
        const float r = 0.36f * Camera::main()->pixelsPerUnit();
        outside += p.x - r < band.x || p.x + r > band.x + band.w || p.y - r < band.y || p.y + r > band.y + band.h;
        ++frames;
        return PieceResting();
      };
      ASSERT_TRUE(RunUntil(check, 200));
      EXPECT_EQ(board()->currentFloor, s.stop);
    }
    EXPECT_GT(frames, 100);
    EXPECT_EQ(outside, 0) << "frames the piece was not whole on the band, of " << frames;
    EXPECT_FLOAT_EQ(zoom()->zoom(), BoardZoom::kMaxZoom);
  }
}

// Two quick taps near each other on the board show the whole board again; one tap, two
// slow ones, two far apart or two on the HUD do not.
TEST_F(ZoomScene, ADoubleTapShowsTheWholeBoardAgain) {
  OpenCross();
  const struct {
    const char* taps;
    bool whole;
  } cases[] = {
      {"1 tap 270 500\n4 tap 274 505", true},
      {"1 tap 270 500\n20 tap 270 500", true},  // within 0.4 s
      {"1 tap 270 500", false},
      {"1 tap 270 500\n40 tap 270 500", false},                        // slow: two single taps
      {"1 tap 100 500\n4 tap 400 500", false},                         // far apart
      {"1 tap 270 30\n4 tap 270 30", false},                           // on the HUD
      {"1 press 270 500\n30 release 270 500\n32 tap 270 500", false},  // a long press is no tap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps);
    Script("1 wheel 4 " + ScriptXY(PieceOnScreen()) + " ctrl", 3);
    ASSERT_GT(zoom()->zoom(), 1.5f);
    Script(c.taps, 60);
    if (c.whole) {
      ExpectWholeBoard();
    } else {
      EXPECT_GT(zoom()->zoom(), 1.5f);
    }
    EXPECT_EQ(piece()->SwipeCount(), 0);
    zoom()->Reset();
  }
}

// Where the cells are drawn 36 units of the 720-wide canvas or bigger, neither Ctrl and
// the wheel nor two fingers zoom; smaller cells zoom. Board widths by their framing on
// a 9:16 phone: 16 cells wide draws about 41 units a cell, 20 about 34.
TEST_F(ZoomScene, BoardsWithBigCellsNeverZoom) {
  const struct {
    int X, Y;
    bool zooms;
  } cases[] = {{7, 9, false}, {16, 20, false}, {20, 26, true}, {30, 40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + " x " + std::to_string(c.Y));
    OpenCross(0, c.X, c.Y);
    const float cell = Camera::main()->pixelsPerUnit() * 720 / backend().ScreenSize().x;
    EXPECT_EQ(cell < BoardZoom::kSmallCell, c.zooms) << cell;
    EXPECT_EQ(zoom()->Zoomable(), c.zooms);
    Script("1 wheel 6 ctrl\n5 pinch 270 480 2", 20);
    if (c.zooms) {
      EXPECT_GT(zoom()->zoom(), 2.0f);
    } else {
      ExpectWholeBoard();
    }
  }
}

// A window resized while zoomed keeps the zoom and a view inside the new framing, the
// piece on the band; one that makes the cells big shows the whole board again.
TEST_F(ZoomScene, AResizeKeepsTheZoomWhileTheCellsStaySmall) {
  OpenCross();
  Script("1 wheel 20 " + ScriptXY(PieceOnScreen()) + " ctrl", 3);
  ASSERT_FLOAT_EQ(zoom()->zoom(), BoardZoom::kMaxZoom);
  for (const Vec2 screen : {Vec2{768, 1024}, Vec2{1280, 720}, Vec2{540, 1260}}) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    backend().SetScreenSize(screen);
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(zoom()->zoom(), BoardZoom::kMaxZoom);
    const PixelRect band = Band();
    const Vec2 p = PieceOnScreen();
    EXPECT_TRUE(band.Contains(p.x, p.y)) << p.x << "," << p.y;
  }
  // A board 16 cells wide: small cells on a tablet (about 31 units), big ones on a 9:16
  // phone (about 41).
  backend().SetScreenSize({768, 1024});
  OpenCross(0, 16, 20);
  Script("1 wheel 20 " + ScriptXY(PieceOnScreen()) + " ctrl", 3);
  ASSERT_FLOAT_EQ(zoom()->zoom(), BoardZoom::kMaxZoom);
  backend().SetScreenSize({540, 960});
  engine->RunFrames(2);
  EXPECT_FALSE(zoom()->Zoomable());
  framedSize = board()->_camera->orthographicSize;  // the rule's framing fits here
  framedOffset = {0, 0};
  ExpectWholeBoard();
}

// The level the game ships with the smallest cells zooms; its first one does not.
TEST_F(ZoomScene, TheLastShippedLevelZoomsAndTheFirstDoesNot) {
  Resources::SetRoot(oldRoot_);
  for (const int level : {1, 1000}) {
    SCOPED_TRACE(level);
    OpenStage(level);
    ASSERT_TRUE(RunUntil([&] { return StagePlaying() && PieceResting(); }, 400));
    Script("1 wheel 6 " + ScriptXY(PieceOnScreen()) + " ctrl", 3);
    EXPECT_EQ(zoom()->zoom() > 1, level == 1000);
  }
}

}  // namespace
