// The objects a board takes from its scene, in their plainest form: the floor template
// with its four wall pieces, the hint line, the parent of the row groups and, when
// asked for, a camera. Tests, benchmarks and fuzzers build their boards on these; the
// game's scene builders dress their own.
#pragma once
#include "level/level_camera.h"
#include "level/line_renderer_data.h"
#include "level/load_maze.h"
#include "level/maze_popup.h"
#include "platform/object.h"

struct BoardTemplates {
  LevelCamera* camera = nullptr;        // on "Main Camera", tagged "MainCamera"; null when not asked for
  GameObject* floorTemplate = nullptr;  // inactive
  MazePopup* floor = nullptr;           // its walls "Wall_0".."Wall_3": up, right, down, left, inactive
  GameObject* hintObject = nullptr;
  LineRendererData* hintLine = nullptr;
  GameObject* rows = nullptr;  // "FloorGroup", at the origin
};

// Makes the templates in the scene being built (or the active one). Each wall piece
// sits in the middle of its side of the cell, a little above the floor. Without wall
// pieces the cells still know their walls (the slide rule reads the flags only), and a
// board builds faster: what bots and the content checks need.
BoardTemplates MakeBoardTemplates(bool withCamera = true, bool withWallPieces = true);
// A board ("LoadMaze") that builds from those templates.
LoadMaze* MakeBoard(const BoardTemplates& templates);
