/*
 * Builds UI objects and world shapes in code. At and Fill turn a layout into a Place, NewRect
 * copies that Place onto a new RectTransform, and the UI builders other than NewCanvas go through
 * it before adding their component and copying the style onto it. Compound controls reuse the
 * simpler builders for their child objects, then point the control at those children. World shapes
 * skip all of this and use a plain transform position.
 */
#include "platform/ui/ui_builder.h"

namespace UI {

// [SECTION] Placement -------------------------------------------------------------------

Place At(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
  Place p;
  // Both anchors on one point span nothing, so `size` is the object's real size, whatever the
  // parent measures.
  p.anchorMin = p.anchorMax = anchor;
  p.pivot = pivot;
  p.pos = pos;
  p.size = size;
  return p;
}

// The anchors span the parent, so the size is what to take off it and the position shifts the
// centre by half the difference of the insets. Fill(10, 0, 30, 0) gives pos.x = -10 and size.x =
// -40: in a parent 200 wide the object is 160 wide and runs from 10 to 170.
Place Fill(float left, float bottom, float right, float top) {
  Place p;
  p.anchorMin = {0, 0};
  p.anchorMax = {1, 1};
  p.pos = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  p.size = {-(left + right), -(bottom + top)};
  return p;
}

RectTransform* Rect(GameObject* obj) { return obj ? obj->GetComponent<RectTransform>() : nullptr; }

// Position and size are left as they were, but they are measured from the anchors and pivot, so
// the object may move or change size. Set those two afterwards if they matter. An object without a
// RectTransform is left alone.
void SetAnchors(GameObject* obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
  RectTransform* rt = Rect(obj);
  if (rt == nullptr) return;
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
}

// [SECTION] Builders --------------------------------------------------------------------

GameObject* NewCanvas(const std::string& name, const CanvasStyle& style) {
  GameObject* o = NewObject(name);
  o->AddComponent<RectTransform>();
  auto* c = o->AddComponent<Canvas>();
  c->referenceResolution = style.referenceSize;
  c->matchWidthOrHeight = style.match;
  c->expand = style.expand;
  c->sortingOrder = style.sortingOrder;
  return o;
}

GameObject* NewRect(GameObject* parent, const std::string& name, const Place& place) {
  GameObject* o = NewObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = place.anchorMin;
  rt->anchorMax = place.anchorMax;
  rt->pivot = place.pivot;
  rt->anchoredPosition = place.pos;
  rt->sizeDelta = place.size;
  return o;
}

Text* NewText(GameObject* parent, const std::string& name, const Place& place, const std::string& text,
              const TextStyle& style) {
  auto* t = NewRect(parent, name, place)->AddComponent<Text>();
  t->text = text;
  t->fontSize = style.size;
  t->color = style.color;
  t->bold = style.bold;
  t->alignment = style.align;
  t->wrap = style.wrap;
  t->fitMinSize = style.minSize;
  // A caption lies over the control it labels; if it caught presses, it would take them from the
  // face beneath.
  t->raycastTarget = false;
  return t;
}

Image* NewShape(GameObject* parent, const std::string& name, const Place& place, const ShapeLook& look) {
  auto* img = NewRect(parent, name, place)->AddComponent<Image>();
  img->shape = look.shape;
  img->color = look.color;
  img->cornerRadius = look.cornerRadius;
  img->thickness = look.thickness;
  img->preserveAspect = look.preserveAspect;
  img->raycastTarget = look.catchesPresses;
  return img;
}

ShapeRenderer* NewWorldShape(GameObject* parent, const std::string& name, Vec3 position, Vec2 size,
                             const ShapeLook& look) {
  GameObject* o = NewObject(name, parent);
  o->transform().localPosition = position;
  auto* r = o->AddComponent<ShapeRenderer>();
  r->kind = look.shape;
  r->color = look.color;
  r->size = size;
  r->cornerRadius = look.cornerRadius;
  r->thickness = look.thickness;
  r->sortingOrder = look.layer;
  return r;
}

// The caption's font comes from place.size.y, so a height of 110 gives 44. That needs a place with
// a real height, as from At or Centre: in a stretched one size.y is only the difference from the
// parent, and Fill() would give a font of 0.
Button* NewButton(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                  Color face, Color captionColor) {
  Image* img = NewShape(parent, name, place, {.shape = ShapeKind::RoundedRect, .color = face});
  auto* b = img->gameObject()->AddComponent<Button>();
  NewText(img->gameObject(), "Text", Fill(), caption, {.size = place.size.y * 0.4f, .color = captionColor});
  return b;
}

Toggle* NewToggle(GameObject* parent, const std::string& name, const Place& place, const std::string& label, bool on) {
  GameObject* o = NewRect(parent, name, place);
  auto* hit = o->AddComponent<Image>();  // the whole row takes the tap
  hit->color = Color::Clear();
  auto* toggle = o->AddComponent<Toggle>();
  // The offsets suit a row 300 wide, which reaches from -150 to 150 about its centre. The box
  // covers -146 to -90 and the label -70 to 150, leaving a gap of 20. They don't scale with
  // `place`, so another width needs new numbers here.
  Image* box = NewShape(o, "Background", Centre({-118, 0}, {56, 56}), {.shape = ShapeKind::RoundedRect});
  Image* check = NewShape(box->gameObject(), "Checkmark", Centre({0, 0}, {46, 46}),
                          {.shape = ShapeKind::Check, .color = {0.16f, 0.62f, 0.33f, 1}, .catchesPresses = false});
  toggle->targetGraphic = box;
  toggle->graphic = check->gameObject();
  NewText(o, "Label", Centre({40, 0}, {220, 60}), label,
          {.size = 30, .color = Color::White(), .align = TextAlign::MiddleLeft});
  // Set last, once the toggle knows its box and its check mark.
  toggle->SetIsOnWithoutNotify(on);
  return toggle;
}

Slider* NewSlider(GameObject* parent, const std::string& name, const Place& place, float minValue, float maxValue,
                  float value) {
  const Vec2 size = place.size;
  Image* track = NewShape(parent, name, place,
                          {.shape = ShapeKind::RoundedRect, .color = {0.2f, 0.22f, 0.3f, 1}, .cornerRadius = 0.5f});
  GameObject* o = track->gameObject();
  auto* s = o->AddComponent<Slider>();
  // The fill and the handle each get a parent as large as the track, so anchors given as fractions
  // there are fractions of the track.
  GameObject* area = NewRect(o, "Fill Area", Fill());
  Image* fill = NewShape(area, "Fill", Centre({0, 0}, {0, 0}),
                         {.shape = ShapeKind::RoundedRect,
                          .color = {0.36f, 0.78f, 0.95f, 1},
                          .cornerRadius = 0.5f,
                          .catchesPresses = false});
  GameObject* handleArea = NewRect(o, "Handle Slide Area", Fill());
  Image* handle = NewShape(handleArea, "Handle", Centre({0, 0}, {size.y * 1.6f, 0}), {.shape = ShapeKind::Circle});
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->targetGraphic = handle;
  // The range goes in before the value, so the value is set against it and not against the
  // slider's defaults.
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->SetValueWithoutNotify(value);
  // The fill and the handle follow the value through their anchors; their own size
  // adds nothing along the slider.
  fill->rectTransform()->sizeDelta = {0, 0};
  // Where the handle's anchors span the track's height, that height is added to the 0.6 and the
  // handle comes out square: a track 40 high gives a width of 64 and a height of 24 + 40 = 64.
  handle->rectTransform()->sizeDelta = {size.y * 1.6f, size.y * 0.6f};
  return s;
}

ScrollRect* NewScrollView(GameObject* parent, const std::string& name, const Place& place, float contentHeight,
                          Color background) {
  GameObject* o = NewShape(parent, name, place, {.color = background})->gameObject();
  auto* sr = o->AddComponent<ScrollRect>();
  // The content is as wide as the viewport (size.x is 0 across stretched anchors) and
  // contentHeight tall. With anchors and pivot at the top, a later change of sizeDelta.y grows it
  // downwards and leaves the top edge in place.
  GameObject* content = NewRect(
      o, "Content",
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0, 1}, .pos = {0, 0}, .size = {0, contentHeight}});
  sr->content = Rect(content);
  sr->horizontal = false;
  return sr;
}

