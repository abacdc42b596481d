/*
 * Turns pointer callbacks and typed text into control state, events and visuals. Input reaches a
 * control through its pointer methods, which check IsInteractable before they change a value; the
 * setters store the new value, redraw and only then raise the event, so listeners read the new
 * state. LateUpdate brings the visuals in line again each frame. Text inputs also share a count of
 * focused fields, which has to move together with each field's own focus flag.
 */
#include "platform/ui/controls.h"

#include <cmath>

#include "platform/text/utf8.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace {
// Goes up and down only where a field's focused_.on flips. A path that changes one without the
// other would leave TextInputActive wrong for good.
int g_focusedInputs = 0;
}  // namespace

// ---- Selectable ----------------------------------------------------------------------

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && UI::GroupsAllowInteraction(gameObject());
}

Graphic* Selectable::face() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject()->GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

// Clears without asking IsInteractable, so a control locked during a press does not stay pressed.
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Selectable::OnDisable() { pressed_ = false; }

void Selectable::LateUpdate() {
  Graphic* g = face();
  if (g == nullptr) return;
  // Disabled is tested first and so wins over a press still held. The tint is rewritten each
  // frame; a value set from elsewhere does not last.
  if (!IsInteractable())
    g->tint = colors.disabledColor;
  else if (pressed_)
    g->tint = colors.pressedColor;
  else
    g->tint = colors.normalColor;
}

// ---- Button ----------------------------------------------------------------------------

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

// ---- Toggle ----------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
  // Setting the same value raises nothing, which also lets two toggles that set each other from
  // their listeners come to rest.
  if (on == isOn_) return;
  isOn_ = on;
  Refresh();
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Refresh();
}

