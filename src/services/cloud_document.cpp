/*
 * Carries game progress between the local store and a flat JSON document whose values are all
 * strings. Build fills a document from the store, Read parses one from text, Merge joins two into
 * a third, and Restore writes one back to the store. Merge takes the better value for most
 * members, so neither side loses progress. Restore writes zeros for core members the document
 * lacks, so a document is best merged with the local one before it is restored. The reward rows
 * passed to Build, Merge and Restore should come from the same table, as they decide which fish
 * members are handled.
 */
#include "services/cloud_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "level/table_reader.h"
#include "platform/compat.h"
#include "services/progress.h"

namespace CloudSave {
namespace {

constexpr int kModes[] = {Progress::kClassic, Progress::kDark};
// The counts a document carries once the store has them, each merged as the larger.
constexpr const Progress::IntKey* kCounts[] = {&Progress::FirstClears, &Progress::PerfectLevels,
                                               &Progress::TimeModeClears};

const std::vector<int>& RowsOf(const RewardRows& rows, int mode) {
  return mode == Progress::kClassic ? rows.classic : rows.dark;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// JSON string escaping of `s`, quotes included.
void AppendQuoted(std::string& out, const std::string& s) {
  out.push_back('"');
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

// A missing member and one that does not parse both come back as none, so callers treat damaged
// text as absent.
std::optional<int32_t> IntOf(const Document& d, std::string_view name) {
  const std::string* v = d.Find(name);
  return v ? ParseInt(*v) : std::nullopt;
}
std::optional<float> FloatOf(const Document& d, std::string_view name) {
  const std::string* v = d.Find(name);
  return v ? ParseFloat(*v) : std::nullopt;
}

// The merged value of an integer member under `pick`, clamped into `range`.
template <class Pick>
std::optional<int32_t> MergeInt(const Document& cloud, const Document& local, std::string_view name,
                                const Progress::IntKey& range, Pick pick) {
  // Each side is clamped before `pick` compares them, so an out-of-range number competes only as
  // the nearest allowed value. With one side present its clamped value is the result; with neither
  // it is none, which lets the caller choose between writing 0 and leaving the member out.
  auto a = IntOf(cloud, name), b = IntOf(local, name);
  if (a) a = Progress::Clamp(range, *a);
  if (b) b = Progress::Clamp(range, *b);
  if (a && b) return pick(*a, *b);
  return a ? a : b;
}

// The lower non-zero time of a float member on either side (0 is no time), each side
// brought into `range` first; 0 when neither has one.
float LowerTime(const Document& cloud, const Document& local, std::string_view name, const Progress::FloatKey& range) {
  auto a = FloatOf(cloud, name), b = FloatOf(local, name);
  const float ca = a ? Progress::Clamp(range, *a) : 0.0f;
  const float cb = b ? Progress::Clamp(range, *b) : 0.0f;
  // Zero has to be tested before the minimum, or "no time" would beat every real time: 12.5 and 0
  // give 12.5, while 12.5 and 9.8 give 9.8.
  return ca == 0 ? cb : cb == 0 ? ca : std::min(ca, cb);
}

}  // namespace

// Level numbers start at 1 and run to the table's row count. A number whose row is absent or has
// no reward is passed over, and the lists come out in ascending order.
RewardRows RewardRowsOf(const TableReader& table) {
  RewardRows rows;
  const int classic = static_cast<int>(table.GetAll<GameTable::TableStage>().size());
  for (int i = 1; i <= classic; ++i)
    if (const auto* row = table.GetClassicMaze(i); row != nullptr && row->Reward()) rows.classic.push_back(i);
  const int dark = static_cast<int>(table.GetAll<GameTable::TableDarkStage>().size());
  for (int i = 1; i <= dark; ++i)
    if (const auto* row = table.GetDarkMaze(i); row != nullptr && row->Reward()) rows.dark.push_back(i);
  return rows;
}

// ---- Document ----------------------------------------------------------------------------

void Document::Set(std::string_view name, std::string value) {
  // `members_` holds the pairs in the order they were first set and `index_` maps each name to its
  // position there. Setting a known name replaces the value in place, so names stay unique and the
  // order does not change.
  auto it = index_.find(std::string(name));
  if (it != index_.end()) {
    members_[it->second].second = std::move(value);
    return;
  }
  // The index entry is made before the append, while size() is still the position the new member
  // will take.
  index_.emplace(std::string(name), members_.size());
  members_.emplace_back(std::string(name), std::move(value));
}

// The pointer refers to the string inside the document, so it must not be kept beyond the document
// or across a Set, which may change or move it.
const std::string* Document::Find(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &members_[it->second].second;
}

// Writes members in the order they were set, with every value quoted, numbers too: {"ID":"p1",
// "a":"3"}. Read keeps only string members, so an unquoted number would be lost on the way back.
std::string Document::Text() const {
  std::string out;
  // A guess of 24 bytes a member, plus the two braces, to spare regrowth; longer text still fits
  // by growing.
  out.reserve(members_.size() * 24 + 2);
  out.push_back('{');
  for (size_t i = 0; i < members_.size(); ++i) {
    if (i > 0) out += ", ";
    AppendQuoted(out, members_[i].first);
    out.push_back(':');
    AppendQuoted(out, members_[i].second);
  }
  out.push_back('}');
  return out;
}

// ---- Build -------------------------------------------------------------------------------

std::string FloatText(float v) {
  char buf[32];
  auto [end, ec] = Compat::ToChars(buf, buf + sizeof buf, v);
  // A failed conversion is written as "0", which the merge of times takes as no time.
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// The whole trimmed text must be one number that fits 32 bits: " 12 " gives 12, while "12a", an
// empty text and 3000000000 give none. The leading plus is removed because from_chars does not
// accept one.
std::optional<int32_t> ParseInt(std::string_view text) {
  std::string_view s = TrimSpace(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  std::string s(TrimSpace(text));
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty()) return std::nullopt;
  // Takes a lone comma as the decimal mark, so "12,5" reads as 12.5. Text with a point as well,
  // such as "1,234.5", keeps its comma and is rejected by the end check below.
  if (s.find('.') == std::string::npos && std::count(s.begin(), s.end(), ',') == 1)
    std::replace(s.begin(), s.end(), ',', '.');
  float v = 0;
  auto [p, ec] = Compat::FromChars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Adds to `doc` without clearing it: members of the same name are replaced and others stay. Every
// level is written, even at 0, whereas counts, swipes and maze times are written only when the
// store has them, so that their absence can be told from a zero.
void Build(Document& doc, const std::string& playerId, const RewardRows& rows, const PrefsStore* store) {
  doc.Set("ID", playerId);
  for (int mode : kModes)
    for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n)
      doc.Set(Progress::LevelKey(mode, n), std::to_string(Progress::GetLevel(mode, n, store)));
  doc.Set(Progress::Hint.name, std::to_string(Progress::Get(Progress::Hint, store)));
  doc.Set(Progress::TimeModeMaze.name, std::to_string(Progress::Get(Progress::TimeModeMaze, store)));
  doc.Set(Progress::TimeModeBest.name, FloatText(Progress::Get(Progress::TimeModeBest, store)));
  for (int mode : kModes)
    for (int i : RowsOf(rows, mode))
      doc.Set(Progress::FishKey(mode, i), Progress::GetFish(mode, i, store) == 1 ? "1" : "0");
  for (const Progress::IntKey* count : kCounts)
    if (Progress::Has(count->name, store)) doc.Set(count->name, std::to_string(Progress::Get(*count, store)));
  // The fewest swipes only of the levels cleared since they were counted.
  for (int mode : kModes)
    for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n)
      if (const int32_t swipes = Progress::GetSwipes(mode, n, store); swipes > 0)
        doc.Set(Progress::SwipesKey(mode, n), std::to_string(swipes));
  // The best time of each maze cleared since they were kept.
  for (int maze = 0; maze < Progress::kTimeMazeCount; ++maze)
    if (const float best = Progress::GetTimeMazeBest(maze, store); best > 0)
      doc.Set(Progress::TimeMazeBestKey(maze), FloatText(best));
}

// ---- Read --------------------------------------------------------------------------------

std::optional<Document> Read(std::string_view text, std::string& error) {
  // Tested before parsing, so oversized text never costs the memory of a JSON tree.
  if (text.size() > kMaxDocumentBytes) {
    error = "The cloud save is larger than 1 MB";
    return std::nullopt;
  }
  // The final false turns exceptions off; malformed text gives a discarded value, tested next.
  const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "The cloud save is not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "The cloud save is not a JSON object";
    return std::nullopt;
  }
  // Members that are not strings are skipped without an error, so a level stored as a bare number
  // later counts as absent.
  Document doc;
  for (const auto& [name, value] : j.items())
    if (value.is_string()) doc.Set(name, value.get<std::string>());
  return doc;
}

// ---- Merge -------------------------------------------------------------------------------

Document Merge(const Document& cloud, const Document& local, const RewardRows& rows) {
  // Starts empty and copies only the members named below, so a member unknown to this code does
  // not survive a merge. The ID is taken from the local side alone, and is empty when that side
  // has none.
  Document out;
  const std::string* id = local.Find("ID");
  out.Set("ID", id ? *id : std::string());
  auto higher = [](int32_t a, int32_t b) { return std::max(a, b); };
  // Writes 0 for a member that neither side has, so levels, the hint count and the time-mode maze
  // are in every merged document.
  auto put = [&](const std::string& name, std::optional<int32_t> v) { out.Set(name, std::to_string(v.value_or(0))); };
  for (int mode : kModes)
    for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n) {
      const std::string key = Progress::LevelKey(mode, n);
      put(key, MergeInt(cloud, local, key, Progress::LevelRange, higher));
    }
  const std::string hint(Progress::Hint.name), maze(Progress::TimeModeMaze.name), best(Progress::TimeModeBest.name);
  put(hint, MergeInt(cloud, local, hint, Progress::Hint, higher));
  // The maze position follows the local side instead of the higher number: local 0 with cloud 5
  // gives 0. The cloud's value is used only when the local one is missing or unreadable.
  auto localMaze = IntOf(local, maze);
  put(maze, Progress::Clamp(Progress::TimeModeMaze, localMaze ? *localMaze : IntOf(cloud, maze).value_or(0)));
  out.Set(best, FloatText(LowerTime(cloud, local, best, Progress::TimeModeBest)));
  for (int mode : kModes)
    for (int i : RowsOf(rows, mode)) {
      const std::string key = Progress::FishKey(mode, i);
      auto v = MergeInt(cloud, local, key, Progress::FishRange, higher);
      // Compared with 1 so that the member is written as "1" or "0" and nothing else.
      out.Set(key, v.value_or(0) == 1 ? "1" : "0");
    }
  for (const Progress::IntKey* count : kCounts) {
    const std::string name(count->name);
    // Unlike `put`, leaves the member out when neither side has it, so that Restore does not
    // overwrite a count with a made-up 0.
    if (auto v = MergeInt(cloud, local, name, *count, higher)) out.Set(name, std::to_string(*v));
  }
  // The fewest swipes: the lower count either side has (0 is none); absent on both, absent.
  auto lowerCount = [](int32_t a, int32_t b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); };
  for (int mode : kModes)
    for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n) {
      const std::string key = Progress::SwipesKey(mode, n);
      // Cloud 0 with local 14 gives 14, and 12 with 14 gives 12. A result of 0 means no count on
      // either side and is not written.
      if (auto v = MergeInt(cloud, local, key, Progress::SwipesRange, lowerCount); v && *v > 0)
        out.Set(key, std::to_string(*v));
    }
  // The best time of each maze: the lower either side has; absent on both, absent.
  for (int maze = 0; maze < Progress::kTimeMazeCount; ++maze) {
    const std::string key = Progress::TimeMazeBestKey(maze);
    if (const float t = LowerTime(cloud, local, key, Progress::TimeMazeBestRange); t > 0) out.Set(key, FloatText(t));
  }
  return out;
}

