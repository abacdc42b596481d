// The first-level tutorial: for each step a hand demonstration shows for 2 s while
// swipes are refused; then only the side the step expects starts a slide. The piece
// advances the step each time it comes to rest. A refused swipe shows the step's hand
// again at once, so that no swipe goes without a sign.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace MapText {
struct MazeMap;
}

class TutorialManager : public Behaviour<TutorialManager> {
 public:
  static inline TutorialManager* instance = nullptr;

  Ref<GameObject> tuorialLayer;  // overlay, shown at StartTutorial (scene)
  // One hand demonstration per step (scene): an object whose tweens (a Move of the hand
  // along the swipe, looping) are restarted each time it is shown.
  std::vector<Ref<GameObject>> tutorialGroup;
  std::vector<int> tutorialStep;  // side each step expects (scene; see below)
  bool IsAniPlay = false;         // a demonstration is showing: swipes refused
  int _num = 0;                   // current step, from 0

  ~TutorialManager() override;
  void Awake() override;
  // A destroyed one is no longer the scene's, even before its memory goes.
  void OnDestroy() override;

  // Step 0: shows the overlay and the first demonstration.
  void StartTutorial();
  // Starts the slide when no demonstration shows and `_value` is the expected side;
  // any other swipe is refused (RefuseSwipe).
  void CheckTutorial(int _value);
  // A swipe the tutorial does not take (during a demonstration, another side, into a
  // wall): the current step's hand plays again for 2 s. Which swipes count does not
  // change: the replay blocks nothing and ends no demonstration early.
  void RefuseSwipe();
  // Shows demonstration `aniIndex` for 2 s of game time, then hides every hand.
  Routine PlayLineDonghua(int aniIndex);
  // Starts PlayLineDonghua(aniIndex) as a routine of this component.
  void StartLineDonghua(int aniIndex);
  // Advances one step and shows its demonstration (for the UI).
  void NextTutorial();
  // Hides every object of tutorialGroup.
  void AllHandHide();

 private:
  Routine ReplayHand(int aniIndex);
  void ShowHand(int aniIndex);
  int donghua_ = 0;  // routine id of the demonstration showing, 0 when none
  int replay_ = 0;   // routine id of a refused swipe's replay, 0 when none
};

// The sides of the slides that lead from the start cell to the goal along a map's hint
// path, one per swipe, as tutorialStep wants them. The slides are traced on the map's
// walls with the game's slide rule (corners are followed, junctions and walls stop),
// so a turn the piece takes by itself needs no step. The hint path may list every cell
// of the route or only its turning points. Empty, with the reason in `why`, when the
// hint path cannot be played by slides (it leaves the route, crosses a wall, is not
// made of straight runs between cells, or names no cell).
std::vector<int> TutorialStepsFromMap(const MapText::MazeMap& map, std::string* why = nullptr);
// The same for a map text (for example the resource "MazeData/Maze_1").
std::vector<int> TutorialStepsFromMapText(std::string_view text, std::string* why = nullptr);
