// The cloud save document: the whole progress as one JSON object whose every value is a
// string, and the rules that build it from the progress store, read it back from outside
// text, merge two of them and restore one into the store.
//
// [SECTION] Document     the members in the order of their first build, overwritten in place
// [SECTION] Build        from the store
// [SECTION] Read         outside text, checked whole before anything is used
// [SECTION] Merge        two documents of one player, keeping the best of each
// [SECTION] Restore      into the store, every value clamped into its key's range
//
// Members, in order: "ID" (the player's id); "Maze_" + n and then "Maze_Dark_" + n for
// n = 1..1000 (level states "-1".."3"); "Hint"; "TimeModeMaze"; "TimeModeBest"; then
// "Maze_Fish_" + i and "Maze_Dark_Fish_" + i for each stage-table row i of the mode that
// carries a reward ("1" taken, "0" not); "FirstClears", "PerfectLevels" and
// "TimeModeClears", each when the store counts it; then
// "MazeSwipes_" + n and "MazeSwipes_Dark_" + n
// for each level with a count of its fewest swipes (only those); then "TimeModeBest_" + n
// for each time-mode maze n (0..30) with a best time (only those). The text form is
// {"name":"value", ...} with ", " between members and no other white space.
//
// "TimeModeBest" and the mazes' best times are written in one fixed, locale-free form:
// the shortest decimal text that reads back as the same float ("0" for no best time,
// "59.99", "1e-05").
//
// The device's settings (sound, vibration, reduced motion) are not progress and never
// travel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class PrefsStore;
class TableReader;

namespace CloudSave {

// Documents bigger than this are refused whole.
inline constexpr size_t kMaxDocumentBytes = 1u << 20;  // 1 MB

// Levels of each mode whose stage-table row carries the fish reward, ascending.
struct RewardRows {
  std::vector<int> classic;
  std::vector<int> dark;
};
// Walks rows 1..count of each mode of `table` (count: the rows the mode has).
RewardRows RewardRowsOf(const TableReader& table);

// [SECTION] Document ---------------------------------------------------------------------

class Document {
 public:
  // Sets a member: a new name goes last, a known one keeps its place.
  void Set(std::string_view name, std::string value);
  // The member's text; null when absent.
  const std::string* Find(std::string_view name) const;
  size_t size() const { return members_.size(); }
  const std::vector<std::pair<std::string, std::string>>& members() const { return members_; }
  // The text form (see the top of this file).
  std::string Text() const;

 private:
  std::vector<std::pair<std::string, std::string>> members_;
  std::unordered_map<std::string, size_t> index_;
};

// [SECTION] Build ------------------------------------------------------------------------

// Fills `doc` from the store (null: the current one): absent keys give their defaults, a
// fish key counts as taken only when it holds exactly 1.
void Build(Document& doc, const std::string& playerId, const RewardRows& rows, const PrefsStore* store = nullptr);

// The text of "TimeModeBest" and the numbers' readers. A member that does not parse
// (absent, not a number, out of the 32-bit range) reads as none.
std::string FloatText(float v);
std::optional<int32_t> ParseInt(std::string_view text);
// Also takes a comma as the decimal separator, as saves made under such a number
// format wrote it.
std::optional<float> ParseFloat(std::string_view text);

// [SECTION] Read -------------------------------------------------------------------------

// The document in `text`, or none with `error` set (one line a player can read) when it
// is larger than 1 MB, not JSON, or not a JSON object. Members whose value is not a
// string are left out (they restore as missing ones do).
std::optional<Document> Read(std::string_view text, std::string& error);

// [SECTION] Merge ------------------------------------------------------------------------

// One document holding the best of `cloud` and `local` for every key of the progress:
//   levels        the higher state (-1 < 0 < 1 < 2 < 3)
//   fish          taken when taken on either side
//   "Hint"        the larger count
//   "TimeModeBest" the lower non-zero time (0 is no best time)
//   "TimeModeMaze" the local one
//   "FirstClears", "PerfectLevels", "TimeModeClears"
//                 the larger; absent when neither side has it
//   swipe counts  the lower non-zero count; absent when neither side has one
//   maze times    "TimeModeBest_" + n: the lower non-zero time; absent when neither has one
// A member missing or unreadable on one side takes the other side's value. The result
// has every member of a full build, in the order of one, with the local "ID".
Document Merge(const Document& cloud, const Document& local, const RewardRows& rows);

// Classic and dark levels cleared in a document (for the messages of the transfer).
std::pair<int, int> ClearedLevels(const Document& doc);

// [SECTION] Restore ----------------------------------------------------------------------

// Writes every progress key from `doc` (null store: the current one): a missing or
// unreadable member writes 0 (0.0 for the best time), and every value is clamped into
// its key's range (levels -1..3, fish 0..1, hints 0 or more, maze 0..30, a best time
// that is negative or not finite becomes 0). Fish keys of rows without a reward are
// never written; "ID" is not read. "FirstClears", "PerfectLevels" and "TimeModeClears"
// are written only when present (first clears so restored grant no hint). A swipe count
// and a maze's best time are read only when present: each is kept when lower than the
// store's (a document without them changes none).
void Restore(const Document& doc, const RewardRows& rows, PrefsStore* store = nullptr);

}  // namespace CloudSave
