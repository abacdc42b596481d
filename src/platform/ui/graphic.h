// Things the UI draws: images (filled shapes and icons) and texts.
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/shapes.h"
#include "platform/ui/rect_transform.h"

// What a graphic needs to draw itself this frame.
struct UiDrawContext {
  Affine2 toPixels;  // the graphic's own space to draw-list pixels (top-left origin)
  UIRect rect;       // its rectangle in its own space
  float alpha = 1;   // canvas-group alpha
};

// Base of Image and Text: a colour, and whether presses stop at it.
class Graphic : public Component {
 public:
  Color color = Color::White();
  // Presses and drags hit this graphic (and so the control it belongs to). Turn off
  // for decorations that must not catch touches.
  bool raycastTarget = true;
  // Set by a control that uses this graphic as its face (pressed, disabled).
  Color tint = Color::White();

  RectTransform* rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }
  // The colour drawn: colour × tint, alpha × the canvas-group alpha.
  Color drawColor(float groupAlpha) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha};
  }
  virtual void Populate(DrawList& out, const UiDrawContext& ctx) const = 0;
};

// A filled shape covering the rectangle: a plain or rounded panel, a circle, or one of
// the game's icons (ShapeKind), optionally only partly filled (gauges).
class Image : public Behaviour<Image, Graphic> {
 public:
  ShapeKind shape = ShapeKind::Rect;
  float cornerRadius = 0.25f;  // RoundedRect, fraction of the shorter side
  float thickness = 0.2f;      // Ring
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  bool fillFromEnd = false;
  // Keep the shape square, centred in the rectangle (icons).
  bool preserveAspect = false;

  void Populate(DrawList& out, const UiDrawContext& ctx) const override;
};

// A text in the rectangle, drawn with the game's font (which has Hangul glyphs).
class Text : public Behaviour<Text, Graphic> {
 public:
  Text() { color = {0.1f, 0.1f, 0.12f, 1}; }
  std::string text;
  float fontSize = 32;  // reference units
  TextAlign alignment = TextAlign::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  // For a text that holds what a player typed (a name): above 0 it stays on one line in
  // the box's width, its size shrinking as far as this (reference units) and, when that
  // is still too wide, cut with "…", keeping `fitKeepEnd` code points of its end whole
  // (a " (you)"), or cut at its start instead when `fitCutStart` (a field being typed in).
  float fitMinSize = 0;
  int fitKeepEnd = 0;
  bool fitCutStart = false;

  void Populate(DrawList& out, const UiDrawContext& ctx) const override;
};
