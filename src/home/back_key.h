// The back key (Escape on a desktop, the phone's back button) in each scene: it presses
// whichever on-screen button currently means "back", the back target, named by the
// object that carries it. In the home scene the buttons that open and close panels move
// the target with them (the setters below are bound to their clicks); in the playing
// scenes the panels' own showing and hiding move it (ShowHideEvents), since their buttons
// do not always open what they show (the pause button during the start sequence). So the
// back key always closes what is open, or opens the exit confirmation. The playing
// scenes' handlers also pause a running game when the app loses the focus or goes out
// of sight, and again when it comes back.
//
// [SECTION] Pressing a back target
// [SECTION] BackHomeManager: the home scene
// [SECTION] BackGameManager: the stage scene
// [SECTION] BackTimeModeManager: the time-mode scene
// [SECTION] ShowHideEvents: scene wiring for panels that move the target
#pragma once
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui_event.h"

class Button;

// [SECTION] Pressing a back target ----------------------------------------------------

// Back-target names shared by the three handlers; the scene builders name their
// buttons with them.
inline constexpr const char* kBackShowExit = "Bn_ShowExit";  // opens the exit confirmation
inline constexpr const char* kBackContinue = "Bn_Continue";  // closes it
// The home scene's: the close buttons of its two level popups, of the options popup and
// of the fish collection.
inline constexpr const char* kBackCloseClassic = "Bn_Close_StageMode";
inline constexpr const char* kBackCloseDark = "Bn_Close_DarkMode";
inline constexpr const char* kBackCloseOptions = "Bn_Close_Option";
inline constexpr const char* kBackCloseFish = "Bn_Close_Fish";  // the fish collection's
// The stage scene's: the close button of the reward result.
inline constexpr const char* kBackCloseReward = "Bn_Close_RewardResult";
// The playing scenes' way home (pause menu, results, load error); the back key presses
// it on a load error.
inline constexpr const char* kBackHome = "Bn_Home";

// Raises the click of the button on the shown object named `target`, as a tap would
// (every listener runs). False, doing nothing, when no shown object has that name or it
// has no button.
bool PressBackTarget(const std::string& target);
// The back key was released in this frame.
bool BackKeyReleased();
// A screen of an SDK shown over the game takes the back key first: a game-services panel
// or screen (sign-in, achievements, leaderboards) closes as its own close button would,
// the rate prompt as its "Not now" would. False when none shows.
bool PressOverlayClose();

// [SECTION] BackHomeManager -----------------------------------------------------------

class BackHomeManager : public Behaviour<BackHomeManager> {
 public:
  static inline BackHomeManager* instance = nullptr;
  Ref<Button> showExitBtn;     // opens the exit confirmation
  Ref<Button> resumeGameBtn;   // closes it
  Ref<Button> showClassicBtn;  // opens the classic level popup
  Ref<Button> hideClassicBtn;  // closes it
  Ref<Button> showDarkBtn;     // opens the dark level popup
  Ref<Button> closeDarkBtn;    // closes it
  std::string contentReturnKey = kBackShowExit;

  ~BackHomeManager() override;
  void Start() override;
  void Update() override;
  bool Idle() const override { return true; }  // it acts on the back key alone

  void DefultKey() { contentReturnKey = kBackShowExit; }
  void ContinueGame() { contentReturnKey = kBackContinue; }
  void EnterClassicMode() { contentReturnKey = kBackCloseClassic; }
  void EnterDarkMode() { contentReturnKey = kBackCloseDark; }
  void ShowSettingPopup() { contentReturnKey = kBackCloseOptions; }
  void ShowFishPopup() { contentReturnKey = kBackCloseFish; }
  void BackKeyChange() { PressBackTarget(contentReturnKey); }
};

// [SECTION] BackGameManager -----------------------------------------------------------

// In the stage scene the exit confirmation is the pause menu: "Bn_ShowExit" is the pause
// button, "Bn_Continue" the menu's resume button. The scene moves the target as the pause
// menu, the no-hints panel and the reward result show and hide.
class BackGameManager : public Behaviour<BackGameManager> {
 public:
  static inline BackGameManager* instance = nullptr;
  std::string gameMazeBackKey = kBackShowExit;

  ~BackGameManager() override;
  void Start() override;
  // By the stage controller's state: in Ready nothing, but HOME on a load error; the back
  // target while playing or paused; home from a result once its buttons show.
  void Update() override;
  bool Idle() const override { return true; }  // it acts on the back key alone
  // Logs "Not Focus" when the app loses the focus or goes out of sight and "Focus" when it
  // is back, and pauses a game in play at either.
  void OnApplicationFocus(bool hasFocus) override;

  void DefultKey() { gameMazeBackKey = kBackShowExit; }
  void ContinueGame() { gameMazeBackKey = kBackContinue; }
  void ShowRewardResult() { gameMazeBackKey = kBackCloseReward; }
  void ReturnKeyChange() { PressBackTarget(gameMazeBackKey); }
};

// [SECTION] BackTimeModeManager -------------------------------------------------------

// As in the stage scene, the pause menu is the exit confirmation and its showing and
// hiding move the target.
class BackTimeModeManager : public Behaviour<BackTimeModeManager> {
 public:
  static inline BackTimeModeManager* instance = nullptr;
  std::string _connectedBackKey = kBackShowExit;

  ~BackTimeModeManager() override;
  void Start() override;
  // In Ready nothing, but HOME on a load error; the back target while playing or paused;
  // home from the result once its buttons show.
  void Update() override;
  bool Idle() const override { return true; }  // it acts on the back key alone
  // Pauses a game in play when the app loses the focus or goes out of sight, and when it
  // is back.
  void OnApplicationFocus(bool hasFocus) override;

  void DefultKey() { _connectedBackKey = kBackShowExit; }
  void ContinueGame() { _connectedBackKey = kBackContinue; }
  void BackKeyChange() { PressBackTarget(_connectedBackKey); }
};

// [SECTION] ShowHideEvents ------------------------------------------------------------

// Scene wiring for a panel whose appearance moves the back target (the playing scenes'
// pause menus, the no-hints panel, the reward result):
// `onShown` runs each time its object is shown, `onHidden` each time it is hidden.
class ShowHideEvents : public Behaviour<ShowHideEvents> {
 public:
  UIEvent<> onShown;
  UIEvent<> onHidden;
  void OnEnable() override { onShown.Invoke(); }
  void OnDisable() override { onHidden.Invoke(); }
};
