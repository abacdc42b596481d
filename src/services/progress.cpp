#include "services/progress.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/prefs_store.h"

namespace Progress {
namespace {

const PrefsStore* Reader(const PrefsStore* store) { return store ? store : PrefsStore::current(); }
PrefsStore* Writer(PrefsStore* store) { return store ? store : PrefsStore::current(); }
std::string Name(std::string_view key) { return std::string(key); }

}  // namespace

std::string_view LevelPrefix(int mode) {
  if (mode == kClassic) return "Maze_";
  if (mode == kDark) return "Maze_Dark_";
  return "";
}

std::string LevelKey(int mode, int level) { return Name(LevelPrefix(mode)) + std::to_string(level); }

std::string FishKey(int mode, int level) { return Name(LevelPrefix(mode)) + "Fish_" + std::to_string(level); }

bool Has(std::string_view key, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  return s != nullptr && s->HasKey(Name(key));
}

int32_t GetOr(const IntKey& key, int32_t def, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  return s ? s->GetInt(Name(key.name), def) : def;
}

int32_t Get(const IntKey& key, const PrefsStore* store) { return GetOr(key, key.def, store); }

float Get(const FloatKey& key, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  return s ? s->GetFloat(Name(key.name), key.def) : key.def;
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
  const PrefsStore* s = Reader(store);
  return s ? s->GetInt(LevelKey(mode, level), 0) : 0;
}

void SetLevel(int mode, int level, int32_t value, PrefsStore* store) {
  if (PrefsStore* s = Writer(store)) s->SetInt(LevelKey(mode, level), value);
}

int32_t GetFish(int mode, int level, const PrefsStore* store) {
  const PrefsStore* s = Reader(store);
  return s ? s->GetInt(FishKey(mode, level), 0) : 0;
}

void SetFish(int mode, int level, int32_t value, PrefsStore* store) {
  if (PrefsStore* s = Writer(store)) s->SetInt(FishKey(mode, level), value);
}

bool ParseBoolText(std::string_view text) { return PrefsStore::ParseBoolText(text); }

float Clamp(const FloatKey& key, float v) { return std::isfinite(v) && v >= key.min ? v : key.def; }

int CountCleared(int mode, const PrefsStore* store) {
  int n = 0;
  for (int level = kFirstLevel; level <= kLastLevel; ++level) n += GetLevel(mode, level, store) >= 1;
  return n;
}

int32_t Clamp(const IntKey& key, int32_t v) { return std::clamp(v, key.min, key.max); }

int NextTimeModeMaze(int current) {
  const int next = current + 1;
  return (next >= kTimeMazeCount || next < 0) ? 0 : next;
}

}  // namespace Progress
