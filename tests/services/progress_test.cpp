// The progress layer: key builders, the typed reads with their defaults and ranges, the
// first-run setup, the boolean text and the time-mode rotation, over a real store and
// with none.
#include "services/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/log.h"
#include "platform/prefs/prefs_store.h"
#include "testing/temp_dir.h"

namespace {

// A level key is the mode's prefix and the number; a fish key puts "Fish_" between them. Dark
// level 12 gives "Maze_Dark_" + "12" and "Maze_Dark_" + "Fish_" + "12". These strings name saved
// progress, so changing one would orphan what players have stored.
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
  // An unknown mode yields an empty prefix, not a fallback to classic, so its keys cannot collide
  // with those of a real mode.
  EXPECT_EQ(Progress::LevelPrefix(2), "");
}

// Covers three stages on a fresh store: defaults with nothing written, EnsureWritten putting a
// default down, and values set through the typed calls.
TEST(Progress, ReadsGiveTheKeyDefaultsUntilWritten) {
  TempDir dir;
  auto store = PrefsStore::Open(dir / "prefs.db");
  ASSERT_TRUE(store);
  EXPECT_TRUE(Progress::Get(Progress::Sfx, store.get()));
  EXPECT_FALSE(Progress::Get(Progress::NoAds, store.get()));
  EXPECT_EQ(Progress::Get(Progress::IsAutoLogin, store.get()), 1);
  // The caller supplies the fallback here, and gets its 1 back because nothing is stored yet.
  EXPECT_EQ(Progress::GetOr(Progress::SelectMaze, 1, store.get()), 1);
  EXPECT_EQ(Progress::GetLevel(Progress::kDark, 1001, store.get()), 0);

  // Writes the default only when the key is absent. Booleans are stored as text, hence "True" when
  // read raw.
  Progress::EnsureWritten(Progress::Sfx, store.get());
  EXPECT_EQ(store->GetString("Sfx"), "True");
  Progress::Set(Progress::Sfx, false, store.get());
  Progress::EnsureWritten(Progress::Sfx, store.get());  // present: left alone
  EXPECT_EQ(store->GetString("Sfx"), "False");

  Progress::SetLevel(Progress::kDark, 7, 2, store.get());
  Progress::SetFish(Progress::kClassic, 9, 1, store.get());
  // Read straight from the store, so the test pins the key itself and not just that the setter and
  // getter agree.
  EXPECT_EQ(store->GetInt("Maze_Dark_7"), 2);
  EXPECT_EQ(Progress::GetFish(Progress::kClassic, 9, store.get()), 1);
  Progress::Set(Progress::TimeModeBest, 12.5f, store.get());
  EXPECT_FLOAT_EQ(Progress::Get(Progress::TimeModeBest, store.get()), 12.5f);
}

// Calls without a store argument use the current one. With none set, the 4 written to Hint is lost
// and the read gives 0, without a crash.
TEST(Progress, WithNoStoreReadsAreDefaultsAndWritesAreDropped) {
  PrefsStore::SetCurrent(nullptr);
  Progress::Set(Progress::Hint, 4);
  EXPECT_EQ(Progress::Get(Progress::Hint), 0);
  EXPECT_TRUE(Progress::Get(Progress::Sfx));
  EXPECT_FALSE(Progress::Has("Install"));
}