std::pair<int, int> ClearedLevels(const Document& doc) {
  // Indexed by the mode number itself, so the two mode constants must be 0 and 1. A level counts
  // once its value is 1 or more; one that is missing or unreadable counts as not cleared.
  int cleared[2] = {0, 0};
  for (int mode : kModes)
    for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n)
      cleared[mode] += IntOf(doc, Progress::LevelKey(mode, n)).value_or(0) >= 1;
  return {cleared[0], cleared[1]};
}

// ---- Restore -----------------------------------------------------------------------------

void Restore(const Document& doc, const RewardRows& rows, PrefsStore* store) {
  // Every level is set, and one the document lacks is set from 0, so the document has to hold all
  // the progress that should remain. Values are clamped here as well, since a document may come
  // straight from Read without passing through Merge.
  for (int mode : kModes)
    for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n)
      Progress::SetLevel(
          mode, n, Progress::Clamp(Progress::LevelRange, IntOf(doc, Progress::LevelKey(mode, n)).value_or(0)), store);
  Progress::Set(Progress::Hint, Progress::Clamp(Progress::Hint, IntOf(doc, Progress::Hint.name).value_or(0)), store);
  Progress::Set(Progress::TimeModeMaze,
                Progress::Clamp(Progress::TimeModeMaze, IntOf(doc, Progress::TimeModeMaze.name).value_or(0)), store);
  // A missing or unreadable time is passed on as 0, the value that stands for no time.
  Progress::Set(Progress::TimeModeBest,
                Progress::Clamp(Progress::TimeModeBest, FloatOf(doc, Progress::TimeModeBest.name).value_or(0.0f)),
                store);
  // Only rows that carry a reward are touched; a fish member for another level is ignored.
  for (int mode : kModes)
    for (int i : RowsOf(rows, mode))
      Progress::SetFish(
          mode, i, Progress::Clamp(Progress::FishRange, IntOf(doc, Progress::FishKey(mode, i)).value_or(0)), store);
  // Only a document that has a count sets it; first clears restored grant no hint.
  for (const Progress::IntKey* count : kCounts)
    if (auto v = IntOf(doc, count->name)) Progress::Set(*count, Progress::Clamp(*count, *v), store);
  // A count is written only where the document has one: a document from before the
  // counts, or without a level's, leaves the count held here as it is.
  for (int mode : kModes)
    for (int n = Progress::kFirstLevel; n <= Progress::kLastLevel; ++n)
      if (auto v = IntOf(doc, Progress::SwipesKey(mode, n)); v && Progress::Clamp(Progress::SwipesRange, *v) > 0)
        Progress::KeepFewerSwipes(mode, n, Progress::Clamp(Progress::SwipesRange, *v), store);
  // The same for the mazes' best times.
  for (int maze = 0; maze < Progress::kTimeMazeCount; ++maze)
    if (auto v = FloatOf(doc, Progress::TimeMazeBestKey(maze)))
      Progress::KeepFasterTime(maze, Progress::Clamp(Progress::TimeMazeBestRange, *v), store);
}

}  // namespace CloudSave
