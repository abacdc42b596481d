// The fish of the stage table, played through the real scenes headless: the clear card
// shows the fish a first clear of a reward level earns, in both modes, and the home
// screen's collection shows the fish caught and where the next one waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/back_key.h"
#include "home/fish_collection.h"
#include "home/home_scene_manager.h"
#include "level/fish_kinds.h"
#include "level/table_reader.h"
#include "platform/ui/palette.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"

namespace {

class FishTest : public PlayingSceneTest {
 protected:
  FishTest() {
    EXPECT_TRUE(table.Load()) << "the shipped stage table";
    for (int mode : {Progress::kClassic, Progress::kDark}) fish[mode] = table.FishOfMode(mode);
  }
  void Back() {
    backend().AddKey(engine->frameCount + 1, Key::Escape);
    engine->RunFrames(3);
  }
  FishCollection* Collection() const {
    GameObject* layer = FindObjectByName("LayerFish");
    return layer ? layer->GetComponent<FishCollection>() : nullptr;
  }
  std::string TextOf(const std::string& path) const {
    GameObject* o = FindShown("Canvas/LayerFish/Panel/" + path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<Text>()->text : "";
  }
  TableReader table;
  std::vector<FishReward> fish[2];
};

// [SECTION] The clear card

TEST_F(FishTest, AFirstClearOfAFishLevelShowsItsFishOnTheClearCard) {
  ASSERT_GE(fish[0].size(), 2u);
  ASSERT_GE(fish[1].size(), 1u);
  const FishReward classic = fish[0][0], dark = fish[1][0];
  ASSERT_GT(classic.level, 1);  // the level before it has no fish
  ASSERT_NE(FishSpecies::Name(classic.fishId), FishSpecies::Name(dark.fishId));
  const struct {
    const char* name;
    int mode, level;
    bool card;
    int fishId;
  } cases[] = {
      {"classic fish level, first clear", Progress::kClassic, classic.level, true, classic.fishId},
      {"the same level again: the fish is caught already", Progress::kClassic, classic.level, false, 0},
      {"a level without a fish", Progress::kClassic, classic.level - 1, false, 0},
      {"dark fish level: the dark row's fish", Progress::kDark, dark.level, true, dark.fishId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearByPlay(c.level, c.mode);
    EXPECT_EQ(Shown(gsm()->fishCard), c.card);
    if (c.card) {
      EXPECT_EQ(gsm()->fishNameText->text, std::string(FishSpecies::Name(c.fishId)));
      EXPECT_EQ(gsm()->fishImg->color, UI::Palette::FishColour(c.fishId));
    }
    EXPECT_EQ(Progress::GetFish(c.mode, c.level), table.FishOf(c.mode, c.level) ? 1 : 0);
    EXPECT_FALSE(store->HasKey(Progress::FishKey(c.mode, classic.level - 1)));
  }
  // The dark clear left the classic fish of that level number alone.
  if (!table.FishOf(Progress::kClassic, dark.level))
    EXPECT_FALSE(store->HasKey(Progress::FishKey(Progress::kClassic, dark.level)));
}

// [SECTION] The collection

TEST_F(FishTest, TheCollectionShowsTheFishCaughtAndWhereTheNextWaits) {
  ASSERT_GE(fish[0].size(), 3u);
  ASSERT_GE(fish[1].size(), 1u);
  const int total = static_cast<int>(fish[0].size() + fish[1].size());
  auto open = [&] {
    OpenHome();
    Script("1 tap Bn_Fish\n", 30);
    ASSERT_NE(FindShown("Canvas/LayerFish"), nullptr);
  };
  auto next = [](const FishReward& f) {
    return "Next: " + std::string(FishSpecies::Name(f.fishId)) + ", level " + std::to_string(f.level);
  };

  // Nothing caught: the first fish of each mode waits.
  open();
  EXPECT_EQ(TextOf("Caught"), "CAUGHT 0 / " + std::to_string(total));
  EXPECT_EQ(TextOf("ClassicCount"), "0 / " + std::to_string(fish[0].size()));
  EXPECT_EQ(TextOf("ClassicNext"), next(fish[0][0]));
  EXPECT_EQ(TextOf("DarkNext"), next(fish[1][0]));
  for (int id = 1; id <= FishSpecies::kCount; ++id) {
    EXPECT_EQ(TextOf("Species_" + std::to_string(id) + "/Count"), "-") << id;
    EXPECT_EQ(Collection()->speciesIcon[static_cast<size_t>(id - 1)]->color, UI::Palette::FishUncaught) << id;
  }

  // The first and third classic fish and the first dark one caught (as a cloud load from
  // the options would bring them, the home screen staying): shown again, the collection
  // has them; the next classic fish is the second, the one skipped; each species counts
  // its catches over both modes.
  Script("1 tap Bn_Close_Fish\n", 10);
  for (const FishReward& f : {fish[0][0], fish[0][2]}) Progress::SetFish(Progress::kClassic, f.level, 1);
  Progress::SetFish(Progress::kDark, fish[1][0].level, 1);
  store->Commit();
  Script("1 tap Bn_Fish\n", 30);
  EXPECT_EQ(TextOf("Caught"), "CAUGHT 3 / " + std::to_string(total));
  EXPECT_EQ(TextOf("ClassicCount"), "2 / " + std::to_string(fish[0].size()));
  EXPECT_EQ(TextOf("ClassicNext"), next(fish[0][1]));
  EXPECT_EQ(TextOf("DarkCount"), "1 / " + std::to_string(fish[1].size()));
  EXPECT_EQ(TextOf("DarkNext"), fish[1].size() > 1 ? next(fish[1][1]) : "All caught!");
  std::vector<int> caught(FishSpecies::kCount + 1, 0);
  for (const FishReward& f : {fish[0][0], fish[0][2], fish[1][0]}) ++caught[static_cast<size_t>(f.fishId)];
  for (int id = 1; id <= FishSpecies::kCount; ++id) {
    const int n = caught[static_cast<size_t>(id)];
    EXPECT_EQ(TextOf("Species_" + std::to_string(id) + "/Count"), n > 0 ? "x" + std::to_string(n) : "-") << id;
    EXPECT_EQ(Collection()->speciesIcon[static_cast<size_t>(id - 1)]->color,
              n > 0 ? UI::Palette::FishColour(id) : UI::Palette::FishUncaught)
        << id;
  }
  // The back key closes it, and the next press goes back to the exit confirmation.
  Back();
  EXPECT_EQ(FindShown("Canvas/LayerFish"), nullptr);
  EXPECT_EQ(BackHomeManager::instance->contentReturnKey, kBackShowExit);

  // Every fish caught: nothing waits.
  for (int mode : {Progress::kClassic, Progress::kDark})
    for (const FishReward& f : fish[mode]) Progress::SetFish(mode, f.level, 1);
  store->Commit();
  open();
  EXPECT_EQ(TextOf("Caught"), "CAUGHT " + std::to_string(total) + " / " + std::to_string(total));
  EXPECT_EQ(TextOf("ClassicNext"), "All caught!");
  EXPECT_EQ(TextOf("DarkNext"), "All caught!");
  Script("1 tap Bn_Close_Fish\n", 10);
  EXPECT_EQ(FindShown("Canvas/LayerFish"), nullptr);
}

}  // namespace
