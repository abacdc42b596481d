// One frame's picture: the world seen by the main camera, then every canvas.
#pragma once
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/ui/graphic.h"
#include "platform/ui/palette.h"

// What the screen is cleared to when no camera draws.
inline constexpr Color kDefaultClearColor = UI::Palette::Backdrop;

// Fills `out` with the whole frame for a screen of `screen` pixels.
void BuildFrame(DrawList& out, Vec2 screen);
// Appends the UI of every enabled canvas.
void DrawUi(DrawList& out, Vec2 screen);

// Graphics under a screen point (pixels, origin bottom-left) that take presses,
// topmost first.
std::vector<Graphic*> RaycastUi(Vec2 screen);
