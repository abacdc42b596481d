/*
 * Reads and writes game progress as typed values over a key-value store, correcting bad numbers as
 * they are read. A null store is first resolved to the current one; numeric reads then pass
 * through Clamp, and WriteBack repairs the game's own store only. The record keepers and counters
 * resolve the store once and hand it on, so their read and write meet the same data. The plain
 * setters check no range, so a stray number is caught only at its next read.
 */
#include "services/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "platform/log.h"
#include "platform/prefs/prefs_store.h"

namespace Progress {
namespace {

const PrefsStore* Reader(const PrefsStore* store) { return store ? store : PrefsStore::current(); }
PrefsStore* Writer(PrefsStore* store) { return store ? store : PrefsStore::current(); }
std::string Name(std::string_view key) { return std::string(key); }

// The game's store when `store` is it: the one a value read out of range is written back to.
PrefsStore* GameStore(const PrefsStore* store) {
  PrefsStore* current = PrefsStore::current();
  // Another store gives null and keeps its bad value; the reader still returns the corrected one.
  return store == nullptr || store == current ? current : nullptr;
}

// Reads take a const store, so the writable pointer comes from GameStore. `held` serves only the
// warning text.
template <typename T>
void WriteBack(const PrefsStore* store, const std::string& key, T held, T now) {
  PrefsStore* s = GameStore(store);
  if (s == nullptr) return;
  if constexpr (std::is_same_v<T, float>)
    s->SetFloat(key, now);
  else
    s->SetInt(key, now);
  auto text = [](T v) {
    if constexpr (std::is_same_v<T, float>) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
      return std::string(buf);
    } else {
      return std::to_string(v);
    }
  };
  Debug::LogWarning("Progress: " + key + " held " + text(held) + ", out of its range; " + text(now) + " written back");
}

// The integer `key` through `range`: `def` when absent, else the stored value brought
// into the range (and written back so in the game's store).
int32_t ReadInt(const std::string& key, const IntKey& range, int32_t def, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  // The default is returned unclamped: with "SelectMaze" absent, Get gives 0 although levels start
  // at 1. A stored 5 under LevelRange (-1 to 3) reads as 3.
  if (s == nullptr || !s->HasKey(key)) return def;
  const int32_t held = s->GetInt(key, def);
  const int32_t v = Clamp(range, held);
  if (v != held) WriteBack(store, key, held, v);
  return v;
}

// The float `key` through `range`: `def` when absent, else the stored value when it is
// in the range, else `def` (written back so in the game's store).
float ReadFloat(const std::string& key, const FloatKey& range, float def, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  if (s == nullptr || !s->HasKey(key)) return def;
  const float held = s->GetFloat(key, def);
  // A bad value falls to `range.def`, an absent key to `def`; the two must agree, as they do for
  // the time-maze read, which has 0 for both.
  const float v = Clamp(range, held);
  if (!(v == held)) WriteBack(store, key, held, v);
  return v;
}

bool IsTimeMaze(int maze) { return maze >= 0 && maze < kTimeMazeCount; }

}  // namespace

std::string_view LevelPrefix(int mode) {
  if (mode == kClassic) return "Maze_";
  if (mode == kDark) return "Maze_Dark_";
  return "";
}

std::string LevelKey(int mode, int level) { return Name(LevelPrefix(mode)) + std::to_string(level); }

std::string FishKey(int mode, int level) { return Name(LevelPrefix(mode)) + "Fish_" + std::to_string(level); }

std::string SwipesKey(int mode, int level) {
  return "MazeSwipes_" + std::string(mode == kDark ? "Dark_" : "") + std::to_string(level);
}

std::string TimeMazeBestKey(int maze) { return Name(TimeModeBest.name) + "_" + std::to_string(maze); }

bool Has(std::string_view key, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  return s != nullptr && s->HasKey(Name(key));
}

int32_t GetOr(const IntKey& key, int32_t def, const PrefsStore* store) {
  return ReadInt(Name(key.name), key, def, store);
}

int32_t Get(const IntKey& key, const PrefsStore* store) { return GetOr(key, key.def, store); }

float Get(const FloatKey& key, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  if (s == nullptr) return key.def;
  const std::string name = Name(key.name);
  // An absent key needs no test of its own: the fallback `key.def` passes through Clamp unchanged,
  // so nothing is written back.
  const float held = s->GetFloat(name, key.def);
  const float v = Clamp(key, held);
  // Compared by value, so a NaN (never equal) is brought back too.
  if (!(v == held)) WriteBack(store, name, held, v);
  return v;
}

bool Get(const BoolKey& key, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  return s ? s->GetBool(Name(key.name), key.def) : key.def;
}

void Set(const IntKey& key, int32_t v, PrefsStore* store) {
  if (PrefsStore* s = Writer(store)) s->SetInt(Name(key.name), v);
}

void Set(const FloatKey& key, float v, PrefsStore* store) {
  if (PrefsStore* s = Writer(store)) s->SetFloat(Name(key.name), v);
}

void Set(const BoolKey& key, bool on, PrefsStore* store) {
  if (PrefsStore* s = Writer(store)) s->SetString(Name(key.name), BoolText(on));
}

void EnsureWritten(const BoolKey& key, PrefsStore* store) {
  PrefsStore* s = Writer(store);
  if (s != nullptr && !s->HasKey(Name(key.name))) s->SetString(Name(key.name), BoolText(key.def));
}

int32_t GetLevel(int mode, int level, const PrefsStore* store) {
  return ReadInt(LevelKey(mode, level), LevelRange, kOpen, store);
}

void SetLevel(int mode, int level, int32_t value, PrefsStore* store) {
  if (PrefsStore* s = Writer(store)) s->SetInt(LevelKey(mode, level), value);
}

