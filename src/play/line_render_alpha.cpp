/*
 * Holds the hint line at a base colour or pulses its alpha, driven by messages and the per-frame
 * Update. ShowLine records the base colour and top alpha that StartAlpha, Update and HideLine
 * reuse, so it comes first.
 */
#include "play/line_render_alpha.h"

#include "level/line_renderer_data.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"

const MessageTable* LineRenderAlpha::Messages() const {
  static const MessageTable t = MessageTable::Of<LineRenderAlpha>({
      {"ShowLine", [](LineRenderAlpha& l, const MessageArg&) { l.ShowLine(); }},
      {"StartAlpha", [](LineRenderAlpha& l, const MessageArg&) { l.StartAlpha(); }},
      {"HideLine", [](LineRenderAlpha& l, const MessageArg&) { l.HideLine(); }},
  });
  return &t;
}

LineRenderAlpha* LineRenderAlpha::AttachTo(GameObject& hintLineObject) {
  return hintLineObject.AddComponent<LineRenderAlpha>();
}

Color LineRenderAlpha::LineColor() const {
  if (const LineRenderer* r = _renderer.get()) return r->startColor;
  if (const auto* data = gameObject()->GetComponent<LineRendererData>()) return data->startColor;
  return Color::White();
}

void LineRenderAlpha::SetLineColor(Color c) {
  if (LineRenderer* r = _renderer.get()) {
    r->SetColors(c, c);
  } else if (auto* data = gameObject()->GetComponent<LineRendererData>()) {
    data->startColor = c;
    data->endColor = c;
  }
}

void LineRenderAlpha::ShowLine() {
  // Set before the colour is read, since LineColor and SetLineColor turn to the line data only
  // when there is no renderer.
  _renderer = gameObject()->GetComponent<LineRenderer>();
  _defaultColor = _hintColor.value_or(LineColor());
  SetLineColor(_defaultColor);
  _onAction = false;
  _strAlpha = _defaultColor.a;
}

void LineRenderAlpha::StartAlpha() {
  _onAction = true;
  _fadeIn = false;
  _alpha = _strAlpha;
}

void LineRenderAlpha::HideLine() {
  _onAction = false;
  SetLineColor(_defaultColor);
  gameObject()->SetActive(false);
}

void LineRenderAlpha::Update() {
  if (!_onAction) return;
  // Reduced motion: the line stays steady in its colour until it is hidden.
  if (Motion::reduced()) {
    // Reset each frame, so a pulse resumes from the top, falling, once reduced motion is off.
    _alpha = _strAlpha;
    _fadeIn = false;
    SetLineColor(_defaultColor);
    return;
  }
  // The colour shows the alpha reached in the frame before; then the alpha moves.
  _currentColor = {_defaultColor.r, _defaultColor.g, _defaultColor.b, _alpha};
  SetLineColor(_currentColor);
  const float step = _speed * Time::deltaTime();
  if (_fadeIn) {
    _alpha += step;
    if (_alpha > _strAlpha) _fadeIn = false;
  }
  // Not an else: the frame that passes the top falls at once. With top 1 and step 0.2, 0.9 rises
  // to 1.1 and drops back to 0.9.
  if (!_fadeIn) {
    _alpha -= step;
    if (_alpha < 0) _fadeIn = true;
  }
}
