#include "scenes/ui_kit.h"

#include <algorithm>
#include <cmath>

#include "game/scene_control.h"
#include "home/auto_canvas_alpha.h"
#include "home/ui_effects.h"
#include "level/load_maze.h"
#include "platform/ui/tween.h"
#include "services/progress.h"

namespace SceneKit {

// [SECTION] UI placement and pieces -----------------------------------------------------

Place At(Vec2 anchor, Vec2 pos, Vec2 size) {
  Place p;
  p.anchorMin = p.anchorMax = anchor;
  p.pos = pos;
  p.size = size;
  return p;
}

Place Fill(float left, float bottom, float right, float top) {
  Place p;
  p.anchorMin = {0, 0};
  p.anchorMax = {1, 1};
  p.pos = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  p.size = {-(left + right), -(bottom + top)};
  return p;
}

Place GameColumn() {
  Place p;
  p.anchorMin = {0.5f, 0};
  p.anchorMax = {0.5f, 1};
  p.size = {720, 0};
  return p;
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* o = NewObject(name);
  o->AddComponent<RectTransform>();
  Canvas* c = o->AddComponent<Canvas>();
  c->referenceResolution = {720, 1280};
  c->matchWidthOrHeight = 0.5f;
  c->expand = true;
  c->sortingOrder = sortingOrder;
  return o;
}

GameObject* Node(GameObject* parent, const std::string& name, const Place& place) {
  GameObject* o = NewObject(name, parent);
  RectTransform* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = place.anchorMin;
  rt->anchorMax = place.anchorMax;
  rt->pivot = place.pivot;
  rt->anchoredPosition = place.pos;
  rt->sizeDelta = place.size;
  return o;
}

Image* Panel(GameObject* parent, const std::string& name, const Place& place, Color color, ShapeKind shape,
             bool catchesPresses) {
  Image* img = Node(parent, name, place)->AddComponent<Image>();
  img->color = color;
  img->shape = shape;
  img->raycastTarget = catchesPresses;
  if (shape == ShapeKind::RoundedRect) img->cornerRadius = 0.18f;
  return img;
}

Text* Label(GameObject* parent, const std::string& name, const Place& place, const std::string& text, float fontSize,
            Color color, bool bold, TextAlign align) {
  Text* t = Node(parent, name, place)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                   Color face, const Component* owner, std::function<void()> onClick, float fontSize, ShapeKind shape) {
  Image* img = Panel(parent, name, place, face, shape);
  if (shape == ShapeKind::RoundedRect) img->cornerRadius = 0.35f;
  GameObject* o = img->gameObject();
  Button* b = o->AddComponent<Button>();
  b->targetGraphic = img;
  if (onClick) {
    if (owner != nullptr) {
      b->onClick.AddListener(owner, std::move(onClick));
    } else {
      b->onClick.AddListener(std::move(onClick));
    }
  }
  if (!caption.empty()) Label(o, "Caption", Fill(), caption, fontSize, Color::White(), true);
  return b;
}

Button* PauseButton(GameObject* parent, const std::string& name, const Place& place, const Component* owner,
                    std::function<void()> onClick) {
  Button* b = MakeButton(parent, name, place, "", Color{1, 1, 1, 0.16f}, owner, std::move(onClick), 34,
                         ShapeKind::Circle);
  const float w = place.size.x * 0.13f, h = place.size.y * 0.42f;
  Panel(b->gameObject(), "BarLeft", Centre({-w * 0.9f, 0}, {w, h}), Palette::HudInk, ShapeKind::Rect, false);
  Panel(b->gameObject(), "BarRight", Centre({w * 0.9f, 0}, {w, h}), Palette::HudInk, ShapeKind::Rect, false);
  return b;
}

Toggle* SoundToggle(GameObject* parent, const std::string& name, const Place& place) {
  Image* face = Panel(parent, name, place, Color{1, 1, 1, 0.16f}, ShapeKind::Circle);
  GameObject* o = face->gameObject();
  Toggle* t = o->AddComponent<Toggle>();
  t->targetGraphic = face;
  // A speaker: a box and a cone opening to the right.
  const Vec2 s = place.size;
  Panel(o, "SpeakerBox", Centre({-s.x * 0.24f, 0}, {s.x * 0.12f, s.y * 0.2f}), Palette::HudInk, ShapeKind::Rect, false);
  Image* cone = Panel(o, "SpeakerCone", Centre({-s.x * 0.16f, 0}, {s.x * 0.44f, s.y * 0.22f}), Palette::HudInk,
                      ShapeKind::Triangle, false);
  cone->gameObject()->transform().localAngle = 90;  // the point to the left, on the box
  // While on: two sound waves, quarter arcs opening to the right of the cone.
  GameObject* on = Node(o, "On", Fill());
  for (const float r : {0.15f, 0.29f}) {
    Image* wave = Panel(on, "Wave", Centre({-s.x * 0.07f, 0}, {s.x * r * 2, s.y * r * 2}), Palette::HudInk,
                        ShapeKind::Ring, false);
    wave->thickness = 0.055f / r;
    wave->fillMethod = FillMethod::Radial360;
    wave->fillAmount = 0.25f;                          // top to right, clockwise ...
    wave->gameObject()->transform().localAngle = -45;  // ... turned to centre on the right
  }
  t->graphic = on;
  // While off: the speaker struck through.
  GameObject* off = Node(o, "Off", Fill());
  Image* slash = Panel(off, "Slash", Centre({0, 0}, {s.x * 0.09f, s.y * 0.78f}), Palette::Warning,
                       ShapeKind::RoundedRect, false);
  slash->cornerRadius = 0.5f;
  slash->gameObject()->transform().localAngle = 45;
  o->AddComponent<ToggleOffMark>()->offMark = off;
  // Drawn from the stored setting at once: a scene can be shown before it starts (held
  // under a sign-in panel), and its controller only reads the setting when it starts.
  const bool soundOn = SceneControl::SoundOn();
  t->SetIsOnWithoutNotify(soundOn);
  off->SetActive(!soundOn);
  return t;
}

Button* ButtonNamed(GameObject* root, const std::string& name) {
  Button* found = nullptr;
  if (root != nullptr)
    root->VisitSubtree(true, [&](GameObject& o) {
      if (found == nullptr && o.name == name) found = o.GetComponent<Button>();
    });
  return found;
}

GameObject* DimLayer(GameObject* parent, const std::string& name) {
  GameObject* o = Panel(parent, name, Fill(), Palette::Dim)->gameObject();
  o->SetActive(false);
  return o;
}

GameObject* PopupPanel(GameObject* layer, const std::string& name, Vec2 size, Vec2 pos) {
  return Panel(layer, name, Centre(pos, size), Palette::PanelFace, ShapeKind::RoundedRect)->gameObject();
}

Slider* TimeGauge(GameObject* parent, const std::string& name, const Place& place) {
  GameObject* o = Node(parent, name, place);
  Slider* s = o->AddComponent<Slider>();
  s->interactable = false;
  Image* back = Panel(o, "Background", Fill(), Color{0, 0, 0, 0.35f}, ShapeKind::RoundedRect, false);
  back->cornerRadius = 0.5f;
  GameObject* area = Node(o, "Fill Area", Fill(4, 4, 4, 4));
  Image* fill = Panel(area, "Fill", Fill(), Palette::Gold, ShapeKind::RoundedRect, false);
  fill->cornerRadius = 0.5f;
  s->fillRect = fill->rectTransform();
  return s;
}

void PopIn(GameObject* o, float seconds) {
  Tween* t = o->AddComponent<Tween>();
  t->kind = Tween::Kind::Scale;
  t->from = {0.3f, 0.3f, 1};
  t->to = {1, 1, 1};
  t->duration = seconds;
  t->ease = Tween::Ease::OutBack;
}

void PopInAtEveryShowing(GameObject* panel, bool unscaled) {
  Tween* t = panel->AddComponent<Tween>();
  t->kind = Tween::Kind::Scale;
  t->from = {0.85f, 0.85f, 1};
  t->to = {1, 1, 1};
  t->duration = 0.18f;
  t->ease = Tween::Ease::OutBack;
  t->unscaled = unscaled;
  panel->AddComponent<AutoTween>();
}

void ToggleOffMark::LateUpdate() {
  const Toggle* t = gameObject()->GetComponent<Toggle>();
  if (t != nullptr && offMark && offMark->activeSelf() == t->isOn()) offMark->SetActive(!t->isOn());
}

}  // namespace SceneKit
