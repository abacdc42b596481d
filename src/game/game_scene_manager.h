// The stage controller: runs "GameScene", which plays one level of classic or dark
// mode. It reads the level and the mode from the store, has the board load the map,
// runs the start sequence, counts the 80-second budget down on the gauge, scores a
// clear in stars and writes the progress, shows the fail screen on time-out, spends
// hints, and handles pause, resume, restart, home, quit and the sound switch.
//
// [SECTION] States and scene configuration
// [SECTION] Start-up, start sequence and clock
// [SECTION] Pause and leaving the scene
// [SECTION] Result and rewards
// [SECTION] Hints
// [SECTION] Sound
//
// Who calls in: the board starts the start sequence (ShowStartPoint) and hands over
// its hint line (SetHintLine), as the scene builder connects them; the piece sends
// "CompleteGame"; the HUD's buttons call the public operations; the back-key handler
// of the scene (when there is one) calls PauseGame when the app regains focus and
// ReturnHome from a result screen, and reads _gameState, layerResultClear and
// layerResultFail; the rewarded-hint button's reward leads to HidePanelTips and
// ShowRewardResultUI.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/stage_rules.h"
#include "platform/audio/audio_clip.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

class LineRendererData;
class Slider;
class Text;
class Image;
class Toggle;
class AudioSource;

class GameSceneManager : public Behaviour<GameSceneManager> {
 public:
  // [SECTION] States and scene configuration ------------------------------------------

  enum class GameState {
    Ready = 0,  // the start sequence is running; the clock stands
    Play = 1,   // the level is played; the clock runs
    Clear = 2,  // the goal was reached
    Pause = 3,  // pause menu, no-hints panel or reward result open
    Fail = 4,   // the budget ran out
  };

  static inline GameSceneManager* instance = nullptr;

  GameState _gameState = GameState::Ready;
  Ref<GameObject> _player;                        // the piece; child 0 is its body, shown by the start sequence
  Ref<GameObject> _goal;                          // the goal marker; child 0 is its body
  Ref<GameObject> layerMain;                      // the playing HUD
  Ref<GameObject> layerResultClear;               // clear result; child 1 holds its buttons
  Ref<GameObject> layerResultFail;                // fail result; child 1 holds its buttons
  Ref<GameObject> layerPause;                     // pause menu
  Ref<GameObject> layerLoading;                   // loading overlay; faded by "StartAlpha"
  Ref<GameObject> layerReady;                     // ready banner
  Ref<GameObject> layerPanelTip;                  // no-hints panel
  Ref<GameObject> layerRewardResult;              // reward result after a rewarded video
  Ref<GameObject> btnNext;                        // next-level button of the clear result
  Ref<Slider> processTimeBar;                     // time gauge
  Ref<Text> playTimeText;                         // remaining whole seconds
  Ref<Text> hintNumText;                          // hints owned
  Ref<Text> levelNumText;                         // level number
  Ref<Text> modeTitleText;                        // "CLASSIC" or "DARK"
  Ref<Text> resultPlayTimeText;                   // clear time on the clear result
  Ref<Text> resultSwipesText;                     // "7 swipes - fewest 5" on the clear result
  Ref<GameObject> perfectBadge;                   // on the clear result when cleared in the fewest
  Ref<GameObject> resultToast;                    // on the clear result: "+1 hint", an achievement unlocked
  Ref<GameObject> fishCard;                       // the fish a clear earned, on the clear result
  Ref<Image> fishImg;                             // its fish, in the species' colour
  Ref<Text> fishNameText;                         // the species' name
  Ref<Text> nextHintText;                         // how far the next earned hint is (no-hints panel)
  std::vector<Ref<GameObject>> _iconStar;         // star icons of the clear result (3)
  std::array<Ref<Image>, 3> _iconTimeGaugeStep;   // gauge step icons, greyed as time passes
  Ref<GameObject> timeWarningImg;                 // warning sign at 15 s or less
  Ref<GameObject> darkMaskObj;                    // dark mask around the piece (dark mode)
  Color _hintLineColor{1.0f, 0.85f, 0.2f, 1.0f};  // colour of the hint line
  Ref<LineRendererData> _hintLine;                // the board's hint line (set by the board)
  Ref<AudioSource> soundAudio;                    // plays the clips below
  // 0 button click, 1 clear, 2 fail, 3 star, 4 (unused), 5 ready.
  std::vector<AudioClipRef> _audioClips;
  Ref<Toggle> toggleSound;  // sound switch of the HUD

