// The player piece: sits on a cell of the board, shows arrows towards its open sides,
// takes a side index from the swipe input, asks the board to trace the slide, travels
// the traced points at a fixed step per frame, lays its trail, plays its move sound at
// every corner and stop, and reports the goal to the scene's controller.
//
// Who writes what: the controllers write _gameState (pause, resume, clear, fail) and
// _gamePlayMode (when they start) and _tutorial (stage level 1). FollowBoard connects
// the piece to the board: the board hands over _hintLine when it loads the hint and
// has MoveStart() run from inside FindPathDir. The scene builder sets the controller
// object the goal is reported to. By-name messages: "PlayerSetting", "WaitMove".
//
// Every slide that moves the piece is kept, with where it began and how long the
// trail was, so that Undo can take the slides back one by one to the level's start;
// the swipes of this try are the slides kept (an undone one no longer counts).
#pragma once
#include <array>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "play/play_constant.h"

class LineRendererData;
class LoadMaze;
class AudioSource;

class PlayerSliding : public Behaviour<PlayerSliding> {
 public:
  enum class GameState {
    Ready = 0,     // not accepting swipes (initial; paused or a panel open)
    Move = 1,      // sliding along a path
    Wait = 2,      // at rest and accepting swipes
    GameOver = 3,  // the level is over
  };
  enum class GamePlayMode {
    StageMode = 0,  // goal goes to the stage controller as "CompleteGame"
    TimeMode = 1,   // goal goes to the time-mode controller as "CompleteTimeGame"
  };

  static inline PlayerSliding* instance = nullptr;

  GameState _gameState = GameState::Ready;
  GamePlayMode _gamePlayMode = GamePlayMode::StageMode;
  Ref<GameObject> _goal;                     // goal marker (scene)
  Ref<GameObject> _tailLine;                 // trail object; gets "AddPoint" (scene)
  Ref<LineRendererData> _hintLine;           // the board's hint line (set by the board)
  float _speed = PlayConstant::kPieceSpeed;  // world units per frame (scene; > 0)
  Ref<GameObject> _dirArrowGroup;            // parent of the arrows, shown while waiting (scene)
  std::array<Ref<GameObject>, 4> _dirArrow;  // arrow per side index (scene)
  bool _tutorial = false;                    // route swipes and stops through the tutorial
  bool _onMove = false;                      // travelling towards _targetNext
  Vec3 _targetNext;                          // path point being travelled to
  int _targetPosNum = 0;                     // index of _targetNext in _pathPos
  // Path of the current slide: the board's own list (read only), or none before the
  // first slide. Use PathPos() to read it.
  const std::vector<Vec3>* _pathPos = nullptr;
  Vec3 _goalPos;            // world position of the goal cell
  Ref<AudioSource> _audio;  // own sound source; its clip is the move sound
  // The scene's controller object the goal goes to: "CompleteGame" to the stage
  // controller in stage mode, "CompleteTimeGame" to the time-mode one (scene).
  Ref<GameObject> stageController;
  Ref<GameObject> timeController;
  // Undo may be asked for (the controller turns it off where the path is expected, as
  // in the first level's tutorial).
  bool undoAllowed = true;

  ~PlayerSliding() override;
  void Awake() override;
  // A destroyed one is no longer the scene's, even before its memory goes.
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  bool Idle() const override { return !_onMove; }
  const MessageTable* Messages() const override;

  // Places piece and goal on the hint line's ends, starts the trail, goes to Wait.
  void PlayerSetting();
  // Tries to start a slide towards side `_value` (0 up, 1 right, 2 down, 3 left).
  void SwipeControl(int _value);
  // Begins travelling the path the board has just traced (called by the board).
  void MoveStart();
  // Comes to rest and accepts swipes (does nothing when already waiting, or while a
  // slide is under way: the slide's end brings the piece to rest).
  void WaitMove();
  // Advances to the next path point, or ends the slide.
  void MoveContinue();
  // Stops and reports the goal to the scene's controller.
  void Goal();
  // Plays the move sound when the "Sfx" setting reads true.
  void MoveSoundPlay();

  // Takes back the last finished slide: the piece and the board's current cell return to
  // where it began, the trail loses what the slide laid. Only at rest and accepting
  // swipes (not during a slide, a pause, a panel or after the level is over), with
  // undoAllowed and outside the tutorial. True when a slide was taken back.
  bool Undo();
  // Undo would take a slide back now.
  bool CanUndo() const;
  // The swipes of this try: the slides that moved the piece, less the ones undone.
  int SwipeCount() const { return static_cast<int>(slides_.size()); }

  // Takes the hint line the board lays out and starts every slide the board traces;
  // both connections go with this piece.
  void FollowBoard(LoadMaze& board);
  void SetHintLine(LineRendererData* line);

  // The path of the current slide (empty before the first slide or once the board is gone).
  const std::vector<Vec3>& PathPos() const;

  // The platform's approximate position equality: squared distance below 1e-10.
  static bool SamePosition(Vec3 a, Vec3 b);

 private:
  // The end of a slide: as WaitMove(), but a state the controller set during the slide
  // (paused, panel open, level over) is kept.
  void EndSlide();
  // Arrows of the current cell, the tutorial's next step, the move sound.
  void ComeToRest();
  void ShowArrows();
  Ref<Component> pathOwner_;  // the board that owns *_pathPos
  // One slide that moved the piece: the cell and place it began on, and the trail's
  // vertex count before it.
  struct SlideRecord {
    int fromCell = -1;
    Vec3 fromPosition;
    int trailPoints = 0;
  };
  std::vector<SlideRecord> slides_;
};
