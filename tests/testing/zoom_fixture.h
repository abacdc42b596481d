// The zoom of big boards in the real playing scenes: a big cross-shaped board the piece
// starts in the middle of, and the views the zoom is judged by.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "play/board_zoom.h"
#include "scenes/play_views.h"
#include "testing/scene_fixture.h"

// X by Y cells, closed but for a full row through the middle and a full column through
// the middle: the piece starts where they cross, the goal at the row's right end.
inline Grid CrossGrid(int X, int Y) {
  Grid g(X, Y);
  std::vector<int> row, column;
  for (int c = 0; c < X; ++c) row.push_back(g.Id(c, Y / 2));
  for (int r = 0; r < Y; ++r) column.push_back(g.Id(X / 2, r));
  g.Route(row).Route(column);
  return g;
}
inline std::string CrossMap(int X, int Y) {
  const Grid g = CrossGrid(X, Y);
  std::vector<int> hint;
  for (int c = X / 2; c < X; ++c) hint.push_back(g.Id(c, Y / 2));
  return g.Text(hint);
}

class ZoomScene : public PlayingSceneTest {
 protected:
  static constexpr int kLevel = 5;
  static constexpr int kX = 30, kY = 40;  // the widest boards the game has
  // Opens the cross on a stage (mode 0 classic, 1 dark) or the time scene (mode 2).
  void OpenCross(int mode = 0, int X = kX, int Y = kY) {
    if (mode == 2) {
      WriteTimeMap(3, CrossMap(X, Y));
      OpenTime(3);
    } else {
      WriteStageMap(kLevel, CrossMap(X, Y));
      OpenStage(kLevel, mode);
    }
    ASSERT_TRUE(RunUntil([&] { return mode == 2 ? TimePlaying() : StagePlaying(); }, 400));
    ASSERT_TRUE(RunUntil([&] { return PieceResting(); }, 60));
    engine->RunFrames(2);
    framedSize = Camera::main()->orthographicSize;
    framedOffset = Camera::main()->viewOffset;
  }
  BoardZoom* zoom() const { return Camera::main()->gameObject()->GetComponent<BoardZoom>(); }
  SceneKit::CameraSync* sync() const { return Camera::main()->gameObject()->GetComponent<SceneKit::CameraSync>(); }
  PixelRect Band() const { return sync()->FreeBand(); }
  // The board point drawn at `pixels` (from the bottom left).
  Vec2 BoardAt(Vec2 pixels) const {
    const Vec3 w = Camera::main()->ScreenToWorldPoint(pixels);
    return {w.x, w.z};
  }
  Vec2 PieceOnScreen() const { return Camera::main()->WorldToScreenPoint(piece()->transform().position()); }
  // A screen point from the bottom left as an input script writes it (from the top left).
  std::string ScriptXY(Vec2 pixels) const {
    return std::to_string(pixels.x) + " " + std::to_string(backend().ScreenSize().y - pixels.y);
  }
  HeadlessBackend& backend() const { return static_cast<HeadlessBackend&>(engine->backend()); }
  // The camera draws the board as its framing does.
  void ExpectWholeBoard() const {
    const Camera* cam = Camera::main();
    EXPECT_FLOAT_EQ(zoom()->zoom(), 1.0f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, framedSize);
    EXPECT_EQ(cam->viewOffset, framedOffset);
    EXPECT_EQ(cam->clip, PixelRect{});
  }

  float framedSize = 0;
  Vec2 framedOffset;
};
