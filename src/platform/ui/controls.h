// UI controls: buttons, toggles, sliders, text inputs, and the pointer callbacks the
// event system sends them.
//
// A control reacts to presses that hit one of the graphics on its object or beneath it
// (see EventSystem). A Button clicks when a press that began on it is released on it,
// and only while it is shown and interactable (its own flag and every CanvasGroup
// above it); a press that turns into a drag of a scroll view behind it clicks nothing.
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

// One pointer (a finger, or the mouse) as the event system reports it.
struct PointerEventData {
  int pointerId = 0;   // the finger id; -1 for the mouse
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // since the previous frame
  bool dragging = false;
  bool canceled = false;  // the platform took the finger away
};

// Base of everything that takes pointer input.
class UIBehaviour : public Component {
 public:
  // This component takes presses (down, up, click) / drags.
  virtual bool HandlesPress() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  // A drag starts at the press instead of after the drag threshold (sliders).
  virtual bool DragsAtOnce() const { return false; }

  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnScroll(float wheel) {}
  // Lost the keyboard focus (text input).
  virtual void OnDeselect() {}

  RectTransform* rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }
};

// Colour multipliers of a control's face by state.
struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the controls: interactable flag, face graphic, pressed state.
class Selectable : public UIBehaviour {
 public:
  bool interactable = true;
  // The graphic tinted by state; when unset, the first Graphic on the object.
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  // Shown, enabled, interactable, and no CanvasGroup above forbids it.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void LateUpdate() override;
  // Its face only mirrors the control's state.
  bool Idle() const override { return true; }
  void OnDisable() override;

 protected:
  Graphic* face() const;
  bool pressed_ = false;
};

class Button : public Behaviour<Button, Selectable> {
 public:
  UIEvent<> onClick;
  void OnPointerClick(const PointerEventData&) override;
  // Raises the click as a tap would, if the button is interactable (the back key does this).
  void Press();
};

class Toggle : public Behaviour<Toggle, Selectable> {
 public:
  // Shown while the toggle is on (the check mark).
  Ref<GameObject> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // raises onValueChanged when it changes
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData&) override;
  void Awake() override { Refresh(); }

 private:
  void Refresh();
  bool isOn_ = false;
};

class Slider : public Behaviour<Slider, Selectable> {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  // Laid out by the slider: the fill spans from the start to the value, the handle
  // sits at the value (both by their anchors inside their parents).
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);  // clamped (and rounded with wholeNumbers); raises onValueChanged when it changes
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  bool HandlesDrag() const override { return true; }
  bool DragsAtOnce() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void Awake() override { UpdateVisuals(); }
  void LateUpdate() override;

 private:
  float Clamp(float v) const;
  void FromPointer(Vec2 screen);
  void UpdateVisuals();
  float value_ = 0.0f;
};

// A one-line text input. A tap focuses it; typed characters (the platform's text
// input) are added, Backspace removes the last character, Return (or a press
// elsewhere) ends the edit and raises onEndEdit with the text.
class InputField : public Behaviour<InputField, Selectable> {
 public:
  enum class Validation {
    None,          // anything but control characters
    Integer,       // digits with an optional leading '-'
    Digits,        // 0-9 only
    Alphanumeric,  // A-Z, a-z, 0-9
  };
  Ref<Text> textComponent;      // shows the text (and the caret while focused)
  Ref<GameObject> placeholder;  // shown while the text is empty
  int characterLimit = 0;       // in characters; 0 for none
  Validation characterValidation = Validation::None;
  // A password's field draws one dot per character, never the text itself.
  bool password = false;
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  ~InputField() override;

  const std::string& text() const { return text_; }
  // Sets the text (limited and validated as if typed); raises onValueChanged when it changes.
  void SetText(const std::string& t);
  bool isFocused() const { return focused_.on; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(const PointerEventData&) override;
  void OnDeselect() override;
  void Update() override;
  void LateUpdate() override;
  bool Idle() const override { return !isFocused(); }  // the caret blinks
  void OnDisable() override;

 private:
  std::string Filter(const std::string& current, const std::string& typed) const;
  void Refresh();
  // The focus is never copied with the field (Instantiate).
  struct Focus {
    bool on = false;
    Focus() = default;
    Focus(const Focus&) {}
    Focus& operator=(const Focus&) { return *this; }
  };
  std::string text_;
  Focus focused_;
};

namespace UI {
// True while some text input has the focus (the backend shows the keyboard then).
bool TextInputActive();
// The text input that has the focus (the event system's selection), or null.
InputField* FocusedTextInput();
}  // namespace UI
