// Short ways to put a UI together in a scene builder.
//
//   GameObject* canvas = UI::NewCanvas("Canvas");
//   auto* play = UI::NewButton("Bn_Play", canvas, "Play", {0, -200}, {320, 110});
//   play->GetComponent<Button>()->onClick.AddListener(...);
//
// Positions are anchoredPosition values; unless said otherwise an element is anchored
// at its parent's centre with its pivot at its own centre.
#pragma once
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

namespace UI {
// A canvas with the portrait reference resolution 720 × 1280.
GameObject* NewCanvas(std::string name, Vec2 referenceResolution = {720, 1280}, float match = 0.5f,
                      int sortingOrder = 0);
// An object with a RectTransform under `parent`.
GameObject* NewRect(std::string name, GameObject* parent, Vec2 position = {0, 0}, Vec2 size = {100, 100});
// Its RectTransform.
RectTransform* Rect(GameObject* obj);
// Anchors and pivot in one call (e.g. top-left: anchors (0, 1), pivot (0, 1)).
void SetAnchors(GameObject* obj, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot);

GameObject* NewImage(std::string name, GameObject* parent, ShapeKind shape, Color color, Vec2 position, Vec2 size);
GameObject* NewText(std::string name, GameObject* parent, std::string text, float fontSize, Color color, Vec2 position,
                    Vec2 size, TextAlign align = TextAlign::MiddleCenter);
// A rounded button with a centred label (child "Text").
GameObject* NewButton(std::string name, GameObject* parent, std::string label, Vec2 position, Vec2 size,
                      Color face = {0.98f, 0.76f, 0.22f, 1}, Color labelColor = {0.15f, 0.1f, 0.05f, 1});
// A toggle: a box (child "Background") with a check mark (child "Background/Checkmark")
// and a label (child "Label") to its right.
GameObject* NewToggle(std::string name, GameObject* parent, std::string label, Vec2 position, bool on);
// A horizontal slider: track, fill (child "Fill Area/Fill") and a round handle.
GameObject* NewSlider(std::string name, GameObject* parent, Vec2 position, Vec2 size, float minValue, float maxValue,
                      float value);
// A vertical scroll view: the object is the viewport (clipping, with a background);
// its child "Content" is anchored at the top, stretched across, pivot top-left.
GameObject* NewScrollView(std::string name, GameObject* parent, Vec2 position, Vec2 size, float contentHeight,
                          Color background = {1, 1, 1, 0.85f});
// A one-line text input with a placeholder (child "Placeholder") and its text (child "Text").
GameObject* NewInputField(std::string name, GameObject* parent, std::string placeholder, Vec2 position, Vec2 size);
}  // namespace UI
