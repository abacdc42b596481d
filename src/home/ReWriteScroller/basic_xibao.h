// The base of a cell of a recycling list: its layout rectangle, the index of the item
// it shows, and the edge operations the list places it with.
//
// Edges are read and written in the content's space: P is the cell's anchored position,
// corners are the cell's corners in its own space. Writing an edge sets the other
// coordinate of P to 0; the list's following cross-axis offset call fixes the cell's
// extent on that axis.
#pragma once
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace ReWriteScroller {

template <class T>
class BasicXibao : public Component {
 public:
  Ref<RectTransform> rectTransform;  // the cell's own rectangle
  int dataIndex = -1;                // index of the item shown; outside the items: hidden

  void Awake() override {
    GameObject* self = Component::gameObject();
    rectTransform = self->GetComponent<RectTransform>();
  }
  // Draws one item.
  virtual void UpdateContent(const T& item) = 0;

  void SetAnchors(Vec2 min, Vec2 max) {
    RectTransform* r = Rect();
    r->anchorMin = min;
    r->anchorMax = max;
  }
  void SetOffsetVertical(float top, float bottom) {
    RectTransform* r = Rect();
    r->SetOffsetMin({r->offsetMin().x, bottom});
    r->SetOffsetMax({r->offsetMax().x, -top});
  }
  void SetOffsetHorizontal(float left, float right) {
    RectTransform* r = Rect();
    r->SetOffsetMin({left, r->offsetMin().y});
    r->SetOffsetMax({-right, r->offsetMax().y});
  }

  float Width() const { return Rect()->sizeDelta.x; }
  void SetWidth(float v) { Rect()->sizeDelta.x = v; }
  float Height() const { return Rect()->sizeDelta.y; }
  void SetHeight(float v) { Rect()->sizeDelta.y = v; }

  float Left() const { return Rect()->anchoredPosition.x + Corner(kLowerLeft).x; }
  void SetLeft(float v) { Rect()->anchoredPosition = {v - Corner(kLowerLeft).x, 0}; }
  float Right() const { return Rect()->anchoredPosition.x + Corner(kUpperRight).x; }
  void SetRight(float v) { Rect()->anchoredPosition = {v - Corner(kUpperRight).x, 0}; }
  float Top() const { return Rect()->anchoredPosition.y + Corner(kUpperLeft).y; }
  void SetTop(float v) { Rect()->anchoredPosition = {0, v - Corner(kUpperLeft).y}; }
  float Bottom() const { return Rect()->anchoredPosition.y + Corner(kLowerRight).y; }
  void SetBottom(float v) { Rect()->anchoredPosition = {0, v - Corner(kLowerRight).y}; }

  // The rectangle, also before the cell's object first woke (a copy of an inactive
  // template is placed before it is shown).
  RectTransform* Rect() const {
    if (RectTransform* r = rectTransform.get()) return r;
    GameObject* self = Component::gameObject();
    return self->GetComponent<RectTransform>();
  }

 private:
  enum CornerIndex { kLowerLeft = 0, kUpperLeft = 1, kUpperRight = 2, kLowerRight = 3 };
  Vec2 Corner(int i) const {
    Vec2 c[4];
    Rect()->GetLocalCorners(c);
    return c[i];
  }
};

}  // namespace ReWriteScroller
