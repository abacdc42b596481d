/*
 * Decodes a cell record into a placed floor tile, then answers the slide rule's questions from its
 * walls. FloorStart parses into locals before touching the tile, so a bad record leaves it as it
 * was. The queries only hand the wall flags to Rules, so they mean something once FloorStart has
 * succeeded.
 */
#include "level/maze_popup.h"

#include "level/board.h"
#include "level/load_maze.h"
#include "level/map_text.h"
#include "platform/log.h"

bool MazePopup::FloorStart() {
  MapText::CellRecord cell;
  MapText::MapFault fault;
  if (!MapText::ParseCell(_data, cell, &fault)) {
    Debug::LogError("floor cell record \"" + _data.substr(0, 40) + "\": field " + fault.field + ": " + fault.problem);
    return false;
  }
  gameObject()->name = "Floor_" + _data.substr(0, _data.find('_'));
  _id = cell.id;
  for (int s = 0; s < 4; ++s) {
    _wall[s] = cell.wall[s];
    if (_wall[s] == 1 && _wallObj[s]) _wallObj[s]->SetActive(true);
  }
  _wallSum = Rules::WallSum(_wall);

  // The cell rests at its map position inside its row group, which itself rests at
  // the board origin: a group moved by the load animation carries its cells along.
  const Vec3 mapPos{cell.x, 0.0f, cell.z};
  LoadMaze* board = LoadMaze::instance;
  GameObject* group = nullptr;
  if (board != nullptr && board->xFloorSize > 0 && _id >= 0) {
    // Integer division gives the row: with xFloorSize 5, id 7 lands in row 1. The xFloorSize check
    // above also prevents a division by zero.
    const size_t row = static_cast<size_t>(_id / board->xFloorSize);
    if (row < board->subFloorGroupsForm.size()) group = board->subFloorGroupsForm[row].get();
  }
  if (group != nullptr) {
    gameObject()->SetParent(group, false);
    transform().localPosition = mapPos;
  } else {
    transform().SetPosition(mapPos);
  }

  // Comes after the placement, so cell 0 already stands in its group when the message goes out.
  if (_id == 0 && board != nullptr) board->gameObject()->SendMessage("MapLoadAction");
  return true;
}

bool MazePopup::CanEnter(int _from) const { return Rules::CanEnter(_wall, _from); }

bool MazePopup::CanCorner() const { return Rules::IsCorner(_wall); }

int MazePopup::WhereCorner(int _from) const { return Rules::WhereCorner(_wall, _from); }
