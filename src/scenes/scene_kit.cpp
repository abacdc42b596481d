/*
 * Builds the game's screens and playing field out of engine objects, and holds the per-frame code
 * of their small helper components. A Place describes a rectangle, Node turns it into a
 * RectTransform, and images, labels, buttons, menus and overlays are stacked on that. The helper
 * components read the object they follow each frame and correct themselves. For the board, the
 * camera view takes the level camera's size, fits the board between HUD and banner, and captions
 * then read the resulting screen rectangle. The world builder creates its objects first and links
 * them at the end.
 */
#include "scenes/scene_kit.h"

#include <algorithm>
#include <cmath>

#include "game/scene_control.h"
#include "home/auto_canvas_alpha.h"
#include "home/ui_effects.h"
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/maze_popup.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "sdk/ads.h"
#include "services/progress.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/tween.h"
#include "play/line_render_alpha.h"
#include "play/mark_line.h"
#include "play/player_sliding.h"
#include "play/slide_control.h"

namespace SceneKit {

// [SECTION] UI placement and pieces -----------------------------------------------------

Place At(Vec2 anchor, Vec2 pos, Vec2 size) {
  Place p;
  p.anchorMin = p.anchorMax = anchor;
  p.pos = pos;
  p.size = size;
  return p;
}

// Turns four insets into the offset and size of a stretched rectangle with a centred pivot. The
// size is added to the parent's, so it is negative: Fill(10, 0, 30, 0) gives an x offset of -10
// and a width of -40, which in a parent 100 wide leaves 10 free on the left and 30 on the right.
Place Fill(float left, float bottom, float right, float top) {
  Place p;
  p.anchorMin = {0, 0};
  p.anchorMax = {1, 1};
  p.pos = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  p.size = {-(left + right), -(bottom + top)};
  return p;
}

// Anchored to one vertical line in the middle and stretched between bottom and top: the width is
// fixed at 720, the canvas's reference width, while a height of 0 means exactly the parent's
// height.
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

// The one place where a Place becomes a RectTransform; the panels, labels and controls below are
// all created through it, so a new Place field has to be copied here to have an effect.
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
  // A starting value for rounded faces; MakeButton and TimeGauge overwrite it after the call.
  if (shape == ShapeKind::RoundedRect) img->cornerRadius = 0.18f;
  return img;
}

Text* Label(GameObject* parent, const std::string& name, const Place& place, const std::string& text,
            float fontSize, Color color, bool bold, TextAlign align) {
  Text* t = Node(parent, name, place)->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  t->alignment = align;
  // Text takes no presses, so a caption lying over a button leaves them to the button's face.
  t->raycastTarget = false;
  return t;
}

// The face image is both what is drawn and the button's target graphic, and the caption is a child
// that fills it. An empty onClick adds no listener, which Buttons::Make relies on to do its own
// wiring; an empty caption adds no label, which PauseButton uses to draw bars instead.
Button* MakeButton(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                   Color face, const Component* owner, std::function<void()> onClick, float fontSize,
                   ShapeKind shape) {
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
  // The bars scale with the button. At 88 x 88 they are about 11.4 wide and 37 high; their centres
  // lie 1.8 bar widths apart, which leaves a gap of 0.8 bar widths, about 9.
  const float w = place.size.x * 0.13f, h = place.size.y * 0.42f;
  Panel(b->gameObject(), "BarLeft", Centre({-w * 0.9f, 0}, {w, h}), Palette::HudInk, ShapeKind::Rect, false);
  Panel(b->gameObject(), "BarRight", Centre({w * 0.9f, 0}, {w, h}), Palette::HudInk, ShapeKind::Rect, false);
  return b;
}

