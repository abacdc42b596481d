#include "home/grade_kongzhi.h"

#include <string>
#include <vector>

#include "home/home_scene_manager.h"
#include "home/ui_effects.h"
#include "services/progress.h"

namespace ReWriteScroller {

// A row is named by its last level: 10 gives 6, 7, 8, 9, 10.
void GradeXibaoData::SetCelldata(int value_) { ids = {value_ - 4, value_ - 3, value_ - 2, value_ - 1, value_}; }

void GradeXibao::UpdateContent(const GradeXibaoData& item) {
  for (size_t i = 0; i < slotdata.size(); ++i) {
    BtnMazeSlot* slot = slotdata[i].get();
    if (slot == nullptr) continue;
    slot->gameObject()->SetActive(true);
    // A button shaking for the level it showed rests at once for the one it shows now.
    if (Shake* shake = slot->gameObject()->GetComponent<Shake>()) shake->Stop();
    slot->levelId = item.ids[i];
    slot->gameObject()->name = "Bn_Maze_" + std::to_string(slot->levelId);
    slot->TransferSlotInfo();
    if (const HomeSceneManager* home = HomeSceneManager::instance)
      LastId = slot->modeType == MazeModeType::StageMode ? home->LastClassicId : home->LastDarkLevelId;
    if (Tween* t = ani[i].get()) {
      if (slot->levelId == LastId)
        t->DOPlayForward();
      else
        t->DORewind();  // a reused button must not keep another level's pulse
    }
  }
}

void GradeKongzhi::CreatItems(int) {
  std::vector<GradeXibaoData> rows;
  rows.reserve(Progress::kLastLevel / 5);
  for (int v = 5; v <= Progress::kLastLevel; v += 5) {
    GradeXibaoData row;
    row.SetCelldata(v);
    rows.push_back(row);
  }
  SetCellData(std::move(rows));
}

}  // namespace ReWriteScroller