int32_t GetFish(int mode, int level, const PrefsStore* store) {
  return ReadInt(FishKey(mode, level), FishRange, 0, store);
}

void SetFish(int mode, int level, int32_t value, PrefsStore* store) {
  if (PrefsStore* s = Writer(store)) s->SetInt(FishKey(mode, level), value);
}

int32_t GetSwipes(int mode, int level, const PrefsStore* store) {
  return ReadInt(SwipesKey(mode, level), SwipesRange, 0, store);
}

bool KeepFewerSwipes(int mode, int level, int32_t swipes, PrefsStore* store) {
  PrefsStore* s = Writer(store);
  if (s == nullptr) return false;
  // Zero means no record, so a count below 1 is stored as 1. With a best of 12, a clear in 12 or
  // 15 changes nothing and one in 9 replaces it.
  const int32_t count = std::clamp(swipes, 1, SwipesRange.max);
  const int32_t best = GetSwipes(mode, level, s);
  if (best != 0 && best <= count) return false;
  s->SetInt(SwipesKey(mode, level), count);
  return true;
}

float GetTimeMazeBest(int maze, const PrefsStore* store) {
  if (!IsTimeMaze(maze)) return 0.0f;
  return ReadFloat(TimeMazeBestKey(maze), TimeMazeBestRange, 0.0f, store);
}

bool KeepFasterTime(int maze, float seconds, PrefsStore* store) {
  PrefsStore* s = Writer(store);
  // Zero marks a maze without a time, so it is refused along with negative, NaN and infinite
  // values. With a best of 12.5, another 12.5 is not kept and 11.9 is. The overall TimeModeBest is
  // not touched here.
  if (s == nullptr || !IsTimeMaze(maze) || !std::isfinite(seconds) || seconds <= 0) return false;
  const float best = GetTimeMazeBest(maze, s);
  if (best > 0 && best <= seconds) return false;
  s->SetFloat(TimeMazeBestKey(maze), seconds);
  return true;
}

bool CountFirstClear(PrefsStore* store) {
  PrefsStore* s = Writer(store);
  if (s == nullptr) return false;
  const int32_t count = Get(FirstClears, s);
  if (count == FirstClears.max) return false;
  Set(FirstClears, count + 1, s);
  // A stored 9 becomes 10 and earns a hint; a stored 10 becomes 11 and does not. The result
  // reports the tenth clear even when Hint is at its max and cannot rise.
  if ((count + 1) % kFirstClearsPerHint != 0) return false;
  const int32_t hints = Get(Hint, s);
  if (hints < Hint.max) Set(Hint, hints + 1, s);
  return true;
}

int FirstClearsToNextHint(const PrefsStore* store) {
  // Counts of 0 and 20 give 10, and 17 gives 3; the remainder is below ten, so the result is never
  // 0.
  return kFirstClearsPerHint - Get(FirstClears, store) % kFirstClearsPerHint;
}

void CountOne(const IntKey& key, PrefsStore* store) {
  PrefsStore* s = Writer(store);
  if (s == nullptr) return;
  // The limit is tested before the addition, so a count at kIntMax cannot overflow.
  if (const int32_t count = Get(key, s); count < key.max) Set(key, count + 1, s);
}

// Level 1 gets a second look after the absent keys are filled: a stored -1 is reopened, and a
// stored -5 is clamped to -1 by GetLevel and so reopened too. Stars already held stay.
bool FirstRun(PrefsStore* store) {
  PrefsStore* s = Writer(store);
  if (s == nullptr || s->HasKey(Name(Install.name))) return false;
  auto absent = [s](const std::string& key) { return !s->HasKey(key); };
  for (int mode : {kClassic, kDark}) {
    for (int n = kFirstLevel; n <= kLastLevel; ++n) {
      const std::string key = LevelKey(mode, n);
      if (absent(key)) s->SetInt(key, n == kFirstLevel ? kOpen : kLocked);
    }
    // The first level is always open: a locked one would leave no level to play.
    if (GetLevel(mode, kFirstLevel, s) == kLocked) SetLevel(mode, kFirstLevel, kOpen, s);
  }
  if (absent(Name(Hint.name))) Set(Hint, kStartingHints, s);
  if (absent(Name(TimeModeMaze.name))) Set(TimeModeMaze, TimeModeMaze.def, s);
  if (absent(Name(TimeModeBest.name))) Set(TimeModeBest, TimeModeBest.def, s);
  // If the setup stops before this write, the next call runs it again, and the absence tests keep
  // what is already stored.
  Set(Install, 1, s);
  return true;
}

bool ParseBoolText(std::string_view text) { return PrefsStore::ParseBoolText(text); }

// Unlike the integer Clamp, this goes to the default and not to the nearest bound, which also
// gives NaN and infinity a defined result.
float Clamp(const FloatKey& key, float v) { return std::isfinite(v) && v >= key.min ? v : key.def; }

int CountCleared(int mode, const PrefsStore* store) {
  int n = 0;
  // Each true comparison adds 1; locked (-1) and open (0) levels add nothing. GetLevel may write
  // corrected values back during the count.
  for (int level = kFirstLevel; level <= kLastLevel; ++level) n += GetLevel(mode, level, store) >= 1;
  return n;
}

int32_t Clamp(const IntKey& key, int32_t v) { return std::clamp(v, key.min, key.max); }

int NextTimeModeMaze(int current) {
  // With mazes 0 to 30, 29 gives 30 and 30 wraps to 0; -5 gives -4, which also restarts at 0.
  const int next = current + 1;
  return (next >= kTimeMazeCount || next < 0) ? 0 : next;
}

}  // namespace Progress