void Toggle::Refresh() {
  if (GameObject* g = graphic.get()) g->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

// ---- Slider ----------------------------------------------------------------------------

float Slider::Clamp(float v) const {
  // The bounds may be given in reverse: minValue 10 and maxValue 0 still clamp to 0..10.
  const float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  const float nv = Clamp(v);
  // Compared after clamping, so dragging on past an end raises no further events.
  if (nv == value_) return;
  value_ = nv;
  UpdateVisuals();
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (std::fabs(maxValue - minValue) < 1e-9f) return 0.0f;
  // Holds for a reversed range too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

void Slider::FromPointer(Vec2 screen) {
  RectTransform* rt = rectTransform();
  // Asked on each drag step as well, so a slider locked in mid-drag stops following the finger.
  if (rt == nullptr || !IsInteractable()) return;
  const UIRect r = rt->rect();
  const Vec2 p = rt->ScreenToLocal(screen);
  float t = 0;
  switch (direction) {
    // With xMin -100, width 200 and the pointer at 50, this gives 0.75, and RightToLeft gives
    // 0.25. Positions outside the rectangle are clamped in SetNormalizedValue.
    case Direction::LeftToRight: t = r.width > 0 ? (p.x - r.xMin()) / r.width : 0; break;
    case Direction::RightToLeft: t = r.width > 0 ? (r.xMax() - p.x) / r.width : 0; break;
    case Direction::BottomToTop: t = r.height > 0 ? (p.y - r.yMin()) / r.height : 0; break;
    case Direction::TopToBottom: t = r.height > 0 ? (r.yMax() - p.y) / r.height : 0; break;
  }
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  FromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { FromPointer(e.position); }

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  // The range and direction are plain fields that can change without a setter; redrawing here
  // picks that up.
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (RectTransform* f = fillRect.get()) {
    // Both anchors start from the full parent, so nothing remains of an earlier direction. At t =
    // 0.25 the fill then covers 0 to 0.25 of the axis, or 0.75 to 1 when reversed.
    f->anchorMin = {0, 0};
    f->anchorMax = {1, 1};
    if (reverse)
      set(f->anchorMin, 1 - t);
    else
      set(f->anchorMax, t);
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin = {0, 0};
    h->anchorMax = {1, 1};
    const float at = reverse ? 1 - t : t;
    set(h->anchorMin, at);
    set(h->anchorMax, at);
  }
}

// ---- InputField ------------------------------------------------------------------------

namespace {
using Utf8::CodePoints;
void PopCodePoint(std::string& s) {
  if (s.empty()) return;
  // Steps back over continuation bytes (10xxxxxx) to the byte that starts the character: for C3 A9
  // it goes from index 1 to 0 and both bytes go.
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}
}  // namespace

std::string InputField::Filter(const std::string& current, const std::string& typed) const {
  std::string out = current;
  for (size_t i = 0; i < typed.size();) {
    // A sequence cut short at the end of the input is taken as the bytes that are left.
    const size_t len = std::min(Utf8::SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    const std::string ch = typed.substr(i, len);
    i += len;
    // Counts what has been accepted so far, including the current text, so rejected characters use
    // up none of the limit.
    if (characterLimit > 0 && static_cast<int>(CodePoints(out)) >= characterLimit) break;
    const unsigned char c = static_cast<unsigned char>(ch[0]);
    bool ok = true;
    switch (characterValidation) {
      case Validation::None: ok = len > 1 || (c >= 0x20 && c != 0x7F); break;
      case Validation::Digits: ok = len == 1 && c >= '0' && c <= '9'; break;
      // The minus sign passes only as the very first character: "-5-3" typed into an empty field
      // becomes "-53".
      case Validation::Integer: ok = len == 1 && ((c >= '0' && c <= '9') || (c == '-' && out.empty())); break;
      case Validation::Alphanumeric:
        ok = len == 1 && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        break;
    }
    if (ok) out += ch;
  }
  return out;
}

void InputField::SetText(const std::string& t) {
  const std::string nt = Filter("", t);
  if (nt == text_) return;
  text_ = nt;
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_.on || !IsInteractable()) return;
  // Flag and count are set before SetSelected, which makes the field that had the focus deactivate
  // itself. The count then goes 1, 2, 1 and does not touch 0 when the focus moves between fields.
  focused_.on = true;
  ++g_focusedInputs;
  if (EventSystem* es = EventSystem::current()) es->SetSelected(this);
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_.on) return;
  // Cleared first because SetSelected(nullptr) comes back here through OnDeselect; the guard above
  // then returns, and onEndEdit is raised once.
  focused_.on = false;
  --g_focusedInputs;
  if (EventSystem* es = EventSystem::current(); es != nullptr && es->selected() == this) es->SetSelected(nullptr);
  Refresh();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

InputField::~InputField() {
  if (focused_.on) --g_focusedInputs;
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Gives up the focus without raising onEndEdit. With the flag cleared, the destructor does not
  // count down a second time.
  if (focused_.on) {
    focused_.on = false;
    --g_focusedInputs;
  }
}

void InputField::Update() {
  if (!focused_.on) return;
  // Edits a copy, so that typing and Backspace in one frame raise at most one event, and none if
  // they cancel out.
  std::string t = text_;
  const std::string& typed = Input::inputString();
  if (!typed.empty()) t = Filter(t, typed);
  if (Input::GetKeyDown(Key::Backspace)) PopCodePoint(t);
  if (t != text_) {
    text_ = t;
    onValueChanged.Invoke(text_);
  }
  // Comes after the text is stored, so onEndEdit carries the characters typed in this same frame.
  if (Input::GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  Refresh();
}

void InputField::Refresh() {
  if (Text* tc = textComponent.get()) {
    // A caret at the end that blinks twice a second while focused.
    const bool caret = focused_.on && std::fmod(Time::unscaledTime(), 1.0f) < 0.5f;
    std::string shown;
    if (password) {
      for (size_t n = CodePoints(text_); n > 0; --n) shown += "\u2022";
    } else {
      shown = text_;
    }
    tc->text = shown + (caret ? "|" : "");
    tc->fitCutStart = focused_.on;  // while typing, the end being typed stays in view
  }
  if (GameObject* ph = placeholder.get()) ph->SetActive(text_.empty() && !focused_.on);
}

bool UI::TextInputActive() { return g_focusedInputs > 0; }

InputField* UI::FocusedTextInput() {
  if (g_focusedInputs == 0) return nullptr;
  EventSystem* es = EventSystem::current();
  auto* field = es != nullptr ? As<InputField>(es->selected()) : nullptr;
  // The selection can outlast the focus, since OnDisable clears only the flag, so the field is
  // asked as well.
  return field != nullptr && field->isFocused() ? field : nullptr;
}
