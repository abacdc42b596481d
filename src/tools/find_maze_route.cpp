/*
 * Searches a maze depth first, keeping the current trail as a stack in `path`. EnableWayFinder
 * must hand over the cells first; FindWay then calls FindNearPot once per step to lengthen or
 * shorten the trail until the end cell is on top.
 */
#include "tools/find_maze_route.h"

#include "platform/log.h"
#include "platform/random.h"

void FindMazeRoute::EnableWayFinder(int passedSizeX, int passedSizeY, MazeCells passedMaze) {
  myMaze = std::move(passedMaze);
  xSize = passedSizeX;
  ySize = passedSizeY;
  canFind = true;
  Debug::Log("MazeManager Path Finder is Ready to use");
}

std::optional<std::vector<int>> FindMazeRoute::FindWay(int passedStart, int passedEnd) {
  if (!canFind || !myMaze) {
    Debug::LogWarning("Path finder is not ready");
    return std::nullopt;
  }
  const int N = xSize * ySize;
  if (passedStart < 0 || passedStart >= N) {
    Debug::LogWarning("Passed Start cell does not exist");
    return std::nullopt;
  }
  if (passedEnd < 0 || passedEnd >= N) {
    Debug::LogWarning("Passed End cell does not exist");
    return std::nullopt;
  }
  for (Cell& c : *myMaze) c.visited = false;
  path = std::vector<int>{passedStart};
  (*myMaze)[passedStart].visited = true;
  // A trail of N cells holds the whole maze, so its last cell must be the end and needs no test.
  while (static_cast<int>(path.size()) < N) {
    const int c = path.back();
    if (c == passedEnd) break;
    FindNearPot(c);
    if (path.empty()) {
      // Only a maze that is not in one piece gets here: the search backed out of its start.
      Debug::LogWarning("Passed End cell cannot be reached from the Start cell");
      return std::nullopt;
    }
  }
  Debug::Log("Path Found");
  return path;
}

void FindMazeRoute::FindNearPot(int c) {
  const int X = xSize, Y = ySize, N = X * Y;
  std::vector<Cell>& m = *myMaze;
  int near[4];
  int count = 0;
  // `west` closes the c + 1 side and `east` the c - 1 side.
  if ((c + 1) % X != 0 && c + 1 < N && !m[c].west && X >= 2 && !m[c + 1].visited) near[count++] = c + 1;
  // Skips row starts: with X = 5, cell 10 gives 5 * (11 / 5) = 10, so 9 is no neighbour.
  if (!m[c].east && c - 1 >= 0 && c != X * ((c + 1) / X) && X >= 2 && !m[c - 1].visited) near[count++] = c - 1;
  if (!m[c].north && c + X < N && Y >= 2 && !m[c + X].visited) near[count++] = c + X;
  if (!m[c].south && c - X >= 0 && Y >= 2 && !m[c - X].visited) near[count++] = c - X;
  if (count > 0) {
    const int next = near[Random::Range(0, count)];
    m[next].visited = true;
    path.push_back(next);
  } else {
    // The dropped cell stays visited, so a dead end is never entered twice.
    path.pop_back();
  }
}
