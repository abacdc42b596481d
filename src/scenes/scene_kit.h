// Building blocks of the game's scenes: UI pieces (panels, labels, buttons, the sound
// switch, the time gauge), the panels several scenes share (ready banner, menus such as
// the pause menu and the exit confirmation, the load error, the loading overlay), the
// world both playing scenes play in (camera, board, piece, goal, trail, swipe input),
// and a few small components the scenes need.
//
// [SECTION] Palette
// [SECTION] UI placement and pieces
// [SECTION] Shared panels
// [SECTION] Small components of the playing scenes
// [SECTION] The playing world
//
// A scene builder makes one `Buttons` for its controller and builds its panels through
// it, so that every button of the scene clicks the same way and none outlives the
// controller:
//
//   Buttons buttons{gsm, nullptr, &AddSoundScript<BtnGameSound>};
//   gsm->layerPause = MenuLayer(canvas, "LayerPause", "PAUSED",
//       {{kContinueButton, "RESUME", Palette::Accent, Call(gsm, &GameSceneManager::HideGamePause)}, ...},
//       buttons);
//   gsm->layerLoading = LoadingOverlay(canvas, "LayerLoading");
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "home/back_key.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/render/renderers.h"
#include "platform/render/shapes.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class Canvas;
class RectTransform;
class CanvasGroup;
class LineRendererData;
class LineRenderer;
class LevelCamera;
class Camera;
class LoadMaze;
class PlayerSliding;

namespace SceneKit {

// [SECTION] Palette -------------------------------------------------------------------

// The board's colours keep apart for players who tell colours apart poorly: in normal
// vision and under simulated protanopia, deuteranopia and tritanopia, every board element
// differs from the floor by at least 20 in CIE lightness L*, and the pairs that share a
// shape or meet on the board (piece and goal, piece and trail, trail and hint line, walls
// and either line) by at least 15. From dark to light: walls, goal and trail, piece and
// hint line, floor. The scene frame tests check this on rendered frames.
namespace Palette {
inline constexpr Color Backdrop{0.11f, 0.12f, 0.15f, 1.0f};    // behind the board
inline constexpr Color Floor{0.93f, 0.91f, 0.86f, 1.0f};       // floor tiles
inline constexpr Color Wall{0.12f, 0.13f, 0.19f, 1.0f};        // walls and border
inline constexpr Color Piece{1.0f, 0.45f, 0.17f, 1.0f};       // the player piece
inline constexpr Color Arrow{1.0f, 0.45f, 0.17f, 0.55f};      // its direction arrows
inline constexpr Color Goal{0.11f, 0.36f, 0.23f, 1.0f};        // the goal marker
inline constexpr Color Trail{0.35f, 0.27f, 0.52f, 1.0f};      // the trail (opaque: where it runs over itself it stays the same)
inline constexpr Color Hint{0.25f, 0.55f, 1.0f, 0.95f};        // the hint line
inline constexpr Color Dim{0.0f, 0.0f, 0.0f, 0.62f};           // behind popups
inline constexpr Color PanelFace{0.98f, 0.97f, 0.94f, 1.0f};   // popup panels
inline constexpr Color Ink{0.14f, 0.15f, 0.20f, 1.0f};         // text on panels
inline constexpr Color HudInk{0.96f, 0.96f, 0.98f, 1.0f};      // text on the backdrop
inline constexpr Color Accent{0.95f, 0.42f, 0.24f, 1.0f};      // main buttons
inline constexpr Color Calm{0.26f, 0.50f, 0.85f, 1.0f};        // other buttons
inline constexpr Color Quiet{0.55f, 0.57f, 0.63f, 1.0f};       // minor buttons
inline constexpr Color Gold{1.0f, 0.78f, 0.16f, 1.0f};         // stars
inline constexpr Color StarSlot{0.80f, 0.80f, 0.82f, 1.0f};    // an unearned star
inline constexpr Color Warning{0.93f, 0.26f, 0.21f, 1.0f};     // the time warning
}  // namespace Palette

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
Text* Label(GameObject* parent, const std::string& name, const Place& place, const std::string& text,
            float fontSize, Color color, bool bold = false, TextAlign align = TextAlign::MiddleCenter);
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
// The button on the object at `path` under `root` ("LayerPause/Panel/Bn_Continue"); null
// when there is none.
Button* ButtonAt(GameObject* root, const std::string& path);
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

// [SECTION] Shared panels ---------------------------------------------------------------

// Names the back-key handlers press (home/back_key.h): the button that opens a scene's
// exit confirmation (the pause button in the playing scenes) and the one that closes it.
inline constexpr const char* kShowExitButton = kBackShowExit;
inline constexpr const char* kContinueButton = kBackContinue;

// Puts a scene's button-sound script (BtnGameSound, BtnTimeSound, BtnHomeSound) on a
// button's object: the script plays the click through the scene's controller.
using SoundScript = void (*)(GameObject* button);
template <class T>
void AddSoundScript(GameObject* button) {
  button->AddComponent<T>();
}

// A scene's button helper. Every button made or wired through it gets the scene's
// button-sound script (or plays `click` first) and runs its action; the listeners are
// dropped when `owner` goes.
struct Buttons {
  const Component* owner = nullptr;  // usually the scene's controller
  std::function<void()> click;       // a click sound played before the action; may be empty
  SoundScript sound = nullptr;       // the scene's button-sound script; may be unset

