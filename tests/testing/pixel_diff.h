// How far a drawn pixel is from a colour: the largest difference of its three channels,
// 0 to 255.
#pragma once
#include <algorithm>
#include <cstdlib>

#include "platform/render/draw_list.h"

inline int PixelDiff(RGBA8 a, Color b) {
  const RGBA8 c = ToRGBA8(b);
  return std::max({std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b)});
}
