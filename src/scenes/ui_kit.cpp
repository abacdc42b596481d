/*
 * Holds the basic widgets that the scenes' panels are put together from: canvases, buttons,
 * toggles, layers, gauges and pop-in tweens. Each maker creates a shape or rectangle, adds the
 * component that gives it behaviour and returns the part its caller goes on with. Drawings laid
 * over a pressable face let presses through, so that the face receives them. The toggles keep two
 * pictures, one for on and one for off; ToggleOffMark keeps the off picture opposite to the
 * toggle's state.
 */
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

Place GameColumn() {
  // Both horizontal anchors sit at the middle, so the width is fixed at the reference width; the
  // vertical ones span the parent, so a height of 0 means the parent's full height. On a wider
  // canvas the column stays centred instead of stretching.
  Place p;
  p.anchorMin = {0.5f, 0};
  p.anchorMax = {0.5f, 1};
  p.size = {UI::kReferenceSize.x, 0};
  return p;
}

GameObject* HudColumn(GameObject* canvas, const std::string& name) {
  GameObject* hud = UI::NewRect(canvas, name, GameColumn());
  hud->AddComponent<SafeArea>();
  return hud;
}

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  return UI::NewCanvas(name, {.sortingOrder = sortingOrder, .expand = true});
}

Button* MakeButton(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                   Color face, const Component* owner, std::function<void()> onClick, float fontSize, ShapeKind shape) {
  Image* img = UI::NewShape(parent, name, place, {.shape = shape, .color = face, .cornerRadius = 0.35f});
  GameObject* o = img->gameObject();
  Button* b = o->AddComponent<Button>();
  b->targetGraphic = img;
  // An empty action adds no listener at all, which lets a caller attach its own afterwards.
  if (onClick) {
    if (owner != nullptr) {
      b->onClick.AddListener(owner, std::move(onClick));
    } else {
      b->onClick.AddListener(std::move(onClick));
    }
  }
  if (!caption.empty())
    UI::NewText(o, "Caption", Fill(), caption, {.size = fontSize, .color = Color::White(), .bold = true});
  return b;
}

Button* PauseButton(GameObject* parent, const std::string& name, const Place& place, const Component* owner,
                    std::function<void()> onClick) {
  Button* b = MakeButton(parent, name, place, "", Color{1, 1, 1, 0.16f}, owner, std::move(onClick), 34,
                         ShapeKind::Circle);
  // The bars scale with the button. At 88 by 88 each is about 11.4 wide and 37 tall, centred 10.3
  // to either side, which leaves a gap of about 9.
  const float w = place.size.x * 0.13f, h = place.size.y * 0.42f;
  UI::NewShape(b->gameObject(), "BarLeft", Centre({-w * 0.9f, 0}, {w, h}),
               {.color = Palette::HudInk, .catchesPresses = false});
  UI::NewShape(b->gameObject(), "BarRight", Centre({w * 0.9f, 0}, {w, h}),
               {.color = Palette::HudInk, .catchesPresses = false});
  return b;
}

Toggle* SoundToggle(GameObject* parent, const std::string& name, const Place& place) {
  Image* face = UI::NewShape(parent, name, place, {.shape = ShapeKind::Circle, .color = Color{1, 1, 1, 0.16f}});
  GameObject* o = face->gameObject();
  Toggle* t = o->AddComponent<Toggle>();
  t->targetGraphic = face;
  // A speaker: a box and a cone opening to the right.
  const Vec2 s = place.size;
  // Positions are shares of the button's size. The box covers -0.30 to -0.18 of the width and the
  // cone, once turned, -0.27 to -0.05, so the two overlap and read as one speaker.
  UI::NewShape(o, "SpeakerBox", Centre({-s.x * 0.24f, 0}, {s.x * 0.12f, s.y * 0.2f}),
               {.color = Palette::HudInk, .catchesPresses = false});
  Image* cone = UI::NewShape(o, "SpeakerCone", Centre({-s.x * 0.16f, 0}, {s.x * 0.44f, s.y * 0.22f}),
                             {.shape = ShapeKind::Triangle, .color = Palette::HudInk, .catchesPresses = false});
  cone->gameObject()->transform().localAngle = 90;  // the point to the left, on the box
  // While on: two sound waves, quarter arcs opening to the right of the cone.
  GameObject* on = UI::NewRect(o, "On", Fill());
  for (const float r : {0.15f, 0.29f}) {
    // `r` is the wave's radius as a share of the button. Dividing the thickness by it gives 0.37
    // for the inner ring and 0.19 for the outer one; multiplied by their radii both come to 0.055,
    // so the strokes look equally wide.
    Image* wave = UI::NewShape(
        on, "Wave", Centre({-s.x * 0.07f, 0}, {s.x * r * 2, s.y * r * 2}),
        {.shape = ShapeKind::Ring, .color = Palette::HudInk, .thickness = 0.055f / r, .catchesPresses = false});
    wave->fillMethod = FillMethod::Radial360;
    wave->fillAmount = 0.25f;                          // top to right, clockwise ...
    wave->gameObject()->transform().localAngle = -45;  // ... turned to centre on the right
  }
  t->graphic = on;
  // While off: the speaker struck through.
  GameObject* off = UI::NewRect(o, "Off", Fill());
  Image* slash = UI::NewShape(
      off, "Slash", Centre({0, 0}, {s.x * 0.09f, s.y * 0.78f}),
      {.shape = ShapeKind::RoundedRect, .color = Palette::Warning, .cornerRadius = 0.5f, .catchesPresses = false});
  slash->gameObject()->transform().localAngle = 45;
  o->AddComponent<ToggleOffMark>()->offMark = off;
  // Drawn from the stored setting at once: a scene can be shown before it starts (held
  // under a sign-in panel), and its controller only reads the setting when it starts.
  const bool soundOn = SceneControl::SoundOn();
  // Set without notifying, since this only mirrors the stored setting and is not a change made by
  // the player.
  t->SetIsOnWithoutNotify(soundOn);
  // Set by hand because ToggleOffMark corrects the mark only in its LateUpdate, which would come
  // too late for a scene drawn before it starts.
  off->SetActive(!soundOn);
  return t;
}

