#include "play/mark_line.h"

#include <cmath>

#include "platform/render/renderers.h"

const MessageTable* MarkLine::Messages() const {
  static const MessageTable t = MessageTable::Of<MarkLine>({
      {"AddPoint", [](MarkLine& m, const MessageArg&) { m.AddPoint(); }},
  });
  return &t;
}

void MarkLine::Start() {
  _line = gameObject()->GetComponent<LineRenderer>();
  LineRenderer* line = _line.get();
  if (line == nullptr || !_target) return;
  const Vec3 at = _target->transform().position();
  _pointCount = 2;
  line->SetPositionCount(2);
  line->SetPosition(0, at);
  line->SetPosition(1, at);
  ClearLine(0);
  _onLine = true;
}

void MarkLine::Update() {
  if (!_onLine) return;
  LineRenderer* line = _line.get();
  if (line == nullptr || !_target) return;
  line->SetPosition(_pointCount - 1, _target->transform().position());
}

void MarkLine::AddPoint() {
  LineRenderer* line = _line.get();
  if (line == nullptr || !_target) return;  // not started yet
  // The end vertex may still hold the piece's place of the frame before (the piece
  // can move before this trail's per-frame step); freeze it where the piece stands
  // now, on the cell it leaves or turns on, not on the cell it came from.
  const Vec3 at = _target->transform().position();
  line->SetPosition(_pointCount - 1, at);
  _pointCount += 1;
  line->SetPositionCount(_pointCount);
  line->SetPosition(_pointCount - 1, at);
  ClearLine(_pointCount - 2);
}

void MarkLine::RewindTo(int points) {
  LineRenderer* line = _line.get();
  if (line == nullptr || !_target || points >= _pointCount) return;
  _pointCount = points < 2 ? 2 : points;
  line->SetPositionCount(_pointCount);
  line->SetPosition(_pointCount - 1, _target->transform().position());
}

void MarkLine::ClearLine(int _what) {
  LineRenderer* line = _line.get();
  if (line == nullptr) return;
  const Vec3 p = line->GetPosition(_what);
  line->SetPosition(_what, {std::floor(p.x) + 0.5f, 0.0f, std::floor(p.z) + 0.5f});
}
