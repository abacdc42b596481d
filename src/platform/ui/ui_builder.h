// The one way to put a UI (and a world shape) together in a scene builder, a panel or a
// house screen. Every builder takes the parent first, the object's name second, then
// where it sits, then what it shows, and last a style struct whose fields are named at
// the call (designated initialisers); a field left out keeps the component's default.
// Each builder returns the component it is about (its object: ->gameObject()).
//
//   GameObject* canvas = UI::NewCanvas("Canvas");
//   UI::NewText(canvas, "Title", UI::At({0.5f, 1}, {0, -80}, {600, 90}), "SLIDE MAZE",
//               {.size = 56, .color = UI::Palette::Ink, .bold = true});
//   UI::NewShape(canvas, "Badge", UI::Centre({0, 0}, {64, 64}),
//                {.shape = ShapeKind::Star, .color = UI::Palette::Gold, .catchesPresses = false});
//   Button* play = UI::NewButton(canvas, "Bn_Play", UI::Centre({0, -200}, {320, 110}), "Play");
//
// [SECTION] Placement
// [SECTION] Styles
// [SECTION] Builders
#pragma once
#include <string>

#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/palette.h"
#include "platform/ui/scroll_rect.h"

namespace UI {

// [SECTION] Placement -------------------------------------------------------------------

// Where a UI object sits in its parent (RectTransform values, reference units).
struct Place {
  Vec2 anchorMin{0.5f, 0.5f};  // the anchors' corners, fractions of the parent
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};  // the point of the object that `pos` places
  Vec2 pos{0, 0};          // from the anchor point (anchoredPosition)
  Vec2 size{100, 100};     // the size, less the anchors' span (sizeDelta)
};
// A fixed-size rectangle whose `pivot` (its centre unless said) sits at `pos` from the
// anchor point `anchor`: At({0, 0.5f}, {16, 0}, {64, 40}, {0, 0.5f}) hangs from the left.
Place At(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
// A fixed-size rectangle whose centre sits at `pos` from the parent's centre.
inline Place Centre(Vec2 pos, Vec2 size) { return At({0.5f, 0.5f}, pos, size); }
// The whole parent less insets (left, bottom, right, top).
Place Fill(float left = 0, float bottom = 0, float right = 0, float top = 0);
// Its RectTransform (null for null or an object without one).
RectTransform* Rect(GameObject* obj);
// Anchors and pivot in one call (e.g. top-left: anchors (0, 1), pivot (0, 1)).
void SetAnchors(GameObject* obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot);

// [SECTION] Styles ----------------------------------------------------------------------

// How a text looks: TextStyle{.size = 56, .color = Palette::Ink, .bold = true}.
struct TextStyle {
  float size = 32;                            // font size, reference units
  Color color = Palette::Ink;                 // the glyphs' colour
  bool bold = false;                          // the bold face
  TextAlign align = TextAlign::MiddleCenter;  // where the lines sit in the rectangle
  bool wrap = true;                           // long lines break at spaces
  float minSize = 0;  // above 0: one line, shrinking as far as this, then cut with "…" (names)
};

// How a shape looks, on the UI (NewShape) or in the world (NewWorldShape):
// ShapeLook{.shape = ShapeKind::Circle, .color = Palette::Goal, .catchesPresses = false}.
struct ShapeLook {
  ShapeKind shape = ShapeKind::Rect;  // what is drawn
  Color color = Color::White();       // its fill
  float cornerRadius = 0.25f;         // RoundedRect: fraction of the shorter side
  float thickness = 0.2f;             // Ring: line width, fraction of the shorter side
  bool preserveAspect = false;        // UI: kept square in the middle (icons)
  bool catchesPresses = true;         // UI: a press on it goes no further down
  int layer = 0;                      // world: drawing order among the world's shapes
};

// A canvas: NewCanvas("Popup", {.sortingOrder = 10, .expand = true}).
struct CanvasStyle {
  int sortingOrder = 0;                     // canvases draw in this order, higher on top
  bool expand = false;                      // the whole reference area stays in view (Canvas::expand)
  float match = 0.5f;                       // 0 scales with the width, 1 with the height
  Vec2 referenceSize = UI::kReferenceSize;  // the layout's units across the canvas
};

// [SECTION] Builders --------------------------------------------------------------------

// A root canvas covering the screen.
GameObject* NewCanvas(const std::string& name, const CanvasStyle& style = {});
// An empty UI object (a group, a row, a layer).
GameObject* NewRect(GameObject* parent, const std::string& name, const Place& place = {});
// A text; it never catches presses.
Text* NewText(GameObject* parent, const std::string& name, const Place& place, const std::string& text,
              const TextStyle& style = {});
// A UI shape (a panel, a dim layer, an icon).
Image* NewShape(GameObject* parent, const std::string& name, const Place& place, const ShapeLook& look = {});
// A shape in the world at `position` in its parent's space, `size` world units large
// (the board's pieces, the editor's tiles). Only `shape`, `color`, `cornerRadius`,
// `thickness` and `layer` apply.
ShapeRenderer* NewWorldShape(GameObject* parent, const std::string& name, Vec3 position, Vec2 size,
                             const ShapeLook& look = {});
// A rounded button with a centred caption (child "Text", font 0.4 of the height).
Button* NewButton(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                  Color face = Palette::ButtonGold, Color captionColor = Palette::ButtonInk);
// A toggle: a box (child "Background") with a check mark (child "Background/Checkmark")
// and a label (child "Label") to its right; made for a 300 x 64 place.
Toggle* NewToggle(GameObject* parent, const std::string& name, const Place& place, const std::string& label, bool on);
// A horizontal slider: track, fill (child "Fill Area/Fill") and a round handle.
Slider* NewSlider(GameObject* parent, const std::string& name, const Place& place, float minValue, float maxValue,
                  float value);
// A vertical scroll view: the object is the viewport (clipping, with a background);
// its child "Content" is anchored at the top, stretched across, pivot top-left.
ScrollRect* NewScrollView(GameObject* parent, const std::string& name, const Place& place, float contentHeight,
                          Color background = {1, 1, 1, 0.85f});
// A one-line text input with a placeholder (child "Placeholder") and its text (child "Text").
InputField* NewInputField(GameObject* parent, const std::string& name, const Place& place,
                          const std::string& placeholder);
}  // namespace UI