// The speaker itself is always shown; two child groups tell the states apart. The waves are the
// toggle's own graphic, and the slash is switched by ToggleOffMark.
Toggle* SoundToggle(GameObject* parent, const std::string& name, const Place& place) {
  Image* face = Panel(parent, name, place, Color{1, 1, 1, 0.16f}, ShapeKind::Circle);
  GameObject* o = face->gameObject();
  Toggle* t = o->AddComponent<Toggle>();
  t->targetGraphic = face;
  // A speaker: a box and a cone opening to the right.
  const Vec2 s = place.size;
  Panel(o, "SpeakerBox", Centre({-s.x * 0.24f, 0}, {s.x * 0.12f, s.y * 0.2f}), Palette::HudInk, ShapeKind::Rect, false);
  // The size is given before the quarter turn, so on screen 0.44 is the height and 0.22 the depth.
  // On a square button the cone reaches from -0.27 to -0.05 of the width and overlaps the box,
  // which ends at -0.18, so no gap shows between them.
  Image* cone = Panel(o, "SpeakerCone", Centre({-s.x * 0.16f, 0}, {s.x * 0.44f, s.y * 0.22f}), Palette::HudInk,
                      ShapeKind::Triangle, false);
  cone->gameObject()->transform().localAngle = 90;  // the point to the left, on the box
  // While on: two sound waves, quarter arcs opening to the right of the cone.
  GameObject* on = Node(o, "On", Fill());
  for (const float r : {0.15f, 0.29f}) {
    Image* wave = Panel(on, "Wave", Centre({-s.x * 0.07f, 0}, {s.x * r * 2, s.y * r * 2}), Palette::HudInk,
                        ShapeKind::Ring, false);
    // Divided by the wave's radius factor so that both strokes match: about 0.37 for the small
    // wave and 0.19 for the large one, each giving 0.055 when multiplied by its factor.
    wave->thickness = 0.055f / r;
    wave->fillMethod = FillMethod::Radial360;
    wave->fillAmount = 0.25f;                         // top to right, clockwise ...
    wave->gameObject()->transform().localAngle = -45;  // ... turned to centre on the right
  }
  t->graphic = on;
  // While off: the speaker struck through.
  GameObject* off = Node(o, "Off", Fill());
  Image* slash = Panel(off, "Slash", Centre({0, 0}, {s.x * 0.09f, s.y * 0.78f}), Palette::Warning,
                       ShapeKind::RoundedRect, false);
  slash->cornerRadius = 0.5f;
  slash->gameObject()->transform().localAngle = 45;
  // Toggle.graphic is already taken by the waves, so the mark for the off state needs a component
  // of its own.
  o->AddComponent<ToggleOffMark>()->offMark = off;
  // Drawn from the stored setting at once: a scene can be shown before it starts (held
  // under a sign-in panel), and its controller only reads the setting when it starts.
  const bool soundOn = SceneControl::SoundOn();
  // Set without notifying, because showing the stored setting is not a change made by the player.
  // The off mark is set by hand as well, since ToggleOffMark would correct it only at its next
  // LateUpdate.
  t->SetIsOnWithoutNotify(soundOn);
  off->SetActive(!soundOn);
  return t;
}

// Keeps the first match of the walk, which runs on to its end after a hit. An object with the
// right name but no Button leaves the result null, so a later namesake that has one can still be
// found. Returns null for a null root.
Button* ButtonNamed(GameObject* root, const std::string& name) {
  Button* found = nullptr;
  if (root != nullptr)
    root->VisitSubtree(true, [&](GameObject& o) {
      if (found == nullptr && o.name == name) found = o.GetComponent<Button>();
    });
  return found;
}

// Unlike ButtonNamed this looks at one exact path. A null root, a path that leads nowhere and an
// object without a Button all give null, so callers have to check.
Button* ButtonAt(GameObject* root, const std::string& path) {
  GameObject* o = root != nullptr ? root->FindChild(path) : nullptr;
  return o != nullptr ? o->GetComponent<Button>() : nullptr;
}

// Panels are built as children of this layer, so activating or hiding this one object shows or
// hides a whole popup. It starts hidden.
GameObject* DimLayer(GameObject* parent, const std::string& name) {
  GameObject* o = Panel(parent, name, Fill(), Palette::Dim)->gameObject();
  o->SetActive(false);
  return o;
}

GameObject* PopupPanel(GameObject* layer, const std::string& name, Vec2 size, Vec2 pos) {
  return Panel(layer, name, Centre(pos, size), Palette::PanelFace, ShapeKind::RoundedRect)->gameObject();
}

// A Slider used as a display: it is not interactable, and none of its images catch presses. The
// slider drives the fill rectangle inside an area inset by 4 units, which leaves a dark rim of the
// background round the bar.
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

// [SECTION] Shared panels ---------------------------------------------------------------

void PopIn(GameObject* o, float seconds) {
  // Adds the Tween alone, without the AutoTween that PopInAtEveryShowing puts beside it. OutBack
  // shoots a little past full size before it settles.
  Tween* t = o->AddComponent<Tween>();
  t->kind = Tween::Kind::Scale;
  t->from = {0.3f, 0.3f, 1};
  t->to = {1, 1, 1};
  t->duration = seconds;
  t->ease = Tween::Ease::OutBack;
}

// For panels that are opened again and again. Pass `unscaled` for a panel that can open while game
// time stands still; a tween on scaled time would then stay at its small starting size.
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

// Gives a button its press sound at once and its click behaviour for later. On a press the shared
// click hook runs before the button's own action; either may be empty. Calling this twice on one
// button adds a second listener, so both actions would run.
void Buttons::Wire(Button* button, std::function<void()> action) const {
  if (sound != nullptr) sound(button->gameObject());
  // The hook is copied into the lambda instead of being reached through `this`, so the Buttons
  // value may be gone by the time the button is pressed.
  std::function<void()> run = [click = this->click, action = std::move(action)] {
    if (click) click();
    if (action) action();
  };
  if (owner != nullptr) {
    button->onClick.AddListener(owner, std::move(run));
  } else {
    button->onClick.AddListener(std::move(run));
  }
}

