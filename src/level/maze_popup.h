// One floor cell of the board: a square tile with up to four wall pieces. The board
// copies the scene's floor template once per cell record, hands the copy its record
// and lets it decode itself (FloorStart). Afterwards the cell answers the questions
// the slide rule (level/board.h) asks of a cell.
//
// Side index, everywhere: 0 up (+z, id + X), 1 right (+x, id + 1), 2 down (-z, id - X),
// 3 left (-x, id - 1).
//
// Kinds by walls: 0 or 1 a junction (a slide stops), 2 opposite a straight corridor
// (a slide passes), 2 adjacent a corner (a slide turns), 3 a dead end (a slide stops
// on it), 4 closed (cannot be entered).
#pragma once
#include <array>
#include <string>

#include "platform/object.h"

class MazePopup : public Behaviour<MazePopup> {
 public:
  // The four wall pieces by side index: inactive children of the floor template;
  // decoding shows the ones the record marks as walls.
  std::array<Ref<GameObject>, 4> _wallObj;
  // The cell record "id_u_r_d_l_x_z", set by the board before FloorStart.
  std::string _data;
  int _id = 0;
  // Wall flags by side index: 1 wall, 0 open.
  std::array<int, 4> _wall{0, 0, 0, 0};
  int _wallSum = 0;

  // Decodes _data: names the object "Floor_" + the id as written, shows its wall
  // pieces, places the cell at (x, 0, z) inside the row group of its row (from the
  // board instance), and, for cell 0, sends "MapLoadAction" to the board's object.
  // False (an error logged, nothing changed) when the record does not decode.
  bool FloorStart();

  // A slide moving in direction _from may enter: no wall on the side facing the cell
  // it comes from (_from 0 tests down, 1 left, 2 up, 3 right; others give false).
  bool CanEnter(int _from) const;
  // Exactly two walls, one of up/down and one of right/left.
  bool CanCorner() const;
  // The last open side in 0..3 other than _from (on a corner entered through one open
  // side: the other); 99 when no other side is open.
  int WhereCorner(int _from) const;
};