  Button* Make(GameObject* parent, const std::string& name, const Place& place, const std::string& caption,
               Color face, std::function<void()> action, float fontSize = 34,
               ShapeKind shape = ShapeKind::RoundedRect) const;
  // The click and `action` on a button made some other way (the pause button, a face
  // with a badge).
  void Wire(Button* button, std::function<void()> action) const;
};

// Operation `op` of `target` as a button's action.
template <class T>
std::function<void()> Call(T* target, void (T::*op)()) {
  return [target, op] { (target->*op)(); };
}

// One button of a menu or of a row: object name, caption, face and action.
struct Choice {
  std::string name;
  std::string caption;
  Color face;
  std::function<void()> action;
  float fontSize = 34;
};

// The top row of a playing scene's HUD: the pause button (kShowExitButton) at the top
// left and the sound switch "Tg_Sound" at the top right, whose changes go to `onSound`.
struct TopRow {
  Button* pause = nullptr;
  Toggle* sound = nullptr;
};
TopRow HudTopRow(GameObject* hud, const Buttons& buttons, std::function<void()> onPause,
                 std::function<void()> onSound);

// A strip across the whole width of the parent, `height` tall, centred `y` above the
// parent's edge or middle at `anchorY` (0 bottom, 0.5 middle, 1 top).
Place Strip(float anchorY, float y, float height);

// The ready banner: a dark strip across the middle with "READY" popping in. Hidden.
GameObject* ReadyBanner(GameObject* canvas, const std::string& name);

// A menu: a dim layer with a panel, the title on top and one wide button per choice
// under it, first to last; the panel grows with the choices. Hidden. The pause menus
// and the exit confirmation are menus.
GameObject* MenuLayer(GameObject* canvas, const std::string& name, const std::string& title,
                      const std::vector<Choice>& choices, const Buttons& buttons);

// The exit confirmation of a scene that has no pause menu (the home scene): "QUIT GAME?"
// with kContinueButton ("CONTINUE", closes it) and "Bn_Quit" ("QUIT"). Hidden.
GameObject* ExitConfirm(GameObject* canvas, const std::string& name, const Buttons& buttons,
                        std::function<void()> onContinue, std::function<void()> onQuit);

// Buttons side by side, centred on `y` in `parent`: one is 300 wide, more are 220 wide
// and 260 apart.
void ButtonRow(GameObject* parent, float y, const std::vector<Choice>& choices, const Buttons& buttons);

// The load error: a dim layer with "SORRY", the reason (wrapped to the panel) and a
// row of ways out. Hidden; the controller fills `text` and shows `layer`.
struct LoadErrorLayer {
  GameObject* layer = nullptr;
  Text* text = nullptr;
};
LoadErrorLayer LoadError(GameObject* canvas, const std::string& name, const std::vector<Choice>& choices,
                         const Buttons& buttons);

// The loading overlay: a full-screen cover with "LOADING" that takes every press, faded
// by its AutoCanvasAlpha ("StartAlpha", a full fade in half a second). Hidden. Build it
// last, so it lies over the rest.
GameObject* LoadingOverlay(GameObject* canvas, const std::string& name);

// [SECTION] Small components of the playing scenes --------------------------------------

// Lays the shown children of its object side by side, centred on it, `gap` units apart
// (each keeps its width): a row with a button hidden stays centred.
class CentredRow : public Behaviour<CentredRow> {
 public:
  float gap = 20;
  void OnEnable() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
  void Arrange();
};

// Fades its object out (through a CanvasGroup on it) while any of `panels` is shown: a
// caption of the play field, such as the tutorial's, never shows through a panel or the
// dimmed screen round it.
class CoveredByPanels : public Behaviour<CoveredByPanels> {
 public:
  std::vector<Ref<GameObject>> panels;
  void LateUpdate() override;
};

// Shows `offMark` while the Toggle on the same object is off (the toggle itself shows
// its `graphic` while on).
class ToggleOffMark : public Behaviour<ToggleOffMark> {
 public:
  Ref<GameObject> offMark;
  void LateUpdate() override;
};

// A tutorial hand: while shown it drags from its rest place `travel` units towards
// `direction` over `seconds` of game time, again and again; each showing starts over.
class HandSwipe : public Behaviour<HandSwipe> {
 public:
  Vec2 rest{0, 0};
  Vec2 direction{0, 1};
  float travel = 160;
  float seconds = 0.8f;
  float elapsed = 0;