Button* Buttons::Make(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                      Color face, std::function<void()> action, float fontSize, ShapeKind shape) const {
  // Owner and action are left null here because Wire adds the listener; passing the action on as
  // well would run it twice for one press.
  Button* b = MakeButton(parent, name, place, caption, face, nullptr, nullptr, fontSize, shape);
  Wire(b, std::move(action));
  return b;
}

// Both controls are 88 units wide with centres 66 in from the side and 60 down, so they cover 22
// to 110 from their edge and 16 to 104 from the top. The pause button goes through Buttons::Wire;
// the sound toggle is connected by hand, so the shared click hook does not run for it.
TopRow HudTopRow(GameObject* hud, const Buttons& buttons, std::function<void()> onPause,
                 std::function<void()> onSound) {
  TopRow row;
  row.pause = PauseButton(hud, kShowExitButton, At({0, 1}, {66, -60}, {88, 88}), nullptr, nullptr);
  buttons.Wire(row.pause, std::move(onPause));
  row.sound = SoundToggle(hud, "Tg_Sound", At({1, 1}, {-66, -60}, {88, 88}));
  if (onSound) {
    // The toggle's new value is dropped, as onSound takes no argument; a handler that needs the
    // state has to read it for itself.
    auto changed = [onSound = std::move(onSound)](bool) { onSound(); };
    if (buttons.owner != nullptr) {
      row.sound->onValueChanged.AddListener(buttons.owner, std::move(changed));
    } else {
      row.sound->onValueChanged.AddListener(std::move(changed));
    }
  }
  return row;
}

// A band across the full width of its parent: anchorY picks the height as a fraction of the
// parent, y shifts the band from there, and a width of 0 adds nothing to the stretch.
Place Strip(float anchorY, float y, float height) {
  Place p;
  p.anchorMin = {0, anchorY};
  p.anchorMax = {1, anchorY};
  p.pos = {0, y};
  p.size = {0, height};
  return p;
}

// Strip and word share a centre 60 units above the middle of the canvas. The pop-in sits on the
// word alone, so the strip appears at full size at once. Neither catches presses, so swipes and
// buttons behind the banner are not blocked by it.
GameObject* ReadyBanner(GameObject* canvas, const std::string& name) {
  GameObject* ready = Node(canvas, name, Fill());
  Panel(ready, "Strip", Strip(0.5f, 60, 190), Color{0, 0, 0, 0.55f}, ShapeKind::Rect, false);
  GameObject* word = Label(ready, "Ready", Centre({0, 60}, {600, 150}), "READY", 96, Palette::Gold, true)->gameObject();
  PopIn(word, 0.35f);
  ready->SetActive(false);
  return ready;
}

namespace {
// A menu's rhythm: the title 70 below the panel's top, the first button 210 below it,
// then one every 115; 85 under the last button's centre.
constexpr float kMenuTitleDrop = 70, kMenuFirstDrop = 210, kMenuStep = 115, kMenuFoot = 85;
}  // namespace

GameObject* MenuLayer(GameObject* canvas, const std::string& name, const std::string& title,
                      const std::vector<Choice>& choices, const Buttons& buttons) {
  GameObject* layer = DimLayer(canvas, name);
  const float n = static_cast<float>(choices.size());
  // The panel grows with the number of buttons: two give 210 + 115 + 85 = 410, three give 525. The
  // max keeps an empty list from shrinking it below the height for one button, 295.
  const float height = kMenuFirstDrop + kMenuStep * std::max(0.0f, n - 1) + kMenuFoot;
  GameObject* panel = PopupPanel(layer, "Panel", {520, height});
  PopInAtEveryShowing(panel, true);  // menus open on a paused game too
  Label(panel, "Title", At({0.5f, 1}, {0, -kMenuTitleDrop}, {440, 80}), title, 56, Palette::Ink, true);
  // Measured from the panel's centre, with y pointing up. For two buttons the first sits at 205 -
  // 210 = -5 and the second at -120, which is 85 above the panel's bottom edge at -205.
  float y = height * 0.5f - kMenuFirstDrop;
  for (const Choice& c : choices) {
    buttons.Make(panel, c.name, Centre({0, y}, {400, 96}), c.caption, c.face, c.action, c.fontSize);
    y -= kMenuStep;
  }
  return layer;
}

// A MenuLayer with two fixed choices, so it opens hidden and animates like the other menus. Tests
// or controllers that look buttons up by name depend on the names given here.
GameObject* ExitConfirm(GameObject* canvas, const std::string& name, const Buttons& buttons,
                        std::function<void()> onContinue, std::function<void()> onQuit) {
  return MenuLayer(canvas, name, "QUIT GAME?",
                   {{kContinueButton, "CONTINUE", Palette::Accent, std::move(onContinue)},
                    {"Bn_Quit", "QUIT", Palette::Quiet, std::move(onQuit)}},
                   buttons);
}

