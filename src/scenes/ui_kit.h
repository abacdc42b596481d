// The scenes' UI kit: the pieces every scene is made of (canvas, button, pause button,
// sound switch, popup, time gauge) with the small effects they share (pop-ins), on top
// of the engine's builders and palette (platform/ui/ui_builder.h, platform/ui/palette.h).
//
// [SECTION] Palette
// [SECTION] UI placement and pieces
#pragma once
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/render/shapes.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_builder.h"

namespace SceneKit {

// [SECTION] Palette -------------------------------------------------------------------

// The game's one colour table (platform/ui/palette.h), by its short name in the scenes.
namespace Palette = UI::Palette;

// Shows `offMark` while the Toggle on the same object is off (the toggle itself shows
// its `graphic` while on).
class ToggleOffMark : public Behaviour<ToggleOffMark> {
 public:
  Ref<GameObject> offMark;
  void LateUpdate() override;
  bool Idle() const override { return true; }  // it follows the others
};

// [SECTION] UI placement and pieces -----------------------------------------------------

// The engine's placement helpers (platform/ui/ui_builder.h), by their short names in the
// scenes; the pieces themselves are made with UI::NewText, UI::NewShape and UI::NewRect.
using UI::At;
using UI::Centre;
using UI::Fill;
using UI::Place;
// The portrait game area: the canvas's full height, 720 units wide, in the middle. On a
// screen wider than 9:16 (a tablet, a desktop window) the HUD stays in it.
Place GameColumn();
// The HUD of a playing scene: a rectangle of the game column on `canvas` that keeps
// inside the screen's safe area (SafeArea), clear of a phone's notch and system bars.
GameObject* HudColumn(GameObject* canvas, const std::string& name);

// A screen-covering canvas with the game's reference resolution, all of which stays in
// view at every screen shape (Canvas::expand): the canvas grows past 720 x 1280 along
// the screen's longer side, so a layout made for 720 x 1280 is never cut or squeezed.
GameObject* MakeCanvas(const std::string& name, int sortingOrder);
// A button with a centred caption on a rounded (or other) face. `onClick` is dropped
// when `owner` goes.
Button* MakeButton(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
                   Color face, const Component* owner, std::function<void()> onClick, float fontSize = 34,
                   ShapeKind shape = ShapeKind::RoundedRect);
// The pause button: a round face with two bars.
Button* PauseButton(GameObject* parent, const std::string& name, const Place& place, const Component* owner,
                    std::function<void()> onClick);
// The sound switch, the same in every scene: a round face with a speaker that sends out
// two waves while sound is on and is struck through while it is off.
Toggle* SoundToggle(GameObject* parent, const std::string& name, const Place& place);
// An on/off switch of a settings row: a pill with a knob, gold with the knob at the
// right while on, grey with it at the left while off; it changes at once. Drawn as `on`
// until its owner sets it.
Toggle* SwitchToggle(GameObject* parent, const std::string& name, const Place& place, bool on);
// A pop-in for something that appears (stars, banners): scale from small to full.
void PopIn(GameObject* o, float seconds = 0.3f);
// The button on the first object named `name` in `root`'s subtree, hidden ones too; null
// when there is none.
Button* ButtonNamed(GameObject* root, const std::string& name);
// A full-screen layer dimming what lies behind, hidden, that takes every press.
GameObject* DimLayer(GameObject* parent, const std::string& name);
// A popup panel in the middle of a layer.
GameObject* PopupPanel(GameObject* layer, const std::string& name, Vec2 size, Vec2 pos = {0, 0});
// Gives `panel` a quick scale-up entrance, replayed every time it is shown (AutoTween).
// `unscaled`: it plays in real time, so it also runs on a paused game (time scale 0).
void PopInAtEveryShowing(GameObject* panel, bool unscaled);

// The time gauge: a horizontal bar that the controller drives (the player cannot drag
// it), filled from the left.
Slider* TimeGauge(GameObject* parent, const std::string& name, const Place& place);

}  // namespace SceneKit
