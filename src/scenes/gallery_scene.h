// "Gallery": every drawn primitive and UI control on one screen, for eyes and tests.
// Top: a small board seen by the camera (floor tiles, walls, border bars, the goal, the
// piece with its four arrows, a two-colour trail, the dark mask around the piece).
// Bottom: a panel with texts (Latin and Hangul), every icon, a button, a toggle, a
// slider, an input field, a scroll view of items, and a canvas group at half alpha.
#pragma once
#include "platform/engine.h"

inline constexpr const char* kGallerySceneName = "Gallery";

void BuildGalleryScene(Scene& scene);

namespace Gallery {
// Colours the tests look for.
inline constexpr Color kPieceColor{0.95f, 0.33f, 0.28f, 1};
inline constexpr Color kPanelColor{0.16f, 0.18f, 0.24f, 1};
inline constexpr Color kSwatchColor{1.0f, 0.2f, 0.2f, 1};  // inside the half-alpha group
inline constexpr float kGroupAlpha = 0.5f;
}  // namespace Gallery
