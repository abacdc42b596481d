// The faces of a font file and their family names, read from the file's own tables
// (the collection header, each face's table directory and its 'name' table) without
// loading any glyph data. Loading one face of a large CJK collection costs a few
// milliseconds, so the game picks the face it wants from these names and loads only it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FontFaces {
// Faces of a collection past this many are not read (the game never looks further).
constexpr size_t kMaxFaces = 16;

// Reads exactly `length` bytes at `offset` of the file into `out`; false when the file
// ends first or cannot be read.
using ReadAt = std::function<bool(uint32_t offset, uint32_t length, std::string& out)>;

struct Face {
  // The family names (name IDs 1 and 16, every platform and language) in UTF-8, each
  // once, in the order the file lists them. Empty when the face has no name table.
  std::vector<std::string> families;
};

// The faces of a plain font (one) or of a collection (up to kMaxFaces), in file order.
// None when the file is not a TrueType or OpenType font or collection, or when its
// header or a face's table directory lies outside it. A name whose text lies outside
// its table is skipped.
std::optional<std::vector<Face>> Read(const ReadAt& read);
std::optional<std::vector<Face>> ReadBytes(std::string_view bytes);
// The font file at `path`, reading only its header and tables; none also when it
// cannot be opened.
std::optional<std::vector<Face>> ReadFile(const std::string& path);

// The index of the first face one of whose family names contains `part`; -1 when no
// face has such a name.
int FirstFaceNamed(const std::vector<Face>& faces, std::string_view part);
}  // namespace FontFaces
