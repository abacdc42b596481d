// A scroll view: a content rectangle that moves inside a viewport, by drag with
// inertia and an elastic edge, by the mouse wheel, or by code.
//
// normalizedPosition: x 0 with the content's left edge at the viewport's left … 1 with
// its right edge at the viewport's right; y 0 at the bottom … 1 at the top. Content
// smaller than the viewport reads 0 or 1.
//
// onValueChanged passes the new normalised position whenever the content moved in a
// frame, whoever moved it (a drag, inertia, SetNormalizedPosition, or code writing the
// content's anchoredPosition or local position); it is raised from LateUpdate, once
// per frame at most, and can also be raised by hand with onValueChanged.Invoke(...).
// A move made while the view is hidden is reported in the first frame it shows.
//
// Moving and sizing are in the content's anchoredPosition units; the content is
// expected to be a child of the viewport (or to share its scale and turn).
#pragma once
#include "platform/ui/controls.h"

class ScrollRect : public Behaviour<ScrollRect, UIBehaviour> {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the area the content shows through; unset: this object
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to settle back from past an edge (at once with Motion::reduced)
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 60.0f;  // units per wheel step
  bool clipContent = true;          // draw (and hit) the content only inside the viewport
  UIEvent<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool isDragging() const { return dragging_; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 v);
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

  RectTransform* viewRect() const;

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(float wheel) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;  // in the viewport's space, grown to at least the view's size
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetNormalized(int axis, float v);
  // Converts a vector in the viewport's space to the content parent's space.
  Vec2 ViewToContentParent(Vec2 v) const;
  Vec2 ContentParentToView(Vec2 v) const;
  void SetContentAnchoredPosition(Vec2 p);
  void UpdatePrevData();

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  // What the content looked like when last reported. Kept while the view is hidden, so
  // a move made then is reported once it shows; a copy starts afresh.
  struct Seen {
    bool set = false;
    Seen() = default;
    Seen(const Seen&) {}
    Seen& operator=(const Seen&) { return *this; }
  };
  Seen seen_;
  Vec2 prevPosition_;
  Bounds prevViewBounds_, prevContentBounds_;
};
