// The route finder of the authoring tools: the route between two cells of a maze made
// by MazeManager, as cell ids from start to end. A passage between two neighbouring
// cells is a wall piece that has been destroyed.
#pragma once
#include <optional>
#include <vector>

#include "platform/object.h"
#include "tools/maze_manager.h"

class FindMazeRoute : public Behaviour<FindMazeRoute> {
 public:
  int xSize = 0;          // columns X of the maze
  int ySize = 0;          // rows Y
  std::vector<int> path;  // the route being built; a new list per search
  bool canFind = false;   // false until the generator has handed over its cells
  MazeCells myMaze;       // the generator's cells; the search rewrites their visited flags

  // Takes the maze (called by the generator at the end of its run).
  void EnableWayFinder(int passedSizeX, int passedSizeY, MazeCells passedMaze);
  // The route from passedStart to passedEnd, both included; none (with a warning)
  // when the finder has no maze, a cell does not exist, or the end is not reachable.
  std::optional<std::vector<int>> FindWay(int passedStart, int passedEnd);

 private:
  void FindNearPot(int currentCell);
};
