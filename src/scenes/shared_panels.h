// The panels several scenes share: the HUD's top row, the ready banner, menus such as
// the pause menu and the exit confirmation, the load error and the loading overlay.
//
// A scene builder makes one `Buttons` for its controller and builds its panels through
// it, so that every button of the scene clicks the same way and none outlives the
// controller:
//
//   Buttons buttons{gsm, nullptr, &AddSoundScript<BtnGameSound>};
//   gsm->layerPause = MenuLayer(canvas, "LayerPause", "PAUSED",
//       {{kBackContinue, "RESUME", Palette::Accent, Call(gsm, &GameSceneManager::HideGamePause)}, ...},
//       buttons);
//   gsm->layerLoading = LoadingOverlay(canvas, "LayerLoading", true);
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "home/back_key.h"
#include "scenes/ui_kit.h"

namespace SceneKit {

// [SECTION] Shared panels ---------------------------------------------------------------

// Buttons of the same name in several panels: the pause menus, the exit confirmation and
// the results. The buttons the back key presses are named in home/back_key.h
// (kBackShowExit opens a scene's exit confirmation, the pause button in the playing
// scenes, kBackContinue closes it, and kBackHome, the way home of the pause menus, the
// results and the load errors).
inline constexpr const char* kRestartButton = "Bn_Restart";
inline constexpr const char* kQuitButton = "Bn_Quit";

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

  Button* Make(GameObject* parent, const std::string& name, const Place& place, const std::string& caption, Color face,
               std::function<void()> action, float fontSize = 34, ShapeKind shape = ShapeKind::RoundedRect) const;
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

// The top row of a playing scene's HUD: the pause button (kBackShowExit) at the top
// left and the sound switch "Tg_Sound" at the top right, whose changes go to `onSound`.
struct TopRow {
  Button* pause = nullptr;
  Toggle* sound = nullptr;
};
TopRow HudTopRow(GameObject* hud, const Buttons& buttons, std::function<void()> onPause, std::function<void()> onSound);

// The HUD's undo button "Bn_Undo" at `undoAt`: a round face captioned UNDO whose badge
// counts the swipes of this try ("SwipeCount"), as the hint button's badge counts the
// hints; both are kept up to date from the piece (SwipeHud). Presses go to `onUndo`.
void HudSwipes(GameObject* hud, const Buttons& buttons, std::function<void()> onUndo, const Place& undoAt);

// The swipes line of a clear card, "Swipes" at `lineAt` ("7 swipes - fewest 5"), and its
// badge "Perfect" at `badgeAt`, a pulsing gold pill with a tick saying PERFECT, hidden
// until the controller shows it.
struct CardSwipes {
  Text* text = nullptr;
  GameObject* perfect = nullptr;
};
CardSwipes ClearCardSwipes(GameObject* panel, const Place& lineAt, const Place& badgeAt);

// A fish icon "Fish" at `place`, facing left: in its species' colour when `caught`, else
// as a faint outline of one.
Image* FishIcon(GameObject* parent, const Place& place, int fishId, bool caught);

// The fish card of a clear result "FishCard" at `at`: a pill with the fish, "NEW FISH!"
// and the species' name ("Name"). Hidden until the controller shows it.
struct FishCard {
  GameObject* card = nullptr;
  Image* fish = nullptr;
  Text* name = nullptr;
};
FishCard ClearCardFish(GameObject* layer, const Place& at);

// The toast of a result, "Toast" in `layer`, its top edge centred at `top`: a gold pill
// whose caption ("Caption") says what a clear earned besides its stars, "+1 hint" or an
// achievement it unlocked (SceneControl::ShowToast fills it and sizes it to what it says,
// growing downwards). It pops in when shown; hidden.
GameObject* ResultToast(GameObject* layer, Vec2 top);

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

// The pause menu of a playing scene, "PAUSED": RESUME (kBackContinue), the restart
// (kRestartButton, captioned `restartCaption`), kBackHome and kQuitButton. Hidden.
struct PauseChoices {
  std::function<void()> resume, restart, home, quit;
  std::string restartCaption = "RESTART";
};
GameObject* PauseMenu(GameObject* canvas, const std::string& name, const PauseChoices& choices, const Buttons& buttons);

// The exit confirmation of a scene that has no pause menu (the home scene): "QUIT GAME?"
// with kBackContinue ("CONTINUE", closes it) and kQuitButton ("QUIT"). Hidden.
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
// by its AutoCanvasAlpha ("StartAlpha", a full fade in half a second). With
// `coversFirstFrame` it is shown, fully, so that the scene's first drawn frame is
// covered, for a controller that fades it out when it starts; else hidden. Build it
// last, so it lies over the rest.
GameObject* LoadingOverlay(GameObject* canvas, const std::string& name, bool coversFirstFrame);

}  // namespace SceneKit
