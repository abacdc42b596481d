#include "tools/maze_manager.h"

#include <string>

#include "platform/log.h"
#include "platform/random.h"
#include "tools/find_maze_route.h"

namespace {
// A copy of `tmpl` under `parent`, standing at the world point `at`, turned `angle`
// degrees about the vertical axis.
GameObject* PlaceCopy(const GameObject& tmpl, GameObject* parent, Vec3 at, float angle) {
  GameObject* copy = Instantiate(tmpl, parent);
  copy->transform().localAngle = angle;
  copy->transform().SetPosition(at);
  return copy;
}
}  // namespace

void MazeManager::Start() {
  if (use == MazeUsers::GenerateAtInstall) Generate();
}

void MazeManager::Generate() {
  if (!wall) {
    Debug::LogWarning("Please assign wall variable");
    return;
  }
  if (xSize <= 0 || ySize <= 0) {
    Debug::LogWarning("X and Y values can't be smaller than 1");
    return;
  }
  if (floorType == FloorTypes::PlaneFloor && !planeFloor) {
    Debug::LogWarning("Please assign PlaneFloor variable");
    return;
  }
  if (floorType == FloorTypes::SaparateFloorForEachCell && !cellFloor) {
    Debug::LogWarning("Please assign CellFloor variable");
    return;
  }
  if (generated_) {
    // The walk keeps its start cell and history from the first run; a second carve over
    // fresh cells would never find a visited cell to grow from.
    Debug::LogWarning("A maze was already generated in this scene; reload the scene to make another");
    return;
  }
  generated_ = true;
  backingUp = 0;
  visitedCells = 0;
  lastCell.clear();
  historyNext_.clear();
  examined_ = -1;
  wallHolder = NewObject("MazeManager");
  const float X = static_cast<float>(xSize), Y = static_cast<float>(ySize);
  initialPos = Vec3(wallLength / 2 - X / 2, wallLength / 2, wallLength - Y / 2);
  CreateWalls();
}

void MazeManager::CreateWalls() {
  totalCells = xSize * ySize;
  cells = std::make_shared<std::vector<Cell>>(static_cast<size_t>(totalCells));
  const bool tiles = floorType == FloorTypes::SaparateFloorForEachCell && cellFloor;
  if (tiles) floorHolder = NewObject("FloorHolder");
  const float L = wallLength;
  const Vec3 P = initialPos;

  // Edge walls along z: X + 1 per row, row by row; each cell's tile beside its left wall.
  for (int i = 0; i < ySize; ++i) {
    for (int j = 0; j <= xSize; ++j) {
      const Vec3 at(P.x + L * j - L / 2, 0.5f, P.z + L * i - L / 2);
      tempWall = PlaceCopy(*wall, wallHolder.get(), at, 0);
      if (j < xSize && tiles) {
        GameObject* tile = PlaceCopy(*cellFloor, floorHolder.get(), Vec3(at.x + 0.5f, 0, at.z), 0);
        tile->name = "Floor_" + std::to_string(_floorNumber);
        _floorNumber += 1;
      }
    }
  }
  // Edge walls along x: Y + 1 lines of X, turned a quarter.
  for (int i = 0; i <= ySize; ++i) {
    for (int j = 0; j < xSize; ++j) {
      const Vec3 at(P.x + L * j, 0.5f, P.z + L * i - L);
      tempWall = PlaceCopy(*wall, wallHolder.get(), at, 90.0f);
    }
  }
  CreateCells();
}

void MazeManager::CreateCells() {
  const int X = xSize, Y = ySize;
  std::vector<GameObject*> walls;
  walls.reserve(static_cast<size_t>(wallHolder->childCount()));
  for (int k = 0; k < wallHolder->childCount(); ++k) walls.push_back(wallHolder->GetChild(k));
  std::vector<Cell>& c = *cells;
  for (cellProcess = 0; cellProcess < X * Y; ++cellProcess) {
    const int i = cellProcess / X, j = cellProcess % X;
    Cell& cell = c[cellProcess];
    cell.east = walls[i * (X + 1) + j];
    cell.west = walls[i * (X + 1) + j + 1];
    cell.south = walls[Y * (X + 1) + i * X + j];
    cell.north = walls[Y * (X + 1) + (i + 1) * X + j];
  }
  CreateMaze();
}