InputField* NewInputField(GameObject* parent, const std::string& name, const Place& place,
                          const std::string& placeholder) {
  const Vec2 size = place.size;
  GameObject* o = NewShape(parent, name, place, {.shape = ShapeKind::RoundedRect, .cornerRadius = 0.2f})->gameObject();
  auto* field = o->AddComponent<InputField>();
  // The placeholder and the typed text use the same insets, so both start 16 units from the left
  // edge. Their fonts follow the field's height: at 80 the placeholder is 36, and the text starts
  // at 40 and may shrink to 24. As with NewButton, the place needs a real height.
  Text* ph = NewText(o, "Placeholder", Fill(16, 0, 16, 0), placeholder,
                     {.size = size.y * 0.45f, .color = {0.55f, 0.55f, 0.6f, 1}, .align = TextAlign::MiddleLeft});
  // What is typed stays on the field's one line: smaller as it grows, then cut.
  Text* text = NewText(o, "Text", Fill(16, 0, 16, 0), "",
                       {.size = size.y * 0.5f,
                        .color = {0.1f, 0.1f, 0.12f, 1},
                        .align = TextAlign::MiddleLeft,
                        .minSize = size.y * 0.3f});
  field->textComponent = text;
  field->placeholder = ph->gameObject();
  return field;
}

}  // namespace UI
