/*
 * Draws a level button from stored progress and acts on a press. TransferSlotInfo reads the level
 * value into starNum, and EnterMaze decides from that copy without reading the store again, so the
 * button must be redrawn after its level, mode or progress changes.
 */
#include "home/btn_maze_slot.h"

#include <string>

#include "game/stage_rules.h"
#include "home/home_scene_manager.h"
#include "home/ui_effects.h"
#include "level/load_map_data.h"
#include "services/progress.h"

void BtnMazeSlot::TransferSlotInfo() {
  if (!gradeImg) gradeImg = gameObject()->GetComponent<Image>();
  if (Text* t = levelNumTxt.get()) t->text = std::to_string(levelId);
  starNum = Progress::GetLevel(static_cast<int>(modeType), levelId);
  auto show = [](const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
  };
  Ref<GameObject> number = levelNumTxt ? Ref<GameObject>(levelNumTxt->gameObject()) : Ref<GameObject>();
  // A locked level still says which it is: its number, dimmed, over the lock.
  if (starNum == Progress::kLocked || starNum >= 0) {
    const bool locked = starNum == Progress::kLocked;
    show(lockImg, locked);
    show(number, true);
    show(starHoles, !locked);
    IconStarShow(locked ? 0 : starNum);
    if (Image* g = gradeImg.get()) g->color = _bnColors[locked ? 0 : 1];
    if (Text* t = levelNumTxt.get()) t->color = _numColors[locked ? 0 : 1];
  }
  bool perfect = false;
  if (const int swipes = Progress::GetSwipes(static_cast<int>(modeType), levelId); swipes > 0 && starNum >= 1) {
    // Kept until levelId changes, so redrawing the same level does not solve its map again. The
    // initial 0 matches no level, as levels start at 1.
    if (fewestOf_ != levelId) {
      fewestOf_ = levelId;
      fewest_ = LoadMapData::FewestSwipesOfStage(levelId);
    }
    perfect = StageRules::IsPerfect(swipes, fewest_);
  }
  show(perfectImg, perfect);
}

void BtnMazeSlot::IconStarShow(int _value) {
  // Clears the stars of the level shown before. With _value 2, the loop below then lights indexes
  // 0 and 1.
  for (const Ref<GameObject>& s : starImg)
    if (s) s->SetActive(false);
  for (int i = 0; i < static_cast<int>(starImg.size()); ++i)
    if (i <= _value - 1 && starImg[static_cast<size_t>(i)]) starImg[static_cast<size_t>(i)]->SetActive(true);
}

void BtnMazeSlot::EnterMaze() {
  HomeSceneManager* home = HomeSceneManager::instance;
  // Tested before the home check, so a locked button shakes even without a home scene; only the
  // sound needs one.
  if (starNum < 0) {
    if (Shake* s = gameObject()->GetComponent<Shake>()) s->Play();
    if (home != nullptr) home->PlaySoundById(HomeSceneManager::kLockedClip);
    return;
  }
  if (home == nullptr) return;
  home->PlaySoundById(HomeSceneManager::kClickClip);
  if (modeType == MazeModeType::DarkMode)
    home->SelectDarkMode(levelId);
  else
    home->SelectClassicMode(levelId);
}