void MazeManager::CreateMaze() {
  std::vector<Cell>& c = *cells;
  while (visitedCells < totalCells) {
    if (!startedBuilding) {
      currentCell = Random::Range(0, totalCells);
      startedBuilding = true;
      c[currentCell].visited = true;
      visitedCells += 1;
    } else {
      GiveMeNieghbour();
      if (!c[currentNeighbour].visited && c[currentCell].visited) {
        BreakWall();
        c[currentNeighbour].visited = true;
        visitedCells += 1;
        lastCell.push_back(currentCell);
        historyNext_.push_back(static_cast<int>(historyNext_.size()));
        examined_ = -1;  // the walk stands on a new cell, not on one of its history
        currentCell = currentNeighbour;
        backingUp = static_cast<int>(lastCell.size()) - 1;
      }
    }
  }
  if (floorType == FloorTypes::PlaneFloor && planeFloor) GenerateFloor();
  if (auto* finder = gameObject()->GetComponent<FindMazeRoute>()) finder->EnableWayFinder(xSize, ySize, cells);
  Debug::Log("Finished");
}

void MazeManager::GiveMeNieghbour() {
  const int X = xSize, Y = ySize, N = X * Y, c = currentCell;
  const std::vector<Cell>& cs = *cells;
  int neighbours[4];
  int connecting[4];
  int length = 0;
  if (X >= 2 && (c + 1) % X != 0 && c + 1 < N && !cs[c + 1].visited) {
    neighbours[length] = c + 1;
    connecting[length++] = 3;
  }
  if (c != X * ((c + 1) / X) && c - 1 >= 0 && X >= 2 && !cs[c - 1].visited) {
    neighbours[length] = c - 1;
    connecting[length++] = 2;
  }
  if (c + X < N && Y >= 2 && !cs[c + X].visited) {
    neighbours[length] = c + X;
    connecting[length++] = 1;
  }
  if (c - X >= 0 && Y >= 2 && !cs[c - X].visited) {
    neighbours[length] = c - X;
    connecting[length++] = 4;
  }
  if (length != 0) {
    const int r = Random::Range(0, length);
    currentNeighbour = neighbours[r];
    wallToBreak = connecting[r];
  } else if (backingUp >= 0 && backingUp < static_cast<int>(lastCell.size())) {
    // A cell of the history with no unvisited neighbour keeps none: the walk backs up
    // over such cells without stopping on them again, as it would one by one.
    if (examined_ >= 0) historyNext_[static_cast<size_t>(examined_)] = examined_ - 1;
    const int back = LiveHistory(backingUp);
    if (back < 0) return;  // nothing left to back up to (cannot happen before the end)
    currentCell = lastCell[static_cast<size_t>(back)];
    examined_ = back;
    backingUp = back - 1;
  }
}

int MazeManager::LiveHistory(int index) {
  // historyNext_[k] is k while entry k may still have unvisited neighbours, else an
  // earlier entry to go on from; the links are shortened on the way.
  int live = index;
  while (live >= 0 && historyNext_[static_cast<size_t>(live)] != live) live = historyNext_[static_cast<size_t>(live)];
  for (int k = index; k >= 0 && historyNext_[static_cast<size_t>(k)] != k;) {
    const int next = historyNext_[static_cast<size_t>(k)];
    historyNext_[static_cast<size_t>(k)] = live;
    k = next;
  }
  return live;
}

void MazeManager::BreakWall() {
  Cell& cell = (*cells)[currentCell];
  switch (wallToBreak) {
    case 1: DestroyImmediate(cell.north.get()); break;
    case 2: DestroyImmediate(cell.east.get()); break;
    case 3: DestroyImmediate(cell.west.get()); break;
    case 4: DestroyImmediate(cell.south.get()); break;
    default: break;
  }
}

void MazeManager::GenerateFloor() {
  const float L = wallLength;
  const Vec3 P = initialPos;
  const Vec3 at(P.x + L * xSize / 2 - L / 2, 0, P.z + L * ySize / 2 - L);
  GameObject* plane = PlaceCopy(*planeFloor, nullptr, at, 0);
  plane->transform().localScale = Vec3(L * xSize, 1, L * ySize);
}
