// The random maze generator of the authoring tools.
//
// MazeManager lays out a full grid of wall pieces (and, if asked, one floor tile per
// cell), then carves a perfect maze with a randomized depth-first walk that backs up
// along its own history, destroying the wall piece between each pair of cells it
// joins. Neighbouring cells share one wall object on their common edge, so a
// destroyed wall reads as a passage from both sides.
#pragma once
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

// One grid cell of the generator. Note that `east` is the -x side and `west` the +x side.
struct Cell {
  bool visited = false;   // reached by the carving walk (the route finder reuses it)
  Ref<GameObject> north;  // wall piece on the +z edge
  Ref<GameObject> east;   // wall piece on the -x edge
  Ref<GameObject> west;   // wall piece on the +x edge
  Ref<GameObject> south;  // wall piece on the -z edge
};

// The cells of a maze by id (row * X + column), shared by the generator and the route finder.
using MazeCells = std::shared_ptr<std::vector<Cell>>;

class MazeManager : public Behaviour<MazeManager> {
 public:
  enum class MazeUsers {
    GenerateAtInstall = 0,  // generate as soon as the manager starts
    GenerateInEditor = 1,   // only when a tool asks (the map editor's Create)
    UseInGameTrigger = 2,   // only when asked
  };
  enum class FloorTypes {
    None = 0,                      // no floor objects
    PlaneFloor = 1,                // one plane under the whole maze
    SaparateFloorForEachCell = 2,  // one tile per cell, named "Floor_" + id
  };

  MazeUsers use = MazeUsers::GenerateAtInstall;
  Ref<GameObject> wall;  // wall template: unrotated it stands on a -x/+x edge, along z
  FloorTypes floorType = FloorTypes::None;
  Ref<GameObject> planeFloor;  // template of the single plane floor
  Ref<GameObject> cellFloor;   // template of a cell's floor tile
  int xSize = 10;              // columns X
  int ySize = 10;              // rows Y
  float wallLength = 1;        // cell size
  Vec3 initialPos;             // grid origin, worked out by Generate
  Ref<GameObject> wallHolder;  // parent of every wall piece, "MazeManager"
  MazeCells cells;             // the X*Y cells by id
  int totalCells = 0;
  int visitedCells = 0;
  int currentCell = 0;       // cell the walk stands on
  int currentNeighbour = 0;  // cell chosen to move to
  Ref<GameObject> tempWall;  // the wall piece just made
  int cellProcess = 0;
  bool startedBuilding = false;  // the walk has picked its start cell
  int wallToBreak = 0;           // 1 north, 2 east, 3 west, 4 south
  std::vector<int> lastCell;     // every cell the walk moved away from; never shortened
  int backingUp = 0;             // index into lastCell of the next cell to back up to
  Ref<GameObject> floorHolder;   // parent of the tiles, "FloorHolder"
  int _floorNumber = 0;          // number of the next floor tile

  void Start() override;
  // Checks the settings and makes a maze. One maze per scene load: a second call
  // without a reload is refused with a warning (the tools reload the scene instead).
  void Generate();

 private:
  void CreateWalls();
  void CreateCells();
  void CreateMaze();
  void GiveMeNieghbour();
  void BreakWall();
  void GenerateFloor();

  // The first entry at or before `index` of the history that may still lead on.
  int LiveHistory(int index);

  bool generated_ = false;
  std::vector<int> historyNext_;  // by history entry: itself, or an earlier entry (see LiveHistory)
  int examined_ = -1;             // the history entry the walk stands on, -1 for a new cell
};
