// The trail of the piece: a polyline whose fixed vertices sit on the centres of the
// cells where the piece started, turned and stopped, and whose last vertex follows the
// piece. By-name message: "AddPoint" (from the piece at every slide start and corner).
#pragma once
#include "platform/object.h"

class LineRenderer;

class MarkLine : public Behaviour<MarkLine> {
 public:
  Ref<GameObject> _target;  // what the trail follows: the piece (scene)
  Ref<LineRenderer> _line;  // the polyline of this object
  bool _onLine = false;     // the last vertex follows the target
  int _pointCount = 0;      // vertices of the polyline

  void Start() override;
  void Update() override;
  bool Idle() const override { return true; }  // it follows the piece, which moves itself
  const MessageTable* Messages() const override;

  // Freezes the end vertex on its cell centre and opens a new end vertex at the target.
  void AddPoint();
  // Takes the trail back to its first `points` vertices (at least 2) with the last one
  // following the target again, as it was before the slides laid since.
  void RewindTo(int points);
  // Snaps vertex `_what` to its cell centre: (floor(x) + 0.5, 0, floor(z) + 0.5).
  void ClearLine(int _what);
};