Toggle* SwitchToggle(GameObject* parent, const std::string& name, const Place& place, bool on) {
  // The pill itself takes the presses; what lies on it only shows the state.
  Image* face = UI::NewShape(parent, name, place,
                             {.shape = ShapeKind::RoundedRect, .color = Color{0, 0, 0, 0}, .cornerRadius = 0.5f});
  GameObject* o = face->gameObject();
  Toggle* t = o->AddComponent<Toggle>();
  t->targetGraphic = face;
  const Vec2 s = place.size;
  // The knob is 0.78 of the pill's height and keeps the same inset at the top, the bottom and the
  // end. For a height of 50 it is 39 wide with an inset of 5.5, so its centre lies 25 from the
  // end, where the rounded end has its centre too.
  const float knob = s.y * 0.78f, inset = (s.y - knob) * 0.5f;
  // Builds one whole picture of the switch, track and knob. `knobX` is the end the knob rests at,
  // 0 for left and 1 for right, and also decides which way the inset is applied.
  auto state = [&](const char* stateName, Color track, float knobX) {
    GameObject* g = UI::NewRect(o, stateName, Fill());
    UI::NewShape(g, "Track", Fill(),
                 {.shape = ShapeKind::RoundedRect, .color = track, .cornerRadius = 0.5f, .catchesPresses = false});
    UI::NewShape(g, "Knob",
                 At({knobX, 0.5f}, {knobX < 0.5f ? inset + knob * 0.5f : -inset - knob * 0.5f, 0}, {knob, knob}),
                 {.shape = ShapeKind::Circle, .color = Color::White(), .catchesPresses = false});
    return g;
  };
  t->graphic = state("On", Palette::Gold, 1);
  GameObject* off = state("Off", Palette::Quiet, 0);
  o->AddComponent<ToggleOffMark>()->offMark = off;
  t->SetIsOnWithoutNotify(on);
  t->graphic->SetActive(on);
  off->SetActive(!on);
  return t;
}

// Returns the first button met under that name, or null when there is none or `root` is null. An
// object with the right name but no Button does not end the search. Where names repeat, as between
// panels, pass the panel as the root.
Button* ButtonNamed(GameObject* root, const std::string& name) {
  Button* found = nullptr;
  if (root != nullptr)
    root->VisitSubtree(true, [&](GameObject& o) {
      if (found == nullptr && o.name == name) found = o.GetComponent<Button>();
    });
  return found;
}

// Starts hidden, so callers can fill the layer before it is seen. It covers its parent and keeps
// taking presses, which stops taps beside a panel from reaching what lies beneath.
GameObject* DimLayer(GameObject* parent, const std::string& name) {
  GameObject* o = UI::NewShape(parent, name, Fill(), {.color = Palette::Dim})->gameObject();
  o->SetActive(false);
  return o;
}

GameObject* PopupPanel(GameObject* layer, const std::string& name, Vec2 size, Vec2 pos) {
  return UI::NewShape(layer, name, Centre(pos, size),
                      {.shape = ShapeKind::RoundedRect, .color = Palette::PanelFace, .cornerRadius = 0.18f})
      ->gameObject();
}

Slider* TimeGauge(GameObject* parent, const std::string& name, const Place& place) {
  GameObject* o = UI::NewRect(parent, name, place);
  Slider* s = o->AddComponent<Slider>();
  // The gauge only displays a value; the player cannot drag it.
  s->interactable = false;
  UI::NewShape(
      o, "Background", Fill(),
      {.shape = ShapeKind::RoundedRect, .color = Color{0, 0, 0, 0.35f}, .cornerRadius = 0.5f, .catchesPresses = false});
  // Inset by 4 on each side, so a rim of the background stays visible around a full bar.
  GameObject* area = UI::NewRect(o, "Fill Area", Fill(4, 4, 4, 4));
  Image* fill = UI::NewShape(
      area, "Fill", Fill(),
      {.shape = ShapeKind::RoundedRect, .color = Palette::Gold, .cornerRadius = 0.5f, .catchesPresses = false});
  s->fillRect = fill->rectTransform();
  return s;
}

void PopIn(GameObject* o, float seconds) {
  Tween* t = o->AddComponent<Tween>();
  t->kind = Tween::Kind::Scale;
  t->from = {0.3f, 0.3f, 1};
  t->to = {1, 1, 1};
  t->duration = seconds;
  // OutBack runs a little past the full size before settling, which gives the pop its bounce.
  t->ease = Tween::Ease::OutBack;
}

// A gentler pop than PopIn, from 0.85 in 0.18 seconds, with an AutoTween beside it. Pass
// `unscaled` for panels that open while game time is stopped, or the tween would stay at its small
// starting size.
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
  // The mark is wrong exactly when its active state equals the toggle's, for example both true;
  // only then is it switched, so an unchanged toggle costs no activation. The component must sit
  // on the toggle's own object, and without a toggle or a mark it does nothing.
  if (t != nullptr && offMark && offMark->activeSelf() == t->isOn()) offMark->SetActive(!t->isOn());
}

}  // namespace SceneKit
