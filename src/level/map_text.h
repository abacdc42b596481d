// The maze map text: one line holding the board size, every cell with its walls and
// position, the solution path (the hint line) and the origin of that path.
//
//   X_Y ＄ id_u_r_d_l_x_z ％ ... ＄ x_z ％ ... ＄ x_z
//
// Sections are separated by U+FF04 "＄"; the records of sections 1 and 2 each end with
// U+FF05 "％" (the last one too); fields are separated by "_". Section 3 has no
// terminator; a file carries one line break behind it.
//
// [SECTION] Separators and the number form
// [SECTION] MazeMap: a map as values, written and read back
// [SECTION] Faults of a map text
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace MapText {

// [SECTION] Separators and the number form ------------------------------------------

inline constexpr std::string_view kSectionSep = "\xEF\xBC\x84";  // U+FF04, 3 bytes
inline constexpr std::string_view kRecordSep = "\xEF\xBC\x85";   // U+FF05, 3 bytes
inline constexpr std::string_view kFieldSep = "_";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits on every occurrence of `sep`; n separators give n + 1 parts (empty ones kept).
std::vector<std::string_view> Split(std::string_view text, std::string_view sep);
// The records of a "％"-terminated list: every part but the last (the text behind the
// final "％", normally empty). A record without its terminator is therefore dropped.
std::vector<std::string_view> Records(std::string_view section);
// `text` without a leading UTF-8 byte-order mark.
std::string_view StripByteOrderMark(std::string_view text);

// A float in the map form: at most seven significant digits, no trailing zeros or
// trailing point, "." as decimal point whatever the locale ("2.5", "-3", "0.5");
// scientific form ("1E-06", "1.234568E+07") only for decimal exponents below -5 or
// at least 7. -0 is written "0".
std::string FormatFloat(float v);
// Plain decimal with an optional "-".
std::string FormatInt(int v);
// Reads the forms above; white space around the number is ignored. A float must be
// finite. False when the text is not such a number (nothing else is accepted: no "+",
// no "," as decimal point, no trailing characters).
bool ParseFloat(std::string_view text, float& out);
bool ParseInt(std::string_view text, int& out);

// [SECTION] MazeMap -----------------------------------------------------------------

// Side index: 0 up (id + X), 1 right (id + 1), 2 down (id - X), 3 left (id - 1).
struct CellRecord {
  int id = 0;
  std::array<int, 4> wall{0, 0, 0, 0};  // 1 = wall, by side index
  float x = 0, z = 0;                   // cell centre in board units
};

struct MazeMap {
  int xSize = 0, ySize = 0;
  std::vector<CellRecord> cells;  // in file order
  std::vector<Vec2> hint;         // (x, z) relative to hintOrigin, start cell first
  Vec2 hintOrigin;                // (x, z)
};

// The x and z of the cell centre in column c and row r of a board X by Y on the layout
// the board frames: x = c - floor(X / 2) + 0.5, z = r - floor(Y / 2) + 0.5.
Vec2 LayoutPosition(int xSize, int ySize, int id);

// The map as one line of text (no line break).
std::string Write(const MazeMap& map);
// The text of one cell record, e.g. "5_1_0_1_0_-1.5_0.5".
std::string WriteCell(const CellRecord& cell);
// Whether `text` is exactly Write(map), found without writing it.
bool IsWritersForm(std::string_view text, const MazeMap& map);

// [SECTION] Faults ------------------------------------------------------------------

// The first fault of a map text that cannot be built into a board.
struct MapFault {
  int section = 0;      // 0 size, 1 cells, 2 hint points, 3 hint origin
  int record = 0;       // 1-based record of sections 1 and 2; 0 where none applies
  std::string field;    // "X", "Y", "id", "u", "r", "d", "l", "x", "z"; empty when none
  std::string problem;  // what is wrong, e.g. "\"1,5\" is not a number"
  // "section 1, record 4, field z: \"1,5\" is not a number"
  std::string ToString() const;
};

// Reads and checks a whole map text, stopping at the first fault. Besides the syntax
// it checks what a board needs: a width with a camera setting, at least 3 rows, X * Y
// cell records with every id from 0 to X * Y - 1 exactly once, and at least one hint
// point. A leading byte-order mark is accepted. Section order of the checks: the
// section count, 0, 3, 2, then 1 (the order in which the board reads them).
std::optional<MapFault> Parse(std::string_view text, MazeMap& out);

// Decodes one cell record (fields after the seventh are ignored); on a fault fills
// `fault` with field and problem (section and record are left to the caller).
bool ParseCell(std::string_view record, CellRecord& out, MapFault* fault = nullptr);

}  // namespace MapText
