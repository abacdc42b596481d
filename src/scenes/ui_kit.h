// The scenes' UI kit: the palette, placement of a piece on its parent, and the pieces
// every scene is made of (canvas, node, panel, label, button, pause button, sound
// switch, popup, time gauge) with the small effects they share (pop-ins).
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

namespace SceneKit {

// [SECTION] Palette -------------------------------------------------------------------

// The board's colours keep apart for players who tell colours apart poorly: in normal
// vision and under simulated protanopia, deuteranopia and tritanopia, every board element
// differs from the floor by at least 20 in CIE lightness L*, and the pairs that share a
// shape or meet on the board (piece and goal, piece and trail, trail and hint line, walls
// and either line) by at least 15. From dark to light: walls, goal and trail, piece and
// hint line, floor. The scene frame tests check this on rendered frames.
namespace Palette {
inline constexpr Color Backdrop{0.11f, 0.12f, 0.15f, 1.0f};  // behind the board
inline constexpr Color Floor{0.93f, 0.91f, 0.86f, 1.0f};     // floor tiles
inline constexpr Color Wall{0.12f, 0.13f, 0.19f, 1.0f};      // walls and border
inline constexpr Color Piece{1.0f, 0.45f, 0.17f, 1.0f};      // the player piece
inline constexpr Color Arrow{1.0f, 0.45f, 0.17f, 0.55f};     // its direction arrows
inline constexpr Color Goal{0.11f, 0.36f, 0.23f, 1.0f};      // the goal marker
inline constexpr Color Trail{0.35f, 0.27f, 0.52f,
                             1.0f};  // the trail (opaque: where it runs over itself it stays the same)
inline constexpr Color Hint{0.25f, 0.55f, 1.0f, 0.95f};       // the hint line
inline constexpr Color Dim{0.0f, 0.0f, 0.0f, 0.62f};          // behind popups
inline constexpr Color PanelFace{0.98f, 0.97f, 0.94f, 1.0f};  // popup panels
inline constexpr Color Ink{0.14f, 0.15f, 0.20f, 1.0f};        // text on panels
inline constexpr Color HudInk{0.96f, 0.96f, 0.98f, 1.0f};     // text on the backdrop
inline constexpr Color Accent{0.95f, 0.42f, 0.24f, 1.0f};     // main buttons
inline constexpr Color Calm{0.26f, 0.50f, 0.85f, 1.0f};       // other buttons
inline constexpr Color Quiet{0.55f, 0.57f, 0.63f, 1.0f};      // minor buttons
inline constexpr Color Gold{1.0f, 0.78f, 0.16f, 1.0f};        // stars
inline constexpr Color StarSlot{0.80f, 0.80f, 0.82f, 1.0f};   // an unearned star
inline constexpr Color Warning{0.93f, 0.26f, 0.21f, 1.0f};    // the time warning
}  // namespace Palette

// Shows `offMark` while the Toggle on the same object is off (the toggle itself shows
// its `graphic` while on).
class ToggleOffMark : public Behaviour<ToggleOffMark> {
 public:
  Ref<GameObject> offMark;
  void LateUpdate() override;
};

// [SECTION] UI placement and pieces -----------------------------------------------------

// Where a UI object sits in its parent (RectTransform values, reference units).
struct Place {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 pos{0, 0};
  Vec2 size{100, 100};
};
// A fixed-size rectangle whose centre sits at `pos` from the anchor point `anchor`.
Place At(Vec2 anchor, Vec2 pos, Vec2 size);
// Centred in the parent.
inline Place Centre(Vec2 pos, Vec2 size) { return At({0.5f, 0.5f}, pos, size); }
// The whole parent less insets (left, bottom, right, top).
Place Fill(float left = 0, float bottom = 0, float right = 0, float top = 0);
// The portrait game area: the canvas's full height, 720 units wide, in the middle. On a
// screen wider than 9:16 (a tablet, a desktop window) the HUD stays in it.
Place GameColumn();

// A screen-covering canvas with the game's reference resolution, all of which stays in
// view at every screen shape (Canvas::expand): the canvas grows past 720 x 1280 along
// the screen's longer side, so a layout made for 720 x 1280 is never cut or squeezed.
GameObject* MakeCanvas(const std::string& name, int sortingOrder);
// An empty UI object.
GameObject* Node(GameObject* parent, const std::string& name, const Place& place);
// An object with an Image (a panel, a dim layer, an icon).
Image* Panel(GameObject* parent, const std::string& name, const Place& place, Color color,
             ShapeKind shape = ShapeKind::Rect, bool catchesPresses = true);
// An object with a Text (never catches presses).
Text* Label(GameObject* parent, const std::string& name, const Place& place, const std::string& text, float fontSize,
            Color color, bool bold = false, TextAlign align = TextAlign::MiddleCenter);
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