void ButtonRow(GameObject* parent, float y, const std::vector<Choice>& choices, const Buttons& buttons) {
  const size_t n = choices.size();
  // `gap` runs from centre to centre, not between edges: buttons 220 wide at a step of 260 stand
  // 40 apart. A lone button has room to be wider.
  const float width = n == 1 ? 300.0f : 220.0f, gap = 260.0f;
  // Centres the row on x = 0: two buttons go to -130 and 130, three to -260, 0 and 260. The count
  // is unsigned, so subtracting 1 from an empty list would wrap round to a huge number.
  float x = -gap * static_cast<float>(n > 0 ? n - 1 : 0) * 0.5f;
  for (const Choice& c : choices) {
    buttons.Make(parent, c.name, Centre({x, y}, {width, 96}), c.caption, c.face, c.action, c.fontSize);
    x += gap;
  }
}

// The message label is created empty and handed back with the layer, for the caller to fill in
// before showing it. Measured from the panel's centre, the text covers 170 down to -110 and the
// buttons -152 to -248, so a long message has to wrap within 280 units to stay clear of them.
LoadErrorLayer LoadError(GameObject* canvas, const std::string& name, const std::vector<Choice>& choices,
                         const Buttons& buttons) {
  LoadErrorLayer out;
  out.layer = DimLayer(canvas, name);
  GameObject* panel = PopupPanel(out.layer, "Panel", {620, 560});
  Label(panel, "Title", At({0.5f, 1}, {0, -70}, {560, 70}), "SORRY", 52, Palette::Warning, true);
  out.text = Label(panel, "Text", Centre({0, 30}, {560, 280}), "", 26, Palette::Ink);
  out.text->wrap = true;
  ButtonRow(panel, -200, choices, buttons);
  return out;
}

// The cover catches presses, so while it is shown the controls behind it cannot be used. The
// CanvasGroup sits on the cover itself, so that the fade takes the background and the word
// together.
GameObject* LoadingOverlay(GameObject* canvas, const std::string& name) {
  Image* cover = Panel(canvas, name, Fill(), Palette::Backdrop, ShapeKind::Rect, true);
  GameObject* layer = cover->gameObject();
  CanvasGroup* group = layer->AddComponent<CanvasGroup>();
  Label(layer, "Text", Centre({0, 0}, {400, 60}), "LOADING", 34, Palette::HudInk, true);
  AutoCanvasAlpha* fade = layer->AddComponent<AutoCanvasAlpha>();
  fade->autoCanvasGroup = group;
  fade->autoSpeed = 2.0f;
  layer->SetActive(false);
  return layer;
}

// [SECTION] Small components of the playing scenes --------------------------------------

void ToggleOffMark::LateUpdate() {
  const Toggle* t = gameObject()->GetComponent<Toggle>();
  // The mark should be shown exactly when the toggle is off, so equal values mean it is wrong.
  // SetActive is then called on a mismatch and not in every frame.
  if (t != nullptr && offMark && offMark->activeSelf() == t->isOn()) offMark->SetActive(!t->isOn());
}

void HandSwipe::OnEnable() {
  elapsed = 0;
  if (RectTransform* rt = gameObject()->GetComponent<RectTransform>()) rt->anchoredPosition = rest;
}

void HandSwipe::Update() {
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  // A cycle length of zero would make the fmod below return NaN and lose the hand's position.
  if (rt == nullptr || seconds <= 0) return;
  elapsed += Time::deltaTime();
  // Drag over the first three quarters of the cycle, rest for the last quarter.
  const float t = std::fmod(elapsed, seconds) / seconds;
  // The drag slows towards its end. With 0.8 seconds and a travel of 160, after 0.3 seconds t is
  // 0.375, k is 0.5 and eased is 0.75, so the hand is 120 units out. It arrives at 0.6 seconds,
  // waits until 0.8 and jumps back to its rest place.
  const float k = t < 0.75f ? t / 0.75f : 1.0f;
  const float eased = 1.0f - (1.0f - k) * (1.0f - k);
  rt->anchoredPosition = rest + direction * (travel * eased);
}

// Works in two passes: the first adds up the widths of the shown children, the second places them
// from the left end. Widths of 100 and 60 with a gap of 20 start at -90 and get centres at -40 and
// 60, so the row ends at 90. This expects children anchored and pivoted at their middle.
void CentredRow::Arrange() {
  GameObject* row = gameObject();
  float total = 0;
  int shown = 0;
  for (int i = 0; i < row->childCount(); ++i) {
    GameObject* c = row->GetChild(i);
    if (!c->activeSelf()) continue;
    if (const RectTransform* rt = c->GetComponent<RectTransform>()) total += rt->sizeDelta.x, ++shown;
  }
  if (shown == 0) return;
  float x = -(total + gap * static_cast<float>(shown - 1)) / 2;
  for (int i = 0; i < row->childCount(); ++i) {
    GameObject* c = row->GetChild(i);
    RectTransform* rt = c->activeSelf() ? c->GetComponent<RectTransform>() : nullptr;
    if (rt == nullptr) continue;
    // Only x is written, so a child keeps the height it was given.
    rt->anchoredPosition.x = x + rt->sizeDelta.x / 2;
    x += rt->sizeDelta.x + gap;
  }
}

