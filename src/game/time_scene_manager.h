// The time-mode controller: runs "TimeScene", which plays one maze of the time-mode
// set against a clock counting up from zero. A clear is compared with the best time
// in the store; a restart plays the next maze of the set (0 to 30, then 0 again).
// While the scene runs, the home scene is built in the background so that going home
// is quick.
//
// Who calls in: the board, when the map is ready (ShowPlayerGoal, as the scene builder
// connects it), and the piece with "CompleteTimeGame"; the HUD's buttons; the scene's
// back-key handler (when there is one) calls PauseTimeGame when the app regains focus
// and GoBackHome from the result screen, and reads _gameState and timeResultComplte.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/stage_rules.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/routine.h"

class LineRendererData;
class LevelCamera;
class Text;
class Toggle;
class AudioSource;

class TimeSceneManager : public Behaviour<TimeSceneManager> {
 public:
  enum class GameState { Ready = 0, Play = 1, Clear = 2, Pause = 3, Fail = 4 };  // Fail is never entered

  static inline TimeSceneManager* instance = nullptr;

  GameState _gameState = GameState::Ready;
  Ref<GameObject> _player;                // the piece; child 0 is its body
  Ref<GameObject> _goal;                  // the goal marker; child 0 is its body
  Ref<GameObject> timeLayerMain;          // the playing HUD
  Ref<GameObject> timeResultComplte;      // clear result; child 1 holds its buttons
  Ref<GameObject> timeLayerPause;         // pause menu
  Ref<GameObject> timeLayerLoading;       // loading overlay (this controller never shows it)
  Ref<GameObject> timeLayerReady;         // ready banner
  Ref<Text> timePlayTimeText;             // running clock
  Ref<Text> timeComleteTimeText;          // clear time on the result
  Ref<Text> timeBestTimeText;             // best time, filled at start-up
  Ref<GameObject> timeBestClearText;      // new-best label, shown when a best is set
  Ref<Text> timeMazeNumText;              // "MAZE 12 / 31" on the HUD
  Ref<Text> timeMazeBestText;             // this maze's best time on the HUD, at start-up
  Ref<Text> timeResultBestText;           // both best times on the result, after the clear
  Ref<GameObject> timeMazeBestClearText;  // the maze's new-best label, when only it is new
  Ref<Text> timeSwipesText;               // "7 swipes - fewest 5" on the result
  Ref<GameObject> timePerfectBadge;       // on the result when cleared in the fewest
  Ref<GameObject> timeResultToast;        // on the result: an achievement the clear unlocked
  Ref<AudioSource> _audioSfx;             // plays the clips below
  std::vector<AudioClipRef> _audioClips;  // 0 button click, 1 clear, 2 ready
  float userGameTime = 0;                 // clock of this play
  float bestUserGameTime = 0;             // best time; 0: none yet
  float bestMazeGameTime = 0;             // this maze's best time; 0: none yet
  Ref<LevelCamera> timeCamera;            // the main camera (CallCameraSetting only)
  int timeMzeId = 0;                      // time-mode maze being played
  Ref<LineRendererData> _hintLine;        // not used in time mode
  bool OnClickReturnHome = false;         // going home: let the preloaded home scene in
  Ref<Toggle> _toggleSound;               // sound switch

  // Shown instead of a frozen board when the map cannot be loaded, with its way home.
  Ref<GameObject> layerLoadError;
  Ref<Text> loadErrorText;

  TimeSceneManager() = default;
  TimeSceneManager(const TimeSceneManager&) = default;
  ~TimeSceneManager() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  const MessageTable* Messages() const override;

  void LoadTimeGameData();
  Routine StartTimeGame();  // load, wait for the board, ready banner, clock
  void ShowPlayerGoal();    // the board is complete
  Routine StartTimePlay();  // piece, goal, ready banner and sound
  Routine PreLoadHome();
  void CompleteTimeGame();  // "CompleteTimeGame" from the piece
  void CheckBestGameTime();
  // The HUD's undo button: the piece takes its last slide back (when it may).
  void UndoSlide();
  void PauseTimeGame();  // only in Play
  void HideTimePause();  // only in Pause
  void GoBackHome();
  void RestartTimeGame();  // the next maze of the set
  // Switches scene (a routine). Going home lets the preloaded home scene in; a build
  // without a home scene ends the program instead.
  Routine ExitLoading(std::string _sceneName);
  static std::string FloatToTime(float _floatTime) { return StageRules::FloatToTime(_floatTime); }
  void PlaySound(int _num);
  void OnSoundChanged();
  void GetTimeSoundConfig();
  void ShutDown();
  void CallCameraSetting();  // the fixed time-mode framing (nothing calls it)

 private:
  void ShowLoadError(const std::string& why);
  std::shared_ptr<AsyncOperation> homeLoad_;
};
