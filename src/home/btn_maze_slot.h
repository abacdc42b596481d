// One level button of the level lists: shows a level's number, with its lock (dimmed)
// or its stars, a seal when the level was cleared in the fewest swipes its board allows,
// tints its face by locked or open, and enters the level when pressed while open; a
// press on a locked one shakes the button and plays the home scene's "locked" sound.
#pragma once
#include <array>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/graphic.h"

// The mode a level button belongs to (the values "ModeType" stores).
enum class MazeModeType { StageMode = 0, DarkMode = 1 };

class BtnMazeSlot : public Behaviour<BtnMazeSlot> {
 public:
  MazeModeType modeType = MazeModeType::StageMode;  // whose progress it shows and enters
  int levelId = 0;                                  // level shown, 1 .. 1000 (set by its row)
  int starNum = 0;                                  // the stored level value: -1 locked, 0 open, 1 .. 3 stars
  std::vector<Ref<GameObject>> starImg;             // star icons, shown from the first on
  Ref<GameObject> lockImg;                          // the lock icon
  Ref<GameObject> perfectImg;                       // the seal of a clear in the fewest swipes
  Ref<GameObject> starHoles;                        // the three empty stars of an open level
  Ref<Text> levelNumTxt;                            // the level number
  std::array<Color, 2> _bnColors{Color{0.5f, 0.5f, 0.5f, 1}, Color::White()};   // [0] locked, [1] open
  std::array<Color, 2> _numColors{Color{0.7f, 0.7f, 0.7f, 1}, Color::Black()};  // the number: [0] locked, [1] open
  Ref<Image> gradeImg;  // the face that takes the tint; unset: the image on this object

  // Reads the level value and draws the button.
  void TransferSlotInfo();
  // Shows the first `_value` star icons.
  void IconStarShow(int _value);
  // Enters the level through the home scene with the click sound; a locked level is not
  // entered: the button shakes (its Shake) and the "locked" sound plays instead.
  void EnterMaze();

 private:
  // The fewest swipes of the level last solved, kept while the button shows it (its map
  // is read and solved only for a cleared level, once per level shown).
  int fewestOf_ = 0;
  int fewest_ = 0;
};
