// What the board (LoadMaze) tells the other components of a playing scene, as three
// small interfaces. Each is implemented by the class that owns the role, next to its
// own `instance`:
//
//   class GameSceneManager : public Behaviour<GameSceneManager>, public StageBoardHook {
//     void Awake() override { instance = this; RegisterStageBoardHook(); }
//     void OnStageMapReady() override { StartCoroutine(StartPlay()); }
//     void SetHintLine(LineRendererData* line) override { _hintLine = line; }
//   };
//   class TimeSceneManager : ..., public TimeBoardHook {
//     void Awake() override { instance = this; RegisterTimeBoardHook(); }
//     void OnTimeMapReady() override { ShowPlayerGoal(); }
//   };
//   class PlayerSliding : ..., public PieceBoardHook {
//     void Awake() override { instance = this; RegisterPieceBoardHook(); }
//     void OnSlideTraced() override { MoveStart(); }
//     bool IsStageMode() const override { return _gamePlayMode == GamePlayMode::StageMode; }
//     void SetHintLine(LineRendererData* line) override { _hintLine = line; }
//   };
//
// Registering is explicit (call it where `instance` is set), so a copied template
// never registers; the registration ends with the object (the base destructor clears
// it), so the board never calls a dead one. The newest registration wins, like
// `instance`. With no registration the board skips the call.
#pragma once

class LineRendererData;

// The stage controller (classic and dark levels).
class StageBoardHook {
 public:
  static StageBoardHook* current() { return current_; }
  // A stage board is complete (start and goal known): start the start sequence.
  virtual void OnStageMapReady() = 0;
  // The board's hint line, given while it loads, in stage mode only.
  virtual void SetHintLine(LineRendererData* line) = 0;

 protected:
  StageBoardHook() = default;
  StageBoardHook(const StageBoardHook&) = default;
  StageBoardHook& operator=(const StageBoardHook&) = default;
  virtual ~StageBoardHook();
  void RegisterStageBoardHook() { current_ = this; }

 private:
  static inline StageBoardHook* current_ = nullptr;
};

// The time-mode controller.
class TimeBoardHook {
 public:
  static TimeBoardHook* current() { return current_; }
  // A time-mode board is complete: show the piece and the goal.
  virtual void OnTimeMapReady() = 0;

 protected:
  TimeBoardHook() = default;
  TimeBoardHook(const TimeBoardHook&) = default;
  TimeBoardHook& operator=(const TimeBoardHook&) = default;
  virtual ~TimeBoardHook();
  void RegisterTimeBoardHook() { current_ = this; }

 private:
  static inline TimeBoardHook* current_ = nullptr;
};

// The player piece.
class PieceBoardHook {
 public:
  static PieceBoardHook* current() { return current_; }
  // A slide was traced: the board's path list holds start, corners and stop, and the
  // board's currentFloor is the stop cell. Called once per slide, from inside
  // LoadMaze::FindPathDir.
  virtual void OnSlideTraced() = 0;
  // The piece plays a stage (classic or dark) rather than time mode.
  virtual bool IsStageMode() const = 0;
  // The board's hint line, given while it loads, in both modes.
  virtual void SetHintLine(LineRendererData* line) = 0;

 protected:
  PieceBoardHook() = default;
  PieceBoardHook(const PieceBoardHook&) = default;
  PieceBoardHook& operator=(const PieceBoardHook&) = default;
  virtual ~PieceBoardHook();
  void RegisterPieceBoardHook() { current_ = this; }

 private:
  static inline PieceBoardHook* current_ = nullptr;
};