  void OnEnable() override;
  void Update() override;
};

// Draws the board's hint line: copies its points into the LineRenderer on the same
// object whenever they change (the board sets them while it loads).
class HintLineView : public Behaviour<HintLineView> {
 public:
  void LateUpdate() override;

 private:
  size_t seen_ = static_cast<size_t>(-1);
};

// Draws the whole board in one mesh: a tile per cell and a bar per wall flag, at the
// cells' current places (so the load animation moves them). The cells themselves carry
// no renderers: a board of 30 x 41 cells stays a few thousand components lighter, which
// every frame of the scene feels.
class BoardView : public Behaviour<BoardView, Renderer> {
 public:
  Ref<LoadMaze> board;
  Color floorColor = Palette::Floor;
  Color wallColor = Palette::Wall;
  float wallThickness = 0.12f;

  void Draw(DrawList& out, const WorldView& view) const override;
};

// The drawing camera of a playing scene (on the object of the camera the board fits).
// It shows the board as the board's camera rule frames it (size and place of that
// camera), unless the board would then reach under the HUD or the banner: then it fits
// the board into the band between the HUD's lowest edge and the banner's top, keeping
// the rule's zoom when the board fits there and only moving it into the band, else
// zooming out until it fits with a small margin, centred in the band.
class CameraSync : public Behaviour<CameraSync> {
 public:
  Ref<LoadMaze> board;
  Ref<RectTransform> hud;  // the HUD layer: the board stays below all of its children
  // Keep the bottom strip free for the banner while the game shows adverts.
  bool reserveBanner = true;
  float marginPixels = 6;

  void LateUpdate() override;
  // The band the board may use, in screen pixels (origin bottom-left): x 0..width,
  // y from the banner's top to the HUD's lowest edge.
  PixelRect FreeBand() const;
  // The banner's height in pixels now (0 without adverts).
  float BannerHeight() const;
  // The board as this camera draws it, walls included, in screen pixels (origin
  // bottom-left); empty until the board is built and framed.
  PixelRect BoardOnScreen() const;

 private:
  Vec2 bandFor_{-1, -1};               // the screen the band was found for
  PixelRect band_;
  size_t extentOf_ = 0;                // cells the board extent was found for
  std::array<float, 4> extent_{};      // x0, z0, x1, z1 on the board plane
};

// Hangs a UI rectangle (a caption of the play field) `gap` reference units under the
// board as `view` draws it, so that it keeps the same relation to the board at every
// screen shape, wherever the board sits in its band; never lower than the banner's top.
// Until the board is framed it keeps the place it was given.
class UnderBoard : public Behaviour<UnderBoard> {
 public:
  Ref<CameraSync> view;
  float gap = 13;

  void LateUpdate() override;
};

// [SECTION] The playing world ---------------------------------------------------------

class CameraSync;
struct PlayWorld {
  GameObject* camera = nullptr;
  CameraSync* view = nullptr;  // the drawing camera's fit; the scene gives it its HUD
  LoadMaze* board = nullptr;
  LineRendererData* hintLine = nullptr;
  GameObject* player = nullptr;  // child 0 body, child 1 arrows
  PlayerSliding* piece = nullptr;
  GameObject* goal = nullptr;    // child 0 body
  GameObject* trail = nullptr;
};

// Camera, board with its floor template and hint line, piece, goal, trail and swipe
// input, configured for play, the piece following the board (PlayerSliding::FollowBoard).
// The controllers and the UI come on top; the scene connects its controller to the
// board's events and sets the piece's controller object.
PlayWorld BuildPlayWorld();

// The game's clips by the names the controllers index them with.
AudioClipRef Clip(const std::string& name);

}  // namespace SceneKit