// A panel counts when it is active together with its parents, so one left active under a hidden
// layer does not cover anything. The alpha switches between 0 and 1 in one step and is written
// every frame, so another script cannot keep its own value in this group.
void CoveredByPanels::LateUpdate() {
  bool covered = false;
  for (const auto& p : panels) covered = covered || (p && p->activeInHierarchy());
  CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
  if (group == nullptr) group = gameObject()->AddComponent<CanvasGroup>();
  group->alpha = covered ? 0.0f : 1.0f;
}

void HintLineView::LateUpdate() {
  const LineRendererData* data = gameObject()->GetComponent<LineRendererData>();
  LineRenderer* line = gameObject()->GetComponent<LineRenderer>();
  if (data == nullptr || line == nullptr) return;
  const size_t n = data->positions().size();
  // `seen_` starts at the largest size_t, so the first frame copies even an empty list. The
  // renderer's own count is checked too, so the points are copied again if something else has
  // changed it.
  if (n == seen_ && line->positionCount() == static_cast<int>(n)) return;
  line->SetPositions(data->positions());
  seen_ = n;
}

// Works from the cells' world positions at the time of the call, so rows still moving in are drawn
// where they stand. Without a board or cells it returns before opening a mesh.
void BoardView::Draw(DrawList& out, const WorldView& view) const {
  const LoadMaze* b = board.get();
  if (b == nullptr || b->_floors.empty()) return;
  const RGBA8 floorRgba = ToRGBA8(floorColor), wallRgba = ToRGBA8(wallColor);
  const float h = 0.5f, t = wallThickness * 0.5f;
  auto quad = [&](float x0, float z0, float x1, float z1, RGBA8 c) {
    const Vec2 a = view.ToPixels(x0, z0), d = view.ToPixels(x1, z1);
    // Quads that lie wholly off the screen add no vertices, which matters when the view shows just
    // part of a big board. The min and max make the test independent of which corner has the
    // larger pixel value.
    if (std::fmax(a.x, d.x) < 0 || std::fmin(a.x, d.x) > view.screen.x || std::fmax(a.y, d.y) < 0 ||
        std::fmin(a.y, d.y) > view.screen.y)
      return;
    const int i0 = out.AddVertex({a.x, a.y}, c), i1 = out.AddVertex({d.x, a.y}, c);
    const int i2 = out.AddVertex({d.x, d.y}, c), i3 = out.AddVertex({a.x, d.y}, c);
    out.AddTriangle(i0, i1, i2);
    out.AddTriangle(i0, i2, i3);
  };
  out.BeginMesh(this);
  // Tiles first, walls over them; a tile reaches a hair past its cell so that no seam
  // shows between neighbours.
  for (const auto& cell : b->_floors) {
    if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
    const Vec3 p = cell->transform().position();
    quad(p.x - h - 0.01f, p.z - h - 0.01f, p.x + h + 0.01f, p.z + h + 0.01f, floorRgba);
  }
  // A wall between two cells is flagged on both: the cell below (or to the left) draws
  // it, unless that cell is not where this side is (a row not yet in place).
  const int X = b->xFloorSize;
  const int count = static_cast<int>(b->_floors.size());
  // Tells whether neighbour `id` already draws the wall shared with the asking cell: it must
  // exist, flag the facing side, be shown and stand exactly at `at`. The positions are compared
  // without tolerance, so while a row is out of place both cells draw their own wall and no gap
  // appears.
  auto drawnBy = [&](int id, Vec3 at, int side) {
    if (id < 0 || id >= count) return false;
    const MazePopup* n = b->_floors[static_cast<size_t>(id)].get();
    if (n == nullptr || n->_wall[static_cast<size_t>(side)] != 1 || !n->gameObject()->activeInHierarchy()) return false;
    const Vec3 q = n->transform().position();
    return q.x == at.x && q.z == at.z;
  };
  for (int id = 0; id < count; ++id) {
    const MazePopup* cell = b->_floors[static_cast<size_t>(id)].get();
    if (cell == nullptr || !cell->gameObject()->activeInHierarchy()) continue;
    const Vec3 p = cell->transform().position();
    const auto& w = cell->_wall;
    // Sides 0 and 1 are the upper and right edges and are drawn without asking. Bars run half a
    // wall thickness past the cell at both ends, so that two meeting at a corner fill it: at 0.12
    // thick a bar is 1.12 long.
    if (w[0] == 1) quad(p.x - h - t, p.z + h - t, p.x + h + t, p.z + h + t, wallRgba);
    if (w[1] == 1) quad(p.x + h - t, p.z - h - t, p.x + h + t, p.z + h + t, wallRgba);
    // In the bottom row id - X is negative, so drawnBy says no and the outer wall is drawn here.
    if (w[2] == 1 && !drawnBy(id - X, {p.x, 0, p.z - 1}, 0)) quad(p.x - h - t, p.z - h - t, p.x + h + t, p.z - h + t, wallRgba);
    // The modulo test stops the first cell of a row from taking the last cell of the row before as
    // its left neighbour: with 5 columns, cell 10 would otherwise ask cell 9. The test for X > 0
    // must come first, as a modulo by zero is undefined.
    if (w[3] == 1 && !(X > 0 && id % X != 0 && drawnBy(id - 1, {p.x - 1, 0, p.z}, 1)))
      quad(p.x - h - t, p.z - h - t, p.x - h + t, p.z + h + t, wallRgba);
  }
  out.EndMesh();
}

