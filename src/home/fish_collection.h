// The fish collection of the home scene: every species of the stage table's fish with
// how many of it the player caught, and per mode how many of its fish are caught and
// where the next one waits (the first level, in order, whose fish is still to catch).
// It reads the stage table (TableReader::instance) and the fish keys each time its
// popup is shown.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "level/fish_kinds.h"
#include "level/table_reader.h"
#include "platform/engine.h"
#include "platform/ui/graphic.h"

class PrefsStore;

class FishCollection : public Behaviour<FishCollection> {
 public:
  // One mode's fish: how many the table gives, how many are caught, and the next.
  struct Tally {
    int caught = 0;
    int total = 0;
    std::optional<FishReward> next;  // none when all are caught
  };
  // `fish`: the mode's fish by level (TableReader::FishOfMode).
  static Tally TallyOf(const std::vector<FishReward>& fish, int mode, const PrefsStore* store = nullptr);
  // What a mode's next line says: "Next: Koi, level 260", or that all are caught.
  static std::string NextText(const Tally& t);

  // Scene values: per species (FishID 1 .. 8) its icon and its count; per mode (0
  // classic, 1 dark) its "12 / 50" and its next line.
  std::array<Ref<Image>, FishSpecies::kCount> speciesIcon;
  std::array<Ref<Text>, FishSpecies::kCount> speciesCount;
  std::array<Ref<Text>, 2> modeCount;
  std::array<Ref<Text>, 2> modeNext;
  Ref<Text> caughtText;  // "CAUGHT 12 / 90"

  void OnEnable() override { Refresh(); }
  void Refresh();
};
