// A polyline that draws its points relative to its own object: the hint line of the
// board (the solution path of the maze). Holds the data a renderer needs; the points
// are set as a whole.
// A stand-in for the engine's line renderer until that exists; it has the same shape
// (positionCount, SetPositions, GetPosition, colours), so LoadMaze can swap the type.
#pragma once
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class LineRendererData : public Behaviour<LineRendererData> {
 public:
  Color startColor = Color::White();
  Color endColor = Color::White();
  float width = 0.1f;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Point i relative to the line's object; (0, 0, 0) for an index out of range.
  Vec3 GetPosition(int i) const;
  const std::vector<Vec3>& positions() const { return positions_; }
  void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }
  // Point i on the board: the object's world position plus the point (the line is
  // never scaled or turned), the sum the board and the piece compare cells with.
  Vec3 WorldPosition(int i) const;

 private:
  std::vector<Vec3> positions_;
};
