/*
 * Counts caught fish per mode and per species and writes the counts to the scene's texts and
 * icons. Refresh takes each mode's list from the stage table, tallies it through TallyOf and words
 * the next catch through NextText, adding both modes into the species counts and the grand total.
 */
#include "home/fish_collection.h"

#include <string>

#include "platform/ui/palette.h"
#include "services/progress.h"

FishCollection::Tally FishCollection::TallyOf(const std::vector<FishReward>& fish, int mode, const PrefsStore* store) {
  Tally t;
  for (const FishReward& f : fish) {
    ++t.total;
    if (Progress::GetFish(mode, f.level, store) == 1) {
      ++t.caught;
    } else if (!t.next) {
      // Set once, so list order decides. For levels 10, 20 and 30 with only 10 caught, the tally
      // is 1 of 3 and next is level 20.
      t.next = f;
    }
  }
  return t;
}

std::string FishCollection::NextText(const Tally& t) {
  // Tested first, because an empty list has no next fish either and would read as all caught.
  if (t.total == 0) return "No fish here";
  if (!t.next) return "All caught!";
  return "Next: " + std::string(FishSpecies::Name(t.next->fishId)) + ", level " + std::to_string(t.next->level);
}

void FishCollection::Refresh() {
  const TableReader* table = TableReader::instance;
  std::array<int, FishSpecies::kCount + 1> ofSpecies{};  // caught, by FishID
  int caught = 0, total = 0;
  for (int mode : {Progress::kClassic, Progress::kDark}) {
    const std::vector<FishReward> fish = table != nullptr ? table->FishOfMode(mode) : std::vector<FishReward>{};
    // A fish of an unknown species is skipped here to keep the index in range, yet still counts in
    // the mode's tally.
    for (const FishReward& f : fish)
      if (FishSpecies::Known(f.fishId) && Progress::GetFish(mode, f.level) == 1)
        ++ofSpecies[static_cast<size_t>(f.fishId)];
    const Tally t = TallyOf(fish, mode);
    caught += t.caught;
    total += t.total;
    const size_t m = static_cast<size_t>(mode);
    if (Text* c = modeCount[m].get()) c->text = std::to_string(t.caught) + " / " + std::to_string(t.total);
    if (Text* n = modeNext[m].get()) n->text = NextText(t);
  }
  for (int id = 1; id <= FishSpecies::kCount; ++id) {
    const int n = ofSpecies[static_cast<size_t>(id)];
    const size_t i = static_cast<size_t>(id - 1);
    if (Image* icon = speciesIcon[i].get())
      icon->color = n > 0 ? UI::Palette::FishColour(id) : UI::Palette::FishUncaught;
    if (Text* count = speciesCount[i].get()) count->text = n > 0 ? "x" + std::to_string(n) : "-";
  }
  if (Text* c = caughtText.get()) c->text = "CAUGHT " + std::to_string(caught) + " / " + std::to_string(total);
}
