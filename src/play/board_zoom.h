// Zoom on big boards: where the cells are drawn small, two fingers pinch the view up to
// 2.5 times around the place between them (Ctrl and the mouse wheel do it around the
// pointer), the view follows the piece so that it never leaves the screen, and a double
// tap shows the whole board again. One finger still swipes.
//
// It is a view on top of the board's framing, never a change of it: the drawing camera
// hands it the framing of each frame (BoardFrame) and draws what Frame gives back.
#pragma once
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render/draw_list.h"

// How the board is framed before any zoom, in one frame.
struct BoardFrame {
  Vec2 screen;              // pixels
  Vec2 centre;              // the board point (x, z) at the middle of the screen
  float pixelsPerUnit = 0;  // pixels per board unit
  PixelRect band;           // where the board is seen: pixels from the bottom left
  bool operator==(const BoardFrame&) const = default;
};

class BoardZoom : public Behaviour<BoardZoom> {
 public:
  static constexpr float kMaxZoom = 2.5f;
  // Boards whose cells are drawn smaller than this, in units of the 720-wide reference
  // canvas, zoom; bigger cells are big enough to play on.
  static constexpr float kSmallCell = 36;
  static constexpr float kWheelStep = 1.15f;  // zoom per wheel notch
  // A double tap: two taps (a finger down and up, moving less than a swipe needs, within
  // kTapSeconds) whose releases come at most kDoubleTapSeconds apart, kDoubleTapReach
  // reference units apart at most, both on the board's band.
  static constexpr float kTapSeconds = 0.3f;
  static constexpr float kDoubleTapSeconds = 0.4f;
  static constexpr float kDoubleTapReach = 80;

  // The piece is kept this many board units inside the band's edges (at most a quarter
  // of the band's width or height, as the view shows it).
  float followMargin = 1.5f;

  float zoom() const { return zoom_; }
  // The board's cells, as the last frame framed them before any zoom, are small enough
  // to zoom.
  bool Zoomable() const;

  // The view to draw this frame: `base` zoomed and moved as the gestures asked, the
  // piece followed. Called by the drawing camera once a frame, after it framed the board.
  void Frame(const BoardFrame& base, Vec2& centre, float& pixelsPerUnit);

  // Zooms by `factor` (kept within 1 to kMaxZoom) with the board point under `pixels`
  // (from the bottom left) staying there, as far as the board's band allows.
  void ZoomAround(Vec2 pixels, float factor);
  // The whole board again, as the framing shows it.
  void Reset();

  void Update() override;
  bool Idle() const override { return true; }  // it acts on input alone

 private:
  // Gestures count while the piece plays (waits or slides) on a board that zooms.
  bool Accepting() const;
  Vec2 ScreenToBoard(Vec2 pixels) const;
  // Zoom `zoom` with board point `board` under `pixels`, kept within the band.
  void Place(float zoom, Vec2 board, Vec2 pixels);
  // Keeps the zoomed band inside what the band shows unzoomed.
  void Clamp();
  void Follow();
  void Pinch();
  void Taps();

  BoardFrame base_;
  bool framed_ = false;
  float zoom_ = 1;
  Vec2 centre_;  // the board point at the middle of the screen, zoomed

  bool pinching_ = false;
  int pinchFingers_[2] = {-1, -1};
  float pinchSpread_ = 1;  // pixels between the fingers when the pinch began
  float pinchZoom_ = 1;
  Vec2 pinchAnchor_;  // the board point between the fingers when the pinch began

  bool tapDown_ = false;
  bool tapSpoiled_ = false;  // moved like a swipe, or a second finger came
  Vec2 tapFrom_;
  float tapStart_ = 0;
  bool lastTapSeen_ = false;
  float lastTapAt_ = 0;
  Vec2 lastTap_;
};
