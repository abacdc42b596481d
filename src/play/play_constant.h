// Fixed play settings the scene builders use when they configure the play components.
#pragma once

namespace PlayConstant {

// The piece moves a fixed step per frame (not per second). Cells are one unit apart
// and their centres sit on n + 0.5, so a step of 1 / k with k a power of two keeps every
// position of a straight run exactly representable: after k frames the piece stands
// exactly on the next cell centre, with no rounding that could build up along a long
// corridor. That is what lets a goal cell in the middle of a corridor be hit within
// the 1e-5 tolerance of the arrival test. Two frames per cell is 30 cells a second at
// the 60 fps frame-rate target: a slide across the widest board (30 cells) takes 1 s.
inline constexpr int kFramesPerCell = 2;
inline constexpr float kPieceSpeed = 1.0f / kFramesPerCell;  // 0.5 world units per frame

// Minimum drag along one axis, in screen pixels, before a swipe counts.
inline constexpr float kSwipeSensitivity = 5.0f;

// How long each tutorial hand demonstration shows, in seconds of game time.
inline constexpr float kTutorialHandSeconds = 2.0f;

}  // namespace PlayConstant
