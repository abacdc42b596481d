#include "platform/ui/ui_builder.h"

namespace UI {

GameObject* NewCanvas(std::string name, Vec2 referenceResolution, float match, int sortingOrder) {
  GameObject* o = NewObject(std::move(name));
  o->AddComponent<RectTransform>();
  auto* c = o->AddComponent<Canvas>();
  c->referenceResolution = referenceResolution;
  c->matchWidthOrHeight = match;
  c->sortingOrder = sortingOrder;
  return o;
}

GameObject* NewRect(std::string name, GameObject* parent, Vec2 position, Vec2 size) {
  GameObject* o = NewObject(std::move(name), parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return o;
}

RectTransform* Rect(GameObject* obj) { return obj ? obj->GetComponent<RectTransform>() : nullptr; }

void SetAnchors(GameObject* obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
  RectTransform* rt = Rect(obj);
  if (rt == nullptr) return;
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
}

GameObject* NewImage(std::string name, GameObject* parent, ShapeKind shape, Color color, Vec2 position, Vec2 size) {
  GameObject* o = NewRect(std::move(name), parent, position, size);
  auto* img = o->AddComponent<Image>();
  img->shape = shape;
  img->color = color;
  return o;
}

GameObject* NewText(std::string name, GameObject* parent, std::string text, float fontSize, Color color, Vec2 position,
                    Vec2 size, TextAlign align) {
  GameObject* o = NewRect(std::move(name), parent, position, size);
  auto* t = o->AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  return o;
}

GameObject* NewButton(std::string name, GameObject* parent, std::string label, Vec2 position, Vec2 size, Color face,
                      Color labelColor) {
  GameObject* o = NewImage(std::move(name), parent, ShapeKind::RoundedRect, face, position, size);
  o->AddComponent<Button>();
  GameObject* t = NewText("Text", o, std::move(label), size.y * 0.4f, labelColor, {0, 0}, size);
  Rect(t)->Stretch();
  return o;
}

GameObject* NewToggle(std::string name, GameObject* parent, std::string label, Vec2 position, bool on) {
  GameObject* o = NewRect(std::move(name), parent, position, {300, 64});
  auto* hit = o->AddComponent<Image>();  // the whole row takes the tap
  hit->color = Color::Clear();
  auto* toggle = o->AddComponent<Toggle>();
  GameObject* box = NewImage("Background", o, ShapeKind::RoundedRect, {1, 1, 1, 1}, {-118, 0}, {56, 56});
  GameObject* check = NewImage("Checkmark", box, ShapeKind::Check, {0.16f, 0.62f, 0.33f, 1}, {0, 0}, {46, 46});
  check->GetComponent<Image>()->raycastTarget = false;
  toggle->targetGraphic = box->GetComponent<Image>();
  toggle->graphic = check;
  NewText("Label", o, std::move(label), 30, {1, 1, 1, 1}, {40, 0}, {220, 60}, TextAlign::MiddleLeft);
  toggle->SetIsOnWithoutNotify(on);
  return o;
}

GameObject* NewSlider(std::string name, GameObject* parent, Vec2 position, Vec2 size, float minValue, float maxValue,
                      float value) {
  GameObject* o = NewImage(std::move(name), parent, ShapeKind::RoundedRect, {0.2f, 0.22f, 0.3f, 1}, position, size);
  o->GetComponent<Image>()->cornerRadius = 0.5f;
  auto* s = o->AddComponent<Slider>();
  GameObject* area = NewRect("Fill Area", o);
  Rect(area)->Stretch();
  GameObject* fill = NewImage("Fill", area, ShapeKind::RoundedRect, {0.36f, 0.78f, 0.95f, 1}, {0, 0}, {0, 0});
  fill->GetComponent<Image>()->cornerRadius = 0.5f;
  fill->GetComponent<Image>()->raycastTarget = false;
  GameObject* handleArea = NewRect("Handle Slide Area", o);
  Rect(handleArea)->Stretch();
  GameObject* handle = NewImage("Handle", handleArea, ShapeKind::Circle, {1, 1, 1, 1}, {0, 0}, {size.y * 1.6f, 0});
  s->fillRect = Rect(fill);
  s->handleRect = Rect(handle);
  s->targetGraphic = handle->GetComponent<Image>();
  s->minValue = minValue;
  s->maxValue = maxValue;
  s->SetValueWithoutNotify(value);
  // The fill and the handle follow the value through their anchors; their own size
  // adds nothing along the slider.
  Rect(fill)->sizeDelta = {0, 0};
  Rect(handle)->sizeDelta = {size.y * 1.6f, size.y * 0.6f};
  return o;
}

GameObject* NewScrollView(std::string name, GameObject* parent, Vec2 position, Vec2 size, float contentHeight,
                          Color background) {
  GameObject* o = NewImage(std::move(name), parent, ShapeKind::Rect, background, position, size);
  auto* sr = o->AddComponent<ScrollRect>();
  GameObject* content = NewRect("Content", o);
  SetAnchors(content, {0, 1}, {1, 1}, {0, 1});
  Rect(content)->anchoredPosition = {0, 0};
  Rect(content)->sizeDelta = {0, contentHeight};
  sr->content = Rect(content);
  sr->horizontal = false;
  return o;
}

GameObject* NewInputField(std::string name, GameObject* parent, std::string placeholder, Vec2 position, Vec2 size) {
  GameObject* o = NewImage(std::move(name), parent, ShapeKind::RoundedRect, {1, 1, 1, 1}, position, size);
  o->GetComponent<Image>()->cornerRadius = 0.2f;
  auto* field = o->AddComponent<InputField>();
  GameObject* ph = NewText("Placeholder", o, std::move(placeholder), size.y * 0.45f, {0.55f, 0.55f, 0.6f, 1}, {0, 0},
                           size, TextAlign::MiddleLeft);
  Rect(ph)->Stretch(16, 0, 16, 0);
  GameObject* text = NewText("Text", o, "", size.y * 0.5f, {0.1f, 0.1f, 0.12f, 1}, {0, 0}, size, TextAlign::MiddleLeft);
  Rect(text)->Stretch(16, 0, 16, 0);
  field->textComponent = text->GetComponent<Text>();
  field->placeholder = ph;
  return o;
}

}  // namespace UI
