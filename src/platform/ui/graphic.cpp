/*
 * Turns images and texts into draw-list entries. Each takes its colour through drawColor and adds
 * nothing when that is fully transparent; an image becomes a shape stretched over its rectangle, a
 * text an upright pixel box with its font size scaled to pixels.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

void Image::Populate(DrawList& out, const UiDrawContext& ctx) const {
  const Color c = drawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  UIRect r = ctx.rect;
  if (preserveAspect) {
    // A 200 by 100 rectangle gives a 100 by 100 square around the same centre.
    const float s = std::min(r.width, r.height);
    const Vec2 m = r.center();
    r = {m.x - s * 0.5f, m.y - s * 0.5f, s, s};
  }
  const Vec2 m = r.center();
  // Read from the right: scale the shape to the rectangle, move it to the centre, then go to
  // pixels.
  const Affine2 toPx = ctx.toPixels * Affine2::Translate(m.x, m.y) * Affine2::Scale(r.width, r.height);
  ShapeStyle st;
  st.cornerRadius = cornerRadius;
  st.thickness = thickness;
  st.fill = fillMethod;
  st.fillAmount = fillAmount;
  st.fillFromEnd = fillFromEnd;
  DrawShape(out, shape, toPx, c, st, this);
}

void Text::Populate(DrawList& out, const UiDrawContext& ctx) const {
  if (text.empty()) return;
  const Color c = drawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  // Texts are laid out upright in the pixel box around their rectangle.
  const UIRect& r = ctx.rect;
  const Vec2 corners[4] = {ctx.toPixels.Apply({r.xMin(), r.yMin()}), ctx.toPixels.Apply({r.xMin(), r.yMax()}),
                           ctx.toPixels.Apply({r.xMax(), r.yMax()}), ctx.toPixels.Apply({r.xMax(), r.yMin()})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  TextItem t;
  t.text = text;
  t.rect = {x0, y0, x1 - x0, y1 - y0};
  t.pixelSize = fontSize * ctx.toPixels.ScaleY();
  t.color = ToRGBA8(c);
  t.align = alignment;
  t.wrap = wrap;
  t.bold = bold;
  // Text smaller than a pixel is dropped.
  if (t.pixelSize < 1.0f) return;
  if (fitMinSize > 0) {
    t.wrap = false;
    // Scaled like the font size but never below 1: a minimum of 18 at half scale gives 9 pixels.
    t.fit.minPixelSize = std::max(1, static_cast<int>(std::lround(fitMinSize * ctx.toPixels.ScaleY())));
    t.fit.keepEnd = fitKeepEnd;
    t.fit.cutStart = fitCutStart;
  }
  out.AddText(std::move(t), this);
}
