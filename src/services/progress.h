// Every key the game keeps in the progress store, with its kind, default and range, and
// the few rules that read and write them. This is the one place a key is spelled: scenes,
// controllers, services and tools read and write progress through it.
//
// [SECTION] Keys         one constant per key, with its kind, default and range
// [SECTION] Level keys   "Maze_" + n, "Maze_Dark_" + n, their fish and fewest-swipes keys,
//                        and the best time of each time-mode maze
// [SECTION] Access       typed reads and writes over a store (the current one by default)
// [SECTION] First run    the starting progress of a new profile
// [SECTION] Rules        the boolean text, the time-mode rotation, clamping
//
// With no store (a tool or a test that runs without one) reads give the key's default and
// writes are dropped.
//
// Every read of a number goes through its key's range, as the cloud reader does: a stored
// value out of range (an old store, a hand edit, another build) reads as the nearest value
// in range, and in the game's store (PrefsStore::current()) it is written back so, with a
// warning line. An absent key reads as its default.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "level/shipped_maps.h"

class PrefsStore;

namespace Progress {

// [SECTION] Keys -----------------------------------------------------------------------

// An integer key: readers pass `def` when it is absent; a stored value is read, and the
// game writes only values, in [min, max].
struct IntKey {
  std::string_view name;
  int32_t def;
  int32_t min;
  int32_t max;
};
// A float key with its default; the game writes finite values >= min, and a stored value
// that is not one reads as the default.
struct FloatKey {
  std::string_view name;
  float def;
  float min;
};
// A boolean setting kept as the text "True" or "False".
struct BoolKey {
  std::string_view name;
  bool def;  // what an absent key counts as
};

inline constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// One level per stage map, in both stage modes; one time-mode maze per time-mode map.
inline constexpr int kFirstLevel = ShippedMaps::kFirstStage;
inline constexpr int kLastLevel = ShippedMaps::kLastStage;
inline constexpr int kTimeMazeCount = ShippedMaps::kTimeModeCount;  // mazes 0 to kTimeMazeCount - 1

// Present once the first-run setup has run (only its presence is tested).
inline constexpr IntKey Install{"Install", 0, 1, 1};
// Hints the player holds.
inline constexpr IntKey Hint{"Hint", 0, 0, kIntMax};
// Levels cleared for the first time, classic and dark together; every tenth earns a hint.
inline constexpr IntKey FirstClears{"FirstClears", 0, 0, kIntMax};
inline constexpr int kFirstClearsPerHint = 10;
// Stage levels (classic and dark together) cleared in the fewest swipes, each counted
// once: when its best count first comes down to the fewest.
inline constexpr IntKey PerfectLevels{"PerfectLevels", 0, 0, kIntMax};
// Time-mode clears, every one counted.
inline constexpr IntKey TimeModeClears{"TimeModeClears", 0, 0, kIntMax};
// The time-mode maze about to be played, 0..30.
inline constexpr IntKey TimeModeMaze{"TimeModeMaze", 0, 0, kTimeMazeCount - 1};
// Best (lowest) time-mode clear time in seconds; 0 means none yet.
inline constexpr FloatKey TimeModeBest{"TimeModeBest", 0.0f, 0.0f};
// Level the stage scene opens (its reader's default is 0; the leaderboard's is 1).
inline constexpr IntKey SelectMaze{"SelectMaze", 0, kFirstLevel, kLastLevel};
// Stage mode of the stage scene: 0 classic, 1 dark.
inline constexpr IntKey ModeType{"ModeType", 0, 0, 1};
// Sound effects on or off; absent counts as on.
inline constexpr BoolKey Sfx{"Sfx", true};
// Advert switch; absent counts as off (the advertising manager writes "False").
inline constexpr BoolKey NoAds{"NoAds", false};
// 1: sign in to the game services automatically at start.
inline constexpr IntKey IsAutoLogin{"IsAutoLogin", 1, 0, 1};
// 1: the rate prompt is not offered again (written by the rate prompt itself).
inline constexpr IntKey HasRate{"hasRate", 0, 0, 1};
// Settings of this device (never in the cloud document): a short vibration when a slide
// stops and on a clear, where the device can vibrate; absent counts as on.
inline constexpr BoolKey Vibration{"Vibration", true};
// No pulses or springs, fades at once. Absent, the game follows the device instead of
// `def` (OptionManager::ReducedMotionSetting: a browser page's prefers-reduced-motion).
inline constexpr BoolKey ReducedMotion{"ReducedMotion", false};

// [SECTION] Level keys -----------------------------------------------------------------

// Stage modes as "ModeType" stores them.
inline constexpr int kClassic = 0;
inline constexpr int kDark = 1;

// Level values: -1 locked, 0 open and not cleared, 1..3 the best stars.
inline constexpr int32_t kLocked = -1;
inline constexpr int32_t kOpen = 0;
inline constexpr int32_t kMaxStars = 3;
// The range of a level key and of a fish key.
inline constexpr IntKey LevelRange{"", 0, kLocked, kMaxStars};
inline constexpr IntKey FishRange{"", 0, 0, 1};

// "Maze_" for classic (0), "Maze_Dark_" for dark (1), empty for anything else.
std::string_view LevelPrefix(int mode);
// Prefix + level in decimal: "Maze_12", "Maze_Dark_12".
std::string LevelKey(int mode, int level);
// Prefix + "Fish_" + level: "Maze_Fish_12", "Maze_Dark_Fish_12".
std::string FishKey(int mode, int level);

// The fewest swipes a level was cleared in: "MazeSwipes_" + n (classic) and
// "MazeSwipes_Dark_" + n (dark). Absent until the level's first clear; 0 reads as none.
inline constexpr int32_t kMaxSwipes = 99999;
inline constexpr IntKey SwipesRange{"", 0, 0, kMaxSwipes};
std::string SwipesKey(int mode, int level);

// The best (lowest) clear time of time-mode maze n, 0..30: "TimeModeBest_" + n, beside
// the overall "TimeModeBest". Absent until the maze's first clear; 0 reads as none.
inline constexpr FloatKey TimeMazeBestRange{"", 0.0f, 0.0f};
std::string TimeMazeBestKey(int maze);

// [SECTION] Access ---------------------------------------------------------------------
// `store` null means PrefsStore::current().

bool Has(std::string_view key, const PrefsStore* store = nullptr);
int32_t Get(const IntKey& key, const PrefsStore* store = nullptr);
float Get(const FloatKey& key, const PrefsStore* store = nullptr);
bool Get(const BoolKey& key, const PrefsStore* store = nullptr);
// Reads with another default than the key's own (the leaderboard reads "SelectMaze" with 1).
int32_t GetOr(const IntKey& key, int32_t def, const PrefsStore* store = nullptr);
void Set(const IntKey& key, int32_t v, PrefsStore* store = nullptr);
void Set(const FloatKey& key, float v, PrefsStore* store = nullptr);
void Set(const BoolKey& key, bool on, PrefsStore* store = nullptr);
// Writes the default text of a boolean setting when the key is absent ("Sfx" = "True").
void EnsureWritten(const BoolKey& key, PrefsStore* store = nullptr);

// Level value of `level` in `mode` (0 when absent, within LevelRange); Set writes it.
int32_t GetLevel(int mode, int level, const PrefsStore* store = nullptr);
void SetLevel(int mode, int level, int32_t value, PrefsStore* store = nullptr);
// Fish key of `level` in `mode` (0 when absent, within FishRange); Set writes it.
int32_t GetFish(int mode, int level, const PrefsStore* store = nullptr);
void SetFish(int mode, int level, int32_t value, PrefsStore* store = nullptr);
// The fewest swipes `level` of `mode` was cleared in; 0 when it never was.
int32_t GetSwipes(int mode, int level, const PrefsStore* store = nullptr);
// A clear of `level` in `swipes` (1 or more, brought into SwipesRange): kept when the
// level has no count yet or a higher one. True when it was kept.
bool KeepFewerSwipes(int mode, int level, int32_t swipes, PrefsStore* store = nullptr);
// The best clear time of time-mode maze `maze`; 0 when it has none (or names no maze).
float GetTimeMazeBest(int maze, const PrefsStore* store = nullptr);
// A clear of `maze` in `seconds` (finite, above 0): kept when the maze has no best time
// yet or a higher one. True when it was kept; a maze out of 0..30 keeps nothing.
bool KeepFasterTime(int maze, float seconds, PrefsStore* store = nullptr);
// Levels 1..1000 of `mode` cleared (holding 1 to 3 stars).
int CountCleared(int mode, const PrefsStore* store = nullptr);

// A level cleared for the first time: "FirstClears" goes up by one, and every tenth
// adds a hint to "Hint". True when it earned one.
bool CountFirstClear(PrefsStore* store = nullptr);
// First clears still to make before the next earned hint (1 .. kFirstClearsPerHint).
int FirstClearsToNextHint(const PrefsStore* store = nullptr);
// One more on a counting key (PerfectLevels, TimeModeClears); it stays at its max.
void CountOne(const IntKey& key, PrefsStore* store = nullptr);

// [SECTION] First run ------------------------------------------------------------------

// Hints a new player holds.
inline constexpr int32_t kStartingHints = 5;

// The first-run setup of a profile that never had it ("Install" absent): level 1 of each
// mode open, every other level locked, kStartingHints hints, time-mode maze 0 and no best
// time. It writes only the keys that are absent (and opens a locked level 1), so whatever
// the profile already holds stays: progress made before it (a level opened straight from a
// link or the command line) and a store from before the setup kept to this rule. "Install"
// comes last. Returns whether it ran; with "Install" present it writes nothing.
bool FirstRun(PrefsStore* store = nullptr);

// [SECTION] Rules ----------------------------------------------------------------------

// The store's boolean text: "True"/"False" in any letter case, white space around
// ignored; anything else reads false.
bool ParseBoolText(std::string_view text);
inline const char* BoolText(bool on) { return on ? "True" : "False"; }

// `v` brought into [key.min, key.max].
int32_t Clamp(const IntKey& key, int32_t v);
// `v` when it is finite and at least key.min, else the key's default.
float Clamp(const FloatKey& key, float v);
// The time-mode maze after `current`: current + 1, or 0 past the last (or below 0).
int NextTimeModeMaze(int current);

}  // namespace Progress
