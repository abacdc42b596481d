/*
 * Creates the objects a board needs and wires them into a new board. MakeBoard takes the floor,
 * hint line and row parent from the result of MakeBoardTemplates; the camera is not passed on.
 */
#include "level/board_templates.h"

#include <string>

BoardTemplates MakeBoardTemplates(bool withCamera, bool withWallPieces) {
  BoardTemplates t;
  if (withCamera) {
    GameObject* cam = NewObject("Main Camera");
    cam->tag = "MainCamera";
    t.camera = cam->AddComponent<LevelCamera>();
  }
  t.floorTemplate = NewObject("FloorTemplate");
  t.floorTemplate->SetActive(false);
  t.floor = t.floorTemplate->AddComponent<MazePopup>();
  // In side order, half a unit from the centre: up is +z and right is +x. The index must match the
  // wall flags, as it also selects the _wallObj slot.
  const Vec3 offsets[4] = {{0, 0.1f, 0.5f}, {0.5f, 0.1f, 0}, {0, 0.1f, -0.5f}, {-0.5f, 0.1f, 0}};
  for (size_t s = 0; withWallPieces && s < 4; ++s) {
    GameObject* wall = NewObject("Wall_" + std::to_string(s), t.floorTemplate);
    wall->transform().localPosition = offsets[s];
    wall->SetActive(false);
    t.floor->_wallObj[s] = wall;
  }
  t.hintObject = NewObject("HintLine");
  t.hintLine = t.hintObject->AddComponent<LineRendererData>();
  t.rows = NewObject("FloorGroup");
  return t;
}

LoadMaze* MakeBoard(const BoardTemplates& t) {
  auto* board = NewObject("LoadMaze")->AddComponent<LoadMaze>();
  board->_floor = t.floor;
  board->_hintLine = t.hintLine;
  board->floorGroupObj = t.rows;
  return board;
}