// A number stored out of its key's range reads as the nearest value in range, as the
// cloud reader takes it; in the game's store it is written back so, with a warning.
TEST(Progress, NumbersOutOfRangeReadInRangeAndAreWrittenBackToTheGameStore) {
  using namespace Progress;
  const struct {
    const char* key;
    int32_t stored, read;
    std::function<int32_t(const PrefsStore*)> get;  // null: the game's store
  } ints[] = {
      {"Hint", -5, 0, [](const PrefsStore* s) { return Get(Hint, s); }},
      {"Maze_12", 7, 3, [](const PrefsStore* s) { return GetLevel(kClassic, 12, s); }},
      {"Maze_Dark_3", -5, -1, [](const PrefsStore* s) { return GetLevel(kDark, 3, s); }},
      {"Maze_Fish_4", 2, 1, [](const PrefsStore* s) { return GetFish(kClassic, 4, s); }},
      {"Maze_Dark_Fish_4", -1, 0, [](const PrefsStore* s) { return GetFish(kDark, 4, s); }},
      {"TimeModeMaze", 57, 30, [](const PrefsStore* s) { return Get(TimeModeMaze, s); }},
      {"SelectMaze", 1001, 1000, [](const PrefsStore* s) { return Get(SelectMaze, s); }},
      {"SelectMaze", 0, 1, [](const PrefsStore* s) { return GetOr(SelectMaze, 1, s); }},
      {"ModeType", 5, 1, [](const PrefsStore* s) { return Get(ModeType, s); }},
      {"IsAutoLogin", 7, 1, [](const PrefsStore* s) { return Get(IsAutoLogin, s); }},
      {"hasRate", -1, 0, [](const PrefsStore* s) { return Get(HasRate, s); }},
  };
  for (bool gameStore : {true, false}) {
    SCOPED_TRACE(gameStore ? "the game's store" : "another store");
    TempDir dir;
    auto store = PrefsStore::Open(dir / "prefs.db");
    ASSERT_TRUE(store);
    PrefsStore::SetCurrent(gameStore ? store.get() : nullptr);
    const PrefsStore* s = store.get();
    for (const auto& c : ints) {
      store->SetInt(c.key, c.stored);
      LogCapture log;
      const int32_t read = c.get(gameStore ? nullptr : s);
      EXPECT_EQ(read, c.read) << c.key << " " << c.stored;
      EXPECT_EQ(store->GetInt(c.key), gameStore ? c.read : c.stored) << c.key << " " << c.stored;
      EXPECT_EQ(log.Count(LogLevel::Warning), gameStore ? 1 : 0) << c.key;
      if (gameStore) EXPECT_TRUE(log.Contains(c.key)) << c.key;
    }
    for (float stored : {-4.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
      store->SetFloat("TimeModeBest", stored);
      EXPECT_EQ(Get(TimeModeBest, gameStore ? nullptr : s), 0.0f) << stored;
      const float now = store->GetFloat("TimeModeBest", 9.0f);
      if (gameStore) EXPECT_EQ(now, 0.0f) << stored;
      if (!gameStore) EXPECT_FALSE(now == 0.0f) << stored;
    }
    // In range (or absent): read as it is, nothing written.
    store->Commit();
    store->SetInt("Maze_5", 3);
    store->SetInt("SelectMaze", 7);
    EXPECT_EQ(GetLevel(kClassic, 5, s), 3);
    EXPECT_EQ(GetLevel(kClassic, 6, s), 0);
    EXPECT_EQ(Get(SelectMaze, s), 7);
    EXPECT_EQ(store->PendingCount(), 2u);
    PrefsStore::SetCurrent(nullptr);
  }
}

// The first-run setup gives a new profile its start and keeps whatever a profile already
// holds: progress made before it (a level opened straight from a link), or a store from
// before the setup kept to this rule.
TEST(Progress, FirstRunWritesOnlyWhatIsAbsent) {
  using namespace Progress;
  TempDir dir;
  auto store = PrefsStore::Open(dir / "prefs.db");
  ASSERT_TRUE(store);
  PrefsStore* s = store.get();

  // A new profile: the whole start.
  ASSERT_TRUE(FirstRun(s));
  for (int mode : {kClassic, kDark}) {
    EXPECT_EQ(store->GetInt(LevelKey(mode, 1), 9), kOpen);
    for (int n = 2; n <= kLastLevel; ++n) ASSERT_EQ(store->GetInt(LevelKey(mode, n), 9), kLocked) << n;
  }
  EXPECT_EQ(store->GetInt("Hint"), kStartingHints);
  EXPECT_EQ(store->GetInt("TimeModeMaze", 9), 0);
  EXPECT_EQ(store->GetFloat("TimeModeBest", 9.0f), 0.0f);
  EXPECT_EQ(store->GetInt("Install"), 1);
  EXPECT_EQ(store->PendingCount(), 2004u);
  ASSERT_TRUE(store->Commit());
  // Set up: a second run writes nothing.
  EXPECT_FALSE(FirstRun(s));
  EXPECT_EQ(store->PendingCount(), 0u);
}

TEST(Progress, FirstRunKeepsProgressMadeBeforeIt) {
  using namespace Progress;
  TempDir dir;
  auto store = PrefsStore::Open(dir / "prefs.db");
  ASSERT_TRUE(store);
  PrefsStore* s = store.get();
  // Levels 1..54 cleared from a level link, 55 opened by the last clear; dark 3 played
  // straight from the command line with dark level 1 locked; two hints and a best time.
  for (int n = 1; n <= 54; ++n) SetLevel(kClassic, n, 1 + n % 3, s);
  SetLevel(kClassic, 55, kOpen, s);
  SetLevel(kDark, 1, kLocked, s);
  SetLevel(kDark, 3, 2, s);
  SetLevel(kDark, 4, kOpen, s);
  SetFish(kClassic, 7, 1, s);
  Set(Hint, 2, s);
  Set(TimeModeBest, 41.5f, s);
  ASSERT_TRUE(store->Commit());

  ASSERT_TRUE(FirstRun(s));
  for (int n = 1; n <= 54; ++n) ASSERT_EQ(GetLevel(kClassic, n, s), 1 + n % 3) << n;
  EXPECT_EQ(GetLevel(kClassic, 55, s), kOpen);
  EXPECT_EQ(GetLevel(kClassic, 56, s), kLocked);
  EXPECT_EQ(GetLevel(kDark, 1, s), kOpen);  // level 1 is always open
  EXPECT_EQ(GetLevel(kDark, 2, s), kLocked);
  EXPECT_EQ(GetLevel(kDark, 3, s), 2);
  EXPECT_EQ(GetLevel(kDark, 4, s), kOpen);
  EXPECT_EQ(GetLevel(kDark, 5, s), kLocked);
  EXPECT_EQ(GetFish(kClassic, 7, s), 1);
  EXPECT_EQ(Get(Hint, s), 2);
  EXPECT_EQ(Get(TimeModeBest, s), 41.5f);
  EXPECT_EQ(Get(TimeModeMaze, s), 0);
  EXPECT_TRUE(Has(Install.name, s));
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

// Each time-mode maze keeps its own best time beside the overall one: the first clear
// sets it, later only a strictly lower time replaces it; a maze outside the set, a time
// of 0, below it or not finite keeps nothing, and a broken stored time reads as none.
TEST(Progress, EachTimeMazeKeepsItsLowestClearTime) {
  TempDir dir;
  auto store = PrefsStore::Open(dir / "prefs.db");
  ASSERT_TRUE(store);
  PrefsStore* s = store.get();
  EXPECT_EQ(Progress::TimeMazeBestKey(0), "TimeModeBest_0");
  EXPECT_EQ(Progress::TimeMazeBestKey(30), "TimeModeBest_30");
  const struct {
    int maze;
    float time;
    bool kept;
    float bestAfter;
  } clears[] = {
      {11, 42.5f, true, 42.5f},   // the first clear of a maze
      {11, 42.5f, false, 42.5f},  // equal is not better
      {11, 50.0f, false, 42.5f},
      {11, 42.4f, true, 42.4f},
      {12, 60.0f, true, 60.0f},  // another maze has its own
      {0, 9.0f, true, 9.0f},
      {30, 9.0f, true, 9.0f},
      {31, 1.0f, false, 0.0f},  // no such maze
      {-1, 1.0f, false, 0.0f},
      {5, 0.0f, false, 0.0f},
      {5, -3.0f, false, 0.0f},
      {5, std::nanf(""), false, 0.0f},
      {5, std::numeric_limits<float>::infinity(), false, 0.0f},
  };
  for (const auto& c : clears) {
    EXPECT_EQ(Progress::KeepFasterTime(c.maze, c.time, s), c.kept) << c.maze << " " << c.time;
    EXPECT_FLOAT_EQ(Progress::GetTimeMazeBest(c.maze, s), c.bestAfter) << c.maze << " " << c.time;
  }
  EXPECT_FLOAT_EQ(Progress::GetTimeMazeBest(12, s), 60.0f);
  EXPECT_FALSE(s->HasKey("TimeModeBest_5"));
  EXPECT_FALSE(s->HasKey("TimeModeBest_31"));
  EXPECT_FALSE(s->HasKey("TimeModeBest")) << "the overall best is the time scene's to keep";
  s->SetFloat("TimeModeBest_7", -2.0f);
  EXPECT_EQ(Progress::GetTimeMazeBest(7, s), 0.0f);
  EXPECT_TRUE(Progress::KeepFasterTime(7, 80.0f, s)) << "a broken time is none";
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
