// The board of a playing scene: turns one maze map text into floor cells grouped by
// rows, frames them with four border bars, plays the load animation, finds the start
// and goal cells from the ends of the hint line and hands over to the scene's
// controller. Afterwards it holds the board: the cells, the cell the piece stands on,
// and the slides traced on it by the slide rule of level/board.h.
//
// [SECTION] Scene configuration and state
// [SECTION] Loading
// [SECTION] Slides
//
// Loading, from LoadMap (all in one frame):
//   1. read the map text and check it whole; on a fault stop before anything is built,
//      with the fault in loadError (see below)
//   2. fit the camera to the board width (CameraSetting)
//   3. lay out the hint line (origin at (x, 0.5, z), points relative to it), hand it
//      over (onHintLine: the piece, and in the stage scene the stage controller);
//      attach its fader; hide it
//   4. make the row groups "SubGroup_" + r and one cell per record, in file order
// Cell 0 sends "MapLoadAction" when it is built, which starts the routine:
//   5. four border bars (copies of cell 0's wall pieces: none when the floor template
//      has no wall pieces, as in the playing scenes, whose board view draws the border
//      cells' outer walls instead), the row groups jump 60 units up, 0.23 s later back,
//      1/Y s later start and goal are found and the controller is told
//      (onStageMapReady or onTimeMapReady); then IsLoadFinish turns true.
//
// A map that cannot be built leaves IsLoadFinish false, tells no controller, builds
// nothing, logs one error and keeps it in loadError as
//   "<map>: section <s>[, record <r>][, field <f>]: <problem>"
// e.g. "MazeData/Maze_7: section 1, record 4, field z: \"1,5\" is not a number".
// Records are counted from 1 in file order; fields are X, Y (section 0), id, u, r, d,
// l, x, z (section 1), x, z (sections 2 and 3).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "level/board.h"
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/maze_popup.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/ui_event.h"

class LoadMaze : public Behaviour<LoadMaze> {
 public:
  // [SECTION] Scene configuration and state -----------------------------------------

  // The board of the scene; set when the object is created.
  static inline LoadMaze* instance = nullptr;
  // Start and goal are known and the controller has been told.
  bool IsLoadFinish = false;
  // Scene: the floor template, copied once per cell.
  Ref<MazePopup> _floor;
  // Scene: the hint line (the maze's solution path, drawn relative to its origin).
  Ref<LineRendererData> _hintLine;
  // Number of the map to load; set by the controller before LoadMap.
  int mazeMapNum = 0;
  int xFloorSize = 0;   // X, columns
  int yFloorSize = 0;   // Y, rows
  int beginFloor = 0;   // start cell id, 0 until found
  int finishFloor = 0;  // goal cell id, 0 until found
  // The cell the piece stands on (during a trace: the cell the trace has reached).
  int currentFloor = 0;
  Ref<MazePopup> currentFloorPopup;
  // Scene: parent of the row groups, standing at the board origin.
  Ref<GameObject> floorGroupObj;
  // Row group r holds the cells of row r (and the border bars hung on it).
  std::vector<Ref<GameObject>> subFloorGroupsForm;
  std::string originLoadData;  // the whole map text
  std::string sizeLoadData;    // section 0
  std::string mazeMapData;     // section 1, cell records
  std::string tipsData;        // section 2, hint points
  std::string tipsPosData;     // section 3, hint origin
  // 0 stage map, 1 time-mode map: which controller is told at the end of loading.
  int gameModeType = 0;
  // The scene's main camera (LevelCamera::Main() when the object is created, unless set).
  Ref<LevelCamera> _camera;
  // Path of the latest slide: start, corners, stop. Reused for every slide; the piece
  // keeps a reference to it and only reads it.
  std::vector<Vec3> _pathPos;
  // The cells by id.
  std::vector<Ref<MazePopup>> _floors;

  // Why the latest LoadMap built nothing; empty when it built the board.
  std::string loadError;
  // Scene: attaches the hint line's fade controller to the hint line's object while
  // the hint is laid out (the play code supplies it; nothing is attached when empty).
  std::function<void(GameObject& hintLineObject)> attachHintFader;

  // Whom the board tells, connected by the scene builder to the components that play
  // each part. A listener with an owner goes with it, so the board never calls a dead
  // component; with no listener the board tells nobody.
  UIEvent<> onStageMapReady;              // a stage board (mode 0) is complete
  UIEvent<> onTimeMapReady;               // a time-mode board (mode 1) is complete
  UIEvent<LineRendererData*> onHintLine;  // the hint line is laid out
  // A slide was traced: _pathPos holds start, corners and stop, and currentFloor is the
  // stop cell. Raised once per slide, from inside FindPath.
  UIEvent<> onSlideTraced;

  void Awake() override;
  ~LoadMaze() override;
  const MessageTable* Messages() const override;

  // [SECTION] Loading ---------------------------------------------------------------

  // Loads map mazeMapNum: mode 0 the stage map "MazeData/Maze_" + n, mode 1 the
  // time-mode map "MazeData/MazeTimeMode_" + n, and builds the board. A second call
  // on a built board is ignored (the board is built once per scene).
  void LoadMap(int _mode);
  // The same for a map text at hand (the editor's test play, tests, tools). `source`
  // names the map in loadError. True when the board was built.
  bool LoadMapText(std::string text, int _mode, const std::string& source = "map text");

  // [SECTION] Slides ----------------------------------------------------------------

  // Clears the path, appends the position of currentFloor, then traces (FindPath).
  void FindPathDir(int _dir);
  // Traces the slide from currentFloor in direction _dir (side index) by the slide rule
  // (Rules::Trace, level/board.h): a point per corner, then the stop cell's position;
  // currentFloor becomes the stop cell and the piece is told
  // (onSlideTraced), once. A blocked first step gives [start, start].
  // A _dir outside 0..3, or no board, traces nothing and tells nobody. A slide stopped
  // by the ring guard (a broken map) logs an error.
  void FindPath(int _dir);
  // currentFloorPopup = the cell of currentFloor; returns it (null with no board).
  MazePopup* FindCurrentFloorObj();
  // The latest slide traced (from, cells entered, rest); empty before the first.
  const Rules::Slide& lastSlide() const { return slide_; }
  // The board as the rules see it (size, walls, start, goal); empty until a map is built.
  const Rules::Board& rules() const { return rules_; }

 private:
  bool Fail(std::string message);
  void CallCameraSetting();
  void HintLoad(const MapText::MazeMap& map);
  void MapLoad(const MapText::MazeMap& map);
  void StartMapLoadAction();
  Routine MapLoadAction();
  void OutLineLoad();
  void ShowPlayer();
  void CallStartEndPos();
  void FinishPathFind();
  Vec3 FloorPosition(int id) const;

  bool built_ = false;  // cells made; a second load is refused
  bool loadActionStarted_ = false;
  Rules::Board rules_;  // the board as the rules see it
  Rules::Slide slide_;  // the latest slide, kept for its buffers
};