  static constexpr int MaxClassicLevel = StageRules::kMaxClassicLevel;
  static constexpr int MaxDarkLevel = StageRules::kMaxDarkLevel;

  int userTipNum = 0;                                                // hints owned, mirrored from "Hint"
  bool useHint = false;                                              // a hint display is running
  int mazeLevelId = 0;                                               // level played, 1-based
  int mazeStarLevel = 0;                                             // stars stored for it when it was loaded
  int clearSwipes = 0;                                               // swipes of the clear
  int fewestSwipes = 0;                                              // fewest the board allows (0: unknown)
  int gameModeFlag = 0;                                              // 0 classic, 1 dark
  std::string gameModeName;                                          // progress key prefix: "Maze_" or "Maze_Dark_"
  float mazeGameTime = 0;                                            // remaining seconds of the budget
  std::array<float, 3> _playTimeLevel = StageRules::kPlayTimeLevel;  // {80, 60, 40}

  // Shown instead of a frozen board when the map cannot be loaded: the layer, with its
  // way home (ReturnHome), and the text the board's fault goes into.
  Ref<GameObject> layerLoadError;
  Ref<Text> loadErrorText;

  GameSceneManager() = default;
  GameSceneManager(const GameSceneManager&) = default;
  ~GameSceneManager() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  bool Idle() const override { return _gameState != GameState::Play; }  // the clock runs in play
  const MessageTable* Messages() const override;

  // [SECTION] Start-up, start sequence and clock ---------------------------------------

  // Resets clock and gauge, then LoadGameData().
  void BeginGame();
  // Reads level and stars, fills the HUD texts, loads the board.
  void LoadGameData();
  // gameModeName from gameModeFlag.
  void GetMazeModeName();
  // The start sequence: piece, goal, ready banner, then Play (a routine). The banner
  // goes as soon as the player moves the piece, and does not show once they have.
  Routine StartPlay();
  // Starts StartPlay() on this controller.
  void ShowStartPoint();
  // Gauge icons and warning sign for the remaining time before this frame's step.
  void MarkProcessImage();

  // [SECTION] Pause and leaving the scene ----------------------------------------------

  void PauseGame();      // only in Play
  void HideGamePause();  // only in Pause
  void ReturnHome();
  void RestartGame();  // interstitial, then the same level again
  void ShutDown();
  Routine StartLoading();
  // Covers the screen with the loading overlay and switches scene. A scene this build
  // does not have (the home scene before it exists) ends the program instead.
  void ExitLoading(const std::string& _sceneName);
  static std::string FloatToTime(float _floatTime) { return StageRules::FloatToTime(_floatTime); }

  // [SECTION] Result and rewards -------------------------------------------------------

  void CompleteGame();              // "CompleteGame" from the piece
  Routine ResultEvent(int _value);  // star reveal, then the result's buttons
  void CompleteGameFail();          // the clock ran out
  void FailToRestartGame();
  void NextGameMaze();
  // The HUD's undo button: the piece takes its last slide back (when it may).
  void UndoSlide();

  // [SECTION] Hints --------------------------------------------------------------------

  void UpdateHintNum();
  void ShowTipsHint();       // the HUD's hint button
  Routine ShowHintAction();  // classic: the hint line for 5 s steady, 6 s pulsing
  void ShowPanelTip();
  void HidePanelTip();
  void HidePanelTips();
  void ShowRewardResultUI();
  void HideRewardResultUI();

  // [SECTION] Sound --------------------------------------------------------------------

  void PlaySound(int _num);
  void ChangeBtnSound();
  void CallSoundSetting();

  // The board's hint line, once laid out.
  void SetHintLine(LineRendererData* line);

 private:
  void ShowLoadError(const std::string& why);
  bool _pieceMoved = false;  // the player moved the piece during the start sequence
};
