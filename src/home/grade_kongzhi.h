// The level lists of the home scene: 200 rows of five level buttons on the recycling
// list view, the row of the mode's current level playing that button's highlight.
#pragma once
#include <array>

#include "home/ReWriteScroller/basic_kongzhi.h"
#include "home/btn_maze_slot.h"
#include "platform/ui/tween.h"

namespace ReWriteScroller {

// One row: its five level numbers, first to last.
struct GradeXibaoData {
  std::array<int, 5> ids{};
  // The five levels ending at `value_`.
  void SetCelldata(int value_);
};

// A row of five level buttons.
class GradeXibao : public Behaviour<GradeXibao, BasicXibao<GradeXibaoData>> {
 public:
  std::array<Ref<BtnMazeSlot>, 5> slotdata;  // the buttons in level order
  std::array<Ref<Tween>, 5> ani;             // each button's highlight, same order
  int LastId = 1;                            // current level of the mode last looked at

  // Fills the five buttons from the row's levels; the current level's highlight plays,
  // every other one is stopped at its rest size (a reused button may have been the
  // current level's, caught mid-pulse).
  void UpdateContent(const GradeXibaoData& item) override;
};

// The list controller of a level list.
class GradeKongzhi : public Behaviour<GradeKongzhi, BasicKongzhi<GradeXibaoData>> {
 public:
  // Builds the 200 rows of levels 1 .. 1000 and starts the list over at its head. The
  // argument is not used.
  void CreatItems(int ids);
  using BasicKongzhi<GradeXibaoData>::CellData;
};

}  // namespace ReWriteScroller