// Zero when no strip is reserved, when the NoAds progress value is set or when there is no
// advertising SDK. A negative height from the SDK counts as 0.
float CameraSync::BannerHeight() const {
  if (!reserveBanner || Progress::Get(Progress::NoAds)) return 0;
  ads::AdvertisingSdk* sdk = ads::AdvertisingSdk::current();
  if (sdk == nullptr) return 0;
  return static_cast<float>(std::max(0, sdk->AnchoredAdaptiveBannerSizePortrait(ads::AdSize::FullWidth).height));
}

// The top is the lowest edge found among the HUD's direct children. Hidden children count too, so
// the band does not jump when one is shown. Taking the lower of two opposite corners also covers a
// rectangle that is flipped.
PixelRect CameraSync::FreeBand() const {
  const Camera* drawing = gameObject()->GetComponent<Camera>();
  const Vec2 screen = drawing != nullptr ? drawing->pixelSize() : Vec2{};
  float top = screen.y;
  if (const RectTransform* layer = hud.get()) {
    Vec2 c[4];
    for (int i = 0; i < layer->gameObject()->childCount(); ++i)
      if (const auto* rt = layer->gameObject()->GetChild(i)->GetComponent<RectTransform>()) {
        rt->GetWorldCorners(c);
        top = std::min(top, std::min(c[0].y, c[2].y));
      }
  }
  // Capped at the top edge: with the HUD down to 100 and a banner of 150, the band becomes empty
  // at 100 instead of getting a negative height, and LateUpdate then keeps the rule's framing.
  const float bottom = std::min(BannerHeight(), top);
  return {0, bottom, screen.x, std::max(0.0f, top - bottom)};
}

