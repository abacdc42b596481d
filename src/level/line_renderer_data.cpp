/*
 * Reads line points by index; for a bad index WorldPosition gives the object's own position.
 */
#include "level/line_renderer_data.h"

Vec3 LineRendererData::GetPosition(int i) const {
  if (i < 0 || i >= positionCount()) return {};
  return positions_[static_cast<size_t>(i)];
}

Vec3 LineRendererData::WorldPosition(int i) const { return transform().position() + GetPosition(i); }
