// The progress layer: key builders, the typed reads with their defaults, the boolean text
// and the time-mode rotation, over a real store and with none.
#include "services/progress.h"

#include <gtest/gtest.h>

#include "platform/prefs/prefs_store.h"
#include "testing/temp_dir.h"

namespace {

TEST(Progress, LevelAndFishKeysOfBothModes) {
  struct Case {
    int mode, level;
    const char* level_key;
    const char* fish_key;
  } cases[] = {
      {Progress::kClassic, 1, "Maze_1", "Maze_Fish_1"},
      {Progress::kClassic, 1000, "Maze_1000", "Maze_Fish_1000"},
      {Progress::kDark, 12, "Maze_Dark_12", "Maze_Dark_Fish_12"},
      {Progress::kClassic, 7, "Maze_7", "Maze_Fish_7"},
      {Progress::kDark, 1000, "Maze_Dark_1000", "Maze_Dark_Fish_1000"},
      {7, 3, "3", "Fish_3"},  // an unknown mode has no prefix
      {2, 12, "12", "Fish_12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Progress::LevelKey(c.mode, c.level), c.level_key);
    EXPECT_EQ(Progress::FishKey(c.mode, c.level), c.fish_key);
  }
  EXPECT_EQ(Progress::LevelPrefix(Progress::kClassic), "Maze_");
  EXPECT_EQ(Progress::LevelPrefix(Progress::kDark), "Maze_Dark_");
  EXPECT_EQ(Progress::LevelPrefix(2), "");
}

TEST(Progress, ReadsGiveTheKeyDefaultsUntilWritten) {
  TempDir dir;
  auto store = PrefsStore::Open(dir / "prefs.db");
  ASSERT_TRUE(store);
  EXPECT_TRUE(Progress::Get(Progress::Sfx, store.get()));
  EXPECT_FALSE(Progress::Get(Progress::NoAds, store.get()));
  EXPECT_EQ(Progress::Get(Progress::IsAutoLogin, store.get()), 1);
  EXPECT_EQ(Progress::GetOr(Progress::SelectMaze, 1, store.get()), 1);
  EXPECT_EQ(Progress::GetLevel(Progress::kDark, 1001, store.get()), 0);

  Progress::EnsureWritten(Progress::Sfx, store.get());
  EXPECT_EQ(store->GetString("Sfx"), "True");
  Progress::Set(Progress::Sfx, false, store.get());
  Progress::EnsureWritten(Progress::Sfx, store.get());  // present: left alone
  EXPECT_EQ(store->GetString("Sfx"), "False");

  Progress::SetLevel(Progress::kDark, 7, 2, store.get());
  Progress::SetFish(Progress::kClassic, 9, 1, store.get());
  EXPECT_EQ(store->GetInt("Maze_Dark_7"), 2);
  EXPECT_EQ(Progress::GetFish(Progress::kClassic, 9, store.get()), 1);
  Progress::Set(Progress::TimeModeBest, 12.5f, store.get());
  EXPECT_FLOAT_EQ(Progress::Get(Progress::TimeModeBest, store.get()), 12.5f);
}

TEST(Progress, WithNoStoreReadsAreDefaultsAndWritesAreDropped) {
  PrefsStore::SetCurrent(nullptr);
  Progress::Set(Progress::Hint, 4);
  EXPECT_EQ(Progress::Get(Progress::Hint), 0);
  EXPECT_TRUE(Progress::Get(Progress::Sfx));
  EXPECT_FALSE(Progress::Has("Install"));
}

TEST(Progress, BoolTextParsesWithoutCase) {
  const struct {
    const char* text;
    bool value;
  } cases[] = {{"True", true},   {"true", true}, {"TRUE", true}, {"  True\n", true}, {" tRUE ", true}, {"False", false},
               {"false", false}, {"", false},    {"1", false},   {"yes", false},     {"Truee", false}};
  for (const auto& c : cases) EXPECT_EQ(Progress::ParseBoolText(c.text), c.value) << '"' << c.text << '"';
  EXPECT_STREQ(Progress::BoolText(true), "True");
  EXPECT_STREQ(Progress::BoolText(false), "False");
}

// A stored number out of range (an old or restored store) starts the cycle again.
TEST(Progress, ClampAndTimeMazeRotation) {
  EXPECT_EQ(Progress::Clamp(Progress::LevelRange, 7), 3);
  EXPECT_EQ(Progress::Clamp(Progress::LevelRange, -9), -1);
  EXPECT_EQ(Progress::Clamp(Progress::TimeModeMaze, 31), 30);
  struct Case {
    int current, next;
  } cases[] = {{0, 1}, {29, 30}, {30, 0}, {45, 0}, {57, 0}, {-3, 0}, {-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(Progress::NextTimeModeMaze(c.current), c.next) << c.current;
}

}  // namespace