void CameraSync::LateUpdate() {
  const LevelCamera* fitted = gameObject()->GetComponent<LevelCamera>();
  Camera* drawing = gameObject()->GetComponent<Camera>();
  if (fitted == nullptr || drawing == nullptr) return;
  // The rule's framing is restored each frame before anything is measured. Otherwise the
  // projections below would start from the last correction, and the early returns would leave that
  // in place instead of the rule's view.
  drawing->orthographicSize = fitted->orthographicSize;
  drawing->viewOffset = {0, 0};
  const LoadMaze* b = board.get();
  if (b == nullptr || b->_floors.empty()) return;
  // The board's extent on the board plane, walls included, from the cells' map places
  // (the load animation moves their rows, not them); the cells never move after the
  // board is built, so it is found once.
  if (extentOf_ != b->_floors.size()) {
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
    for (const auto& cell : b->_floors) {
      // Returns before `extentOf_` is set, so the next frame tries again and no half-built extent
      // is kept.
      if (!cell) return;  // still being built
      const Vec3 p = cell->transform().localPosition;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    // Half a cell plus half a wall. The 0.06 matches BoardView's default wall thickness of 0.12;
    // with thicker walls it has to grow as well, or the outer walls reach past the extent.
    const float edge = 0.5f + 0.06f;
    extent_ = {x0 - edge, z0 - edge, x1 + edge, z1 + edge};
    extentOf_ = b->_floors.size();
  }
  const float x0 = extent_[0], z0 = extent_[1], x1 = extent_[2], z1 = extent_[3];
  // Where the camera rule puts it, in pixels.
  const Vec2 screen = drawing->pixelSize();
  // The HUD stands still and the banner keeps its height: the band changes only with
  // the screen.
  if (screen != bandFor_) {
    band_ = FreeBand();
    bandFor_ = screen;
  }
  const PixelRect band = band_;
  if (screen.y <= 0 || band.w <= 0 || band.h <= 0) return;
  const Vec2 a = drawing->WorldToScreenPoint({x0, 0, z0}), d = drawing->WorldToScreenPoint({x1, 0, z1});
  const float m = marginPixels;
  // The margin is asked for above and below but not at the sides, so a board that the rule fits to
  // the full screen width is left as it is.
  if (a.x >= band.x && d.x <= band.x + band.w && a.y >= band.y + m && d.y <= band.y + band.h - m) return;
  // Into the band: the rule's zoom if the board fits there, else just small enough.
  const float rulePpu = drawing->pixelsPerUnit();
  // The smallest of three scales, in pixels per unit. For 10 x 20 cells the extent is 10.12 x
  // 20.12; in a band of 720 x 1000 with a margin of 6, the width allows about 70 and the height
  // about 49.1, so a rule of 60 is cut to 49.1.
  const float ppu = std::min({rulePpu, (band.w - 2 * m) / (x1 - x0), (band.h - 2 * m) / (z1 - z0)});
  if (ppu <= 0) return;
  // The orthographic size is half the visible height in units: 1280 pixels at 49.1 per unit give
  // about 13.
  drawing->orthographicSize = screen.y / (2 * ppu);
  const Vec2 boardCentre{(x0 + x1) / 2, (z0 + z1) / 2};
  const Vec2 bandCentre{band.x + band.w / 2, band.y + band.h / 2};
  // Moves the view the opposite way to the band: if the band's centre lies 100 pixels above the
  // screen's and the scale is 50, the view centres 2 units below the board's middle, which lifts
  // the board by those 100 pixels.
  const Vec2 centre = boardCentre - (bandCentre - screen * 0.5f) / ppu;
  const Vec3 at = transform().position();
  drawing->viewOffset = centre - Vec2{at.x, at.z};
}

// Projects the stored extent through the camera as it is framed now, so a caller that runs before
// this component's LateUpdate gets the previous framing. The result is empty while the extent does
// not belong to the current number of cells.
PixelRect CameraSync::BoardOnScreen() const {
  const Camera* drawing = gameObject()->GetComponent<Camera>();
  const LoadMaze* b = board.get();
  if (drawing == nullptr || b == nullptr || extentOf_ == 0 || extentOf_ != b->_floors.size()) return {};
  const Vec2 a = drawing->WorldToScreenPoint({extent_[0], 0, extent_[1]});
  const Vec2 d = drawing->WorldToScreenPoint({extent_[2], 0, extent_[3]});
  const float x0 = std::min(a.x, d.x), y0 = std::min(a.y, d.y);
  return {x0, y0, std::max(a.x, d.x) - x0, std::max(a.y, d.y) - y0};
}

void UnderBoard::LateUpdate() {
  const CameraSync* sync = view.get();
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  const Canvas* canvas = rt != nullptr ? rt->canvas() : nullptr;
  if (sync == nullptr || canvas == nullptr) return;
  const PixelRect boardRect = sync->BoardOnScreen();
  const float k = canvas->scaleFactor();
  if (boardRect.h <= 0 || k <= 0) return;
  Vec2 c[4];
  rt->GetWorldCorners(c);
  const float height = c[1].y - c[0].y;
  // Works in screen pixels with y pointing up, hence the gap times the canvas scale. The second
  // value is the top edge at which the caption's bottom rests on the banner. With the board's
  // bottom at 300, a gap of 13 and a scale of 1.5 the first value is 280.5; a banner of 200 and a
  // caption 60 high give 260, so 280.5 wins.
  const float top = std::max(boardRect.y - gap * k, sync->BannerHeight() + height);
  // Less than half a pixel is no move: the screen it was laid out for keeps it exactly.
  const float move = top - c[1].y;
  // The move is in pixels, while anchoredPosition is in reference units.
  if (std::fabs(move) >= 0.5f) rt->anchoredPosition.y += move / k;
}

// [SECTION] The playing world ---------------------------------------------------------

namespace {
// Drawing layers of the world, bottom to top (the board itself is layer 0). The piece
// stands on the board plane like the cells do, so height alone would not lift it.
enum Layer { kTrailLayer = 1, kHintLayer = 2, kGoalLayer = 3, kArrowLayer = 4, kPieceLayer = 5 };

// Adds just the drawing to an object; its place and angle stay with the object's transform.
ShapeRenderer* Shape(GameObject* o, ShapeKind kind, Color color, Vec2 size, int layer = 0) {
  ShapeRenderer* r = o->AddComponent<ShapeRenderer>();
  r->kind = kind;
  r->color = color;
  r->size = size;
  r->sortingOrder = layer;
  return r;
}
}  // namespace

AudioClipRef Clip(const std::string& name) { return AudioClip::Named(name); }

// The board is set up last because it takes references to the floor template, hint line, row group
// and camera made before it. The returned view still has no HUD, so the scene must set one for the
// board to stay below it.
PlayWorld BuildPlayWorld() {
  PlayWorld w;

  w.camera = NewObject("Main Camera");
  w.camera->tag = "MainCamera";
  w.camera->transform().localPosition = {0, 4, 0};
  Camera* cam = w.camera->AddComponent<Camera>();
  cam->backgroundColor = Palette::Backdrop;
  LevelCamera* fitted = w.camera->AddComponent<LevelCamera>();
  w.view = w.camera->AddComponent<CameraSync>();

  // The floor template: a cell with nothing to draw (BoardView draws the board) and no
  // wall pieces to show, so each cell is one object with one component. Without wall
  // pieces the board makes no border bars either: the border cells' outer walls, drawn
  // by BoardView, frame the board.
  GameObject* floorTemplate = NewObject("FloorTemplate");
  floorTemplate->SetActive(false);
  MazePopup* floor = floorTemplate->AddComponent<MazePopup>();

  // The hint line: the board fills its points and hides it; the hint shows it.
  GameObject* hint = NewObject("HintLine");
  w.hintLine = hint->AddComponent<LineRendererData>();
  LineRenderer* hintDraw = hint->AddComponent<LineRenderer>();
  // The hint's points are read relative to the HintLine object, so moving that object would move
  // the line.
  hintDraw->useWorldSpace = false;
  hintDraw->SetColors(Palette::Hint, Palette::Hint);
  hintDraw->SetWidth(0.2f, 0.2f);
  hintDraw->sortingOrder = kHintLayer;
  hint->AddComponent<HintLineView>();

  GameObject* rows = NewObject("FloorGroup");

  // The trail, a little above the floor and below the walls.
  w.trail = NewObject("Trail");
  w.trail->transform().localPosition = {0, 0.05f, 0};
  w.trail->SetActive(false);
  LineRenderer* trailDraw = w.trail->AddComponent<LineRenderer>();
  trailDraw->SetColors(Palette::Trail, Palette::Trail);
  trailDraw->SetWidth(0.26f, 0.26f);
  trailDraw->sortingOrder = kTrailLayer;

  w.goal = NewObject("Goal");
  GameObject* goalBody = NewObject("Body", w.goal);
  // A target: a green disc, a floor-coloured ring inside, a green dot in the middle.
  Shape(goalBody, ShapeKind::Circle, Palette::Goal, {0.8f, 0.8f}, kGoalLayer);
  // Ring and dot share the disc's layer and are raised by 0.01 and 0.02 towards the camera, which
  // looks down from above.
  GameObject* inner = NewObject("Inner", goalBody);
  inner->transform().localPosition = {0, 0.01f, 0};
  Shape(inner, ShapeKind::Circle, Palette::Floor, {0.5f, 0.5f}, kGoalLayer);
  GameObject* dot = NewObject("Dot", goalBody);
  dot->transform().localPosition = {0, 0.02f, 0};
  Shape(dot, ShapeKind::Circle, Palette::Goal, {0.26f, 0.26f}, kGoalLayer);
  goalBody->SetActive(false);

  w.player = NewObject("Player");
  w.piece = w.player->AddComponent<PlayerSliding>();
  AudioSource* moveSound = w.player->AddComponent<AudioSource>();
  moveSound->clip = Clip("move");
  // The body must be created before the arrows, since PlayWorld describes them as child 0 and
  // child 1.
  GameObject* body = NewObject("Body", w.player);
  Shape(body, ShapeKind::Circle, Palette::Piece, {0.72f, 0.72f}, kPieceLayer);
  body->SetActive(false);
  GameObject* arrows = NewObject("Arrows", w.player);
  arrows->SetActive(false);
  const ShapeKind arrowKind[4] = {ShapeKind::ArrowUp, ShapeKind::ArrowRight, ShapeKind::ArrowDown,
                                  ShapeKind::ArrowLeft};
  // The index order is up, right, down, left, the same as the sides of `_wall` that BoardView
  // draws, and `_dirArrow` is filled by it. At 0.78 from the centre an arrow 0.42 wide starts at
  // 0.57, just beyond the cell's wall, which ends at 0.56.
  const Vec3 arrowPos[4] = {{0, 0, 0.78f}, {0.78f, 0, 0}, {0, 0, -0.78f}, {-0.78f, 0, 0}};
  for (int s = 0; s < 4; ++s) {
    GameObject* a = NewObject("Arrow_" + std::to_string(s), arrows);
    a->transform().localPosition = arrowPos[s];
    Shape(a, arrowKind[s], Palette::Arrow, {0.42f, 0.42f}, kArrowLayer);
    w.piece->_dirArrow[static_cast<size_t>(s)] = a;
  }
  w.piece->_dirArrowGroup = arrows;
  w.piece->_goal = w.goal;
  w.piece->_tailLine = w.trail;
  w.piece->_audio = moveSound;

  MarkLine* mark = w.trail->AddComponent<MarkLine>();
  mark->_target = w.player;

  NewObject("SlideControl")->AddComponent<SlideControl>();

  GameObject* boardObject = NewObject("LoadMaze");
  w.board = boardObject->AddComponent<LoadMaze>();
  w.board->_floor = floor;
  w.board->_hintLine = w.hintLine;
  w.board->floorGroupObj = rows;
  w.board->_camera = fitted;
  w.board->attachHintFader = LineRenderAlpha::AttachTo;
  BoardView* view = boardObject->AddComponent<BoardView>();
  view->board = w.board;
  view->staticDraw = true;  // drawn once a level, kept in a texture
  w.piece->FollowBoard(*w.board);
  w.view->board = w.board;
  return w;
}

}  // namespace SceneKit
