// Colour of the hint line: steady in the hint colour after "ShowLine", pulsing (alpha
// down to 0 and back up, in game time; steady under reduced motion, Motion::reduced)
// after "StartAlpha", restored and hidden by
// "HideLine". The board attaches it to its hint line when it loads the hint (the
// scene sets LoadMaze::attachHintFader = LineRenderAlpha::AttachTo); the stage
// controller gives it its hint colour before it shows the line.
#pragma once
#include <optional>

#include "platform/math.h"
#include "platform/object.h"

class LineRenderer;
class LineRendererData;

class LineRenderAlpha : public Behaviour<LineRenderAlpha> {
 public:
  Ref<LineRenderer> _renderer;      // the polyline of this object
  Color _defaultColor{0, 0, 0, 0};  // hint colour taken at ShowLine
  Color _currentColor{0, 0, 0, 0};  // colour last applied while pulsing
  bool _onAction = false;           // pulsing
  bool _fadeIn = false;             // alpha rising (true) or falling (false)
  float _strAlpha = 0;              // top alpha of a pulse
  float _alpha = 0;                 // current alpha
  float _speed = 2;                 // alpha units per second of game time
  // The stage controller's hint colour (scene); without it the line keeps its own.
  std::optional<Color> _hintColor;

  void Update() override;
  const MessageTable* Messages() const override;

  // Shows the line steady in the hint colour.
  void ShowLine();
  // Starts pulsing, fading out first.
  void StartAlpha();
  // Stops pulsing, restores the hint colour and hides the line's object.
  void HideLine();

  // For the board's attachHintFader: puts a fresh LineRenderAlpha on the hint line.
  static LineRenderAlpha* AttachTo(GameObject& hintLineObject);

 private:
  // The line's colour: its LineRenderer, or the board's hint line data on this object.
  Color LineColor() const;
  void SetLineColor(Color c);
};
