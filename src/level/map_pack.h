// The shipped maze maps in one compact file, for the browser page, whose download they
// would otherwise be most of: 1031 map texts of 18 MB in about 200 KB. The pack gives
// back each map file byte for byte; the page reads a map from it when the board asks
// for one (LoadMapData), so no map text is written until it is played.
//
// A map on the layout the board frames (cells in id order at their layout centres,
// neighbours agreeing on their walls, the outer sides closed, the hint path a walk over
// neighbouring cells) is kept as its size, the up and right wall of every cell, and its
// route; its text is written again by the map writer (MapText::Write). Any other file
// is kept as it is. Whatever the form, Encode checks that Decode gives the file back.
//
// Layout (numbers are unsigned LEB128 varints):
//   pack   "MZPK" 0x01, count, then per map: name length, name, entry length, entry
//   entry  0x00 text...                     a file kept as it is
//          0x01 X Y origin start route walls a board (cells numbered by id)
//   route  0x00 repeats goal                the maze's own path from start to goal,
//                                           the start given 1 + repeats times
//          0x01 n step*n                    n steps of one byte: 0 stay, 1 + side index
//   walls  2 bits a cell in id order (bit 0 up, bit 1 right), 4 cells a byte
//
// [SECTION] One map
// [SECTION] The pack
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MapPack {

// [SECTION] One map ---------------------------------------------------------------

// The entry of one map file's whole text (line break included).
std::string EncodeMap(std::string_view fileText);
// The file text an entry stands for; none when the entry is not one EncodeMap makes
// (truncated, an unknown form, a board too large, walls that leave no route).
std::optional<std::string> DecodeMap(std::string_view entry);
// Whether the entry keeps its map as a board (not as the text itself).
bool IsBoardEntry(std::string_view entry);

// [SECTION] The pack --------------------------------------------------------------

// The pack of (name, file text) pairs, in the order given.
std::string Build(const std::vector<std::pair<std::string, std::string>>& files);

// A pack opened for reading; the bytes are kept (copied) by the reader.
class Reader {
 public:
  // False when `bytes` is not a whole pack; the reader is then empty.
  bool Open(std::string bytes);
  size_t size() const { return entries_.size(); }
  const std::string& NameAt(size_t i) const { return entries_[i].name; }
  // The file text of the map named `name`; none when the pack has none of that name or
  // its entry does not decode.
  std::optional<std::string> Find(std::string_view name) const;
  std::optional<std::string> TextAt(size_t i) const;

 private:
  struct Entry {
    std::string name;
    size_t at = 0, length = 0;
  };
  std::string bytes_;
  std::vector<Entry> entries_;
};

}  // namespace MapPack
