#include "level/map_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "level/camera_setting.h"
#include "platform/compat.h"

namespace MapText {

namespace {
// Position of `sep` in `text` from `from` on, or npos.
size_t Find(std::string_view text, std::string_view sep, size_t from) {
  if (sep.empty() || text.size() < sep.size()) return std::string_view::npos;
  const char first = sep.front();
  const char* t = text.data();
  const size_t last = text.size() - sep.size();
  for (size_t i = from; i <= last; ++i) {
    // memchr jumps to the next lead byte: the text between separators is long.
    const void* hit = std::memchr(t + i, first, last + 1 - i);
    if (hit == nullptr) break;
    i = static_cast<size_t>(static_cast<const char*>(hit) - t);
    size_t k = 1;
    while (k < sep.size() && t[i + k] == sep[k]) ++k;
    if (k == sep.size()) return i;
  }
  return std::string_view::npos;
}
}  // namespace

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = Find(text, sep, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

std::vector<std::string_view> Records(std::string_view section) {
  std::vector<std::string_view> parts = Split(section, kRecordSep);
  parts.pop_back();  // the text behind the last terminator
  return parts;
}

std::string_view StripByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  return text;
}

namespace {

constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Drops trailing zeros of a fraction, and the point when nothing follows it.
void DropTrailingZeros(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
}

// A short, printable quote of a field for a fault text.
std::string Quote(std::string_view s) {
  constexpr size_t kMax = 16;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  if (s.size() > kMax) out += "...";
  out += "\"";
  return out;
}

MapFault Fault(int section, int record, std::string field, std::string problem) {
  return MapFault{section, record, std::move(field), std::move(problem)};
}

// The first N "_"-separated fields of a record, without allocating; the last one
// holds the rest of the record. Returns how many fields there are (at most N).
template <size_t N>
struct Fields {
  std::array<std::string_view, N> part;
  size_t count = 0;
  explicit Fields(std::string_view text) {
    size_t start = 0;
    for (size_t i = 0; i < text.size() && count + 1 < N; ++i) {
      if (text[i] != '_') continue;
      part[count++] = text.substr(start, i - start);
      start = i + 1;
    }
    part[count++] = text.substr(start);
  }
  size_t size() const { return count; }
  std::string_view operator[](size_t i) const { return part[i]; }
};

// Reads a numeric field that must be present; `fields[index]` named `name`.
template <class F, class T>
bool ReadField(const F& fields, size_t index, const char* name, T& out, MapFault* fault) {
  if (index >= fields.size()) {
    if (fault) *fault = Fault(0, 0, name, "missing");
    return false;
  }
  bool ok;
  if constexpr (std::is_same_v<T, int>)
    ok = ParseInt(fields[index], out);
  else
    ok = ParseFloat(fields[index], out);
  if (!ok && fault) *fault = Fault(0, 0, name, Quote(fields[index]) + " is not a number");
  return ok;
}

// Reads an "x_z" pair (a hint point or the hint origin).
bool ReadPoint(std::string_view text, Vec2& out, MapFault* fault) {
  const Fields<3> fields(text);
  return ReadField(fields, 0, "x", out.x, fault) && ReadField(fields, 1, "z", out.y, fault);
}

}  // namespace

namespace {

// A float in the map form into `buf` (32 bytes at least); returns the length. Whole and
// half numbers below a million, which every map coordinate is, take a short road.
size_t FormatFloatTo(float v, char* buf) {
  const float twice = v * 2.0f;
  if (twice > -2e6f && twice < 2e6f && static_cast<float>(static_cast<int>(twice)) == twice) {
    int t = static_cast<int>(twice);
    size_t n = 0;
    if (t < 0) {
      buf[n++] = '-';
      t = -t;
    }
    char digits[8];
    size_t d = 0;
    int whole = t / 2;
    do {
      digits[d++] = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole != 0);
    while (d > 0) buf[n++] = digits[--d];
    if (t % 2 != 0) {
      buf[n++] = '.';
      buf[n++] = '5';
    }
    return n;
  }
  if (std::isnan(v)) return static_cast<size_t>(std::snprintf(buf, 32, "NaN"));
  if (std::isinf(v)) return static_cast<size_t>(std::snprintf(buf, 32, v < 0 ? "-Infinity" : "Infinity"));
  char tmp[64];
  // Seven significant digits; the exponent after rounding decides the form.
  auto r = Compat::ToChars(tmp, tmp + sizeof tmp, v, std::chars_format::scientific, 6);
  std::string sci(tmp, r.ptr);
  const size_t e = sci.find('e');
  const int exp = std::atoi(sci.c_str() + e + 1);
  std::string out;
  if (exp < -5 || exp >= 7) {
    std::string mantissa = sci.substr(0, e);
    DropTrailingZeros(mantissa);
    const int mag = exp < 0 ? -exp : exp;
    out = mantissa + "E" + (exp < 0 ? "-" : "+") + (mag < 10 ? "0" : "") + std::to_string(mag);
  } else {
    r = Compat::ToChars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, 6 - exp);
    out.assign(tmp, r.ptr);
    DropTrailingZeros(out);
  }
  const size_t n = out.size() < 32 ? out.size() : 31;
  std::memcpy(buf, out.data(), n);
  return n;
}

size_t FormatIntTo(int v, char* buf) { return static_cast<size_t>(std::to_chars(buf, buf + 32, v).ptr - buf); }

// The writer's form, piece by piece, into a sink with Sep(text), Int(v) and Float(v);
// a piece that returns false stops the writing.
template <class Sink>
bool EmitCell(const CellRecord& c, Sink& out) {
  if (!out.Int(c.id)) return false;
  for (int w : c.wall)
    if (!out.Char('_') || !out.Char(w == 1 ? '1' : '0')) return false;
  return out.Char('_') && out.Float(c.x) && out.Char('_') && out.Float(c.z);
}

template <class Sink>
bool Emit(const MazeMap& map, Sink& out) {
  if (!out.Int(map.xSize) || !out.Char('_') || !out.Int(map.ySize) || !out.Sep(kSectionSep)) return false;
  for (const CellRecord& c : map.cells)
    if (!EmitCell(c, out) || !out.Sep(kRecordSep)) return false;
  if (!out.Sep(kSectionSep)) return false;
  for (const Vec2& p : map.hint)
    if (!out.Float(p.x) || !out.Char('_') || !out.Float(p.y) || !out.Sep(kRecordSep)) return false;
  return out.Sep(kSectionSep) && out.Float(map.hintOrigin.x) && out.Char('_') && out.Float(map.hintOrigin.y);
}

// Writes the pieces.
struct TextSink {
  std::string& s;
  bool Char(char c) {
    s.push_back(c);
    return true;
  }
  bool Sep(std::string_view part) {
    s.append(part);
    return true;
  }
  bool Int(int v) {
    char buf[32];
    s.append(buf, FormatIntTo(v, buf));
    return true;
  }
  bool Float(float v) {
    char buf[32];
    s.append(buf, FormatFloatTo(v, buf));
    return true;
  }
};

// Compares the pieces with a text, in place: most pieces are a few bytes, and the whole
// and half numbers of a map are checked digit by digit without being written.
struct MatchSink {
  const char* at;
  const char* end;
  bool Char(char c) { return at < end && *at++ == c; }
  bool Sep(std::string_view part) {
    if (static_cast<size_t>(end - at) < part.size()) return false;
    for (char c : part)
      if (*at++ != c) return false;
    return true;
  }
  bool Text(const char* buf, size_t n) { return Sep(std::string_view(buf, n)); }
  // Plain decimal digits without a leading zero whose value is `want`.
  bool Digits(long long want) {
    const char* from = at;
    long long v = 0;
    while (at < end && *at >= '0' && *at <= '9' && at - from < 10) v = v * 10 + (*at++ - '0');
    return at > from && !(*from == '0' && at - from > 1) && v == want;
  }
  bool Int(int v) {
    if (v < 0 && !Char('-')) return false;
    return Digits(v < 0 ? -static_cast<long long>(v) : v);
  }
  bool Float(float v) {
    const float twice = v * 2.0f;
    if (twice > -2e6f && twice < 2e6f && static_cast<float>(static_cast<int>(twice)) == twice) {
      int t = static_cast<int>(twice);
      if (t < 0 && !Char('-')) return false;
      if (t < 0) t = -t;
      return Digits(t / 2) && (t % 2 == 0 || (Char('.') && Char('5')));
    }
    char buf[32];
    return Text(buf, FormatFloatTo(v, buf));
  }
};

}  // namespace

std::string FormatFloat(float v) {
  char buf[32];
  return std::string(buf, FormatFloatTo(v, buf));
}

std::string FormatInt(int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

namespace {
// A short plain decimal, "[-]digits[.digits]" with at most seven digits in all, which
// is every number a map holds: its digits as a whole number and the power of ten
// below them are both exact floats, so one division gives the correctly rounded
// value, the very float the general reader gives. False for any other text.
bool ParseShortDecimal(std::string_view text, float& out) {
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  int32_t digits = 0;
  int count = 0, fraction = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++count > 7) return false;
      digits = digits * 10 + (c - '0');
      fraction += point ? 1 : 0;
    } else if (c == '.' && !point && count > 0) {
      point = true;
    } else {
      return false;
    }
  }
  if (count == 0 || (point && fraction == 0)) return false;
  static constexpr float kTen[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const float v = static_cast<float>(digits) / kTen[fraction];
  out = negative ? -v : v;
  return true;
}
}  // namespace

bool ParseFloat(std::string_view text, float& out) {
  text = Trim(text);
  if (text.empty()) return false;
  if (ParseShortDecimal(text, out)) return true;
  float v = 0;
  const auto r = Compat::FromChars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt(std::string_view text, int& out) {
  text = Trim(text);
  if (text.empty()) return false;
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

Vec2 LayoutPosition(int xSize, int ySize, int id) {
  const int c = id % xSize, r = id / xSize;
  return {static_cast<float>(c - xSize / 2) + 0.5f, static_cast<float>(r - ySize / 2) + 0.5f};
}

std::string WriteCell(const CellRecord& c) {
  std::string s;
  TextSink out{s};
  EmitCell(c, out);
  return s;
}

std::string Write(const MazeMap& map) {
  std::string s;
  s.reserve(32 + map.cells.size() * 24 + map.hint.size() * 12);
  TextSink out{s};
  Emit(map, out);
  return s;
}

bool IsWritersForm(std::string_view text, const MazeMap& map) {
  MatchSink match{text.data(), text.data() + text.size()};
  return Emit(map, match) && match.at == match.end;
}

std::string MapFault::ToString() const {
  std::string s = "section " + std::to_string(section);
  if (record > 0) s += ", record " + std::to_string(record);
  if (!field.empty()) s += ", field " + field;
  return s + ": " + problem;
}

namespace {
// A cell record in the plain form every map file holds, "id_f_f_f_f_x_z" with a
// one-character flag each, read in one pass; false (nothing decided) for any other
// text, which the general reader then takes field by field.
bool ParseCellPlain(std::string_view record, CellRecord& out) {
  const char* p = record.data();
  const char* end = p + record.size();
  int id = 0, n = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    if (++n > 9) return false;
    id = id * 10 + (*p - '0');
  }
  if (n == 0 || p == end || *p != '_' || end - p < 9) return false;
  std::array<int, 4> wall;
  for (int s = 0; s < 4; ++s, p += 2) {
    if (p[1] == '_' || p[2] != '_') return false;
    wall[static_cast<size_t>(s)] = p[1] == '1' ? 1 : 0;
  }
  // p is on the "_" before x.
  const char* x = ++p;
  while (p < end && *p != '_') ++p;
  if (p == end) return false;
  const std::string_view xs(x, static_cast<size_t>(p - x)), zs(p + 1, static_cast<size_t>(end - p - 1));
  float fx, fz;
  if (xs.empty() || zs.empty() || !ParseShortDecimal(xs, fx) || !ParseShortDecimal(zs, fz)) return false;
  out.id = id;
  out.wall = wall;
  out.x = fx;
  out.z = fz;
  return true;
}
}  // namespace

bool ParseCell(std::string_view record, CellRecord& out, MapFault* fault) {
  if (ParseCellPlain(record, out)) return true;
  const Fields<8> fields(record);
  if (!ReadField(fields, 0, "id", out.id, fault)) return false;
  static constexpr const char* kWallNames[4] = {"u", "r", "d", "l"};
  for (int s = 0; s < 4; ++s) {
    if (static_cast<size_t>(s + 1) >= fields.size()) {
      if (fault) *fault = Fault(0, 0, kWallNames[s], "missing");
      return false;
    }
    out.wall[s] = fields[s + 1] == "1" ? 1 : 0;  // only the exact text "1" is a wall
  }
  return ReadField(fields, 5, "x", out.x, fault) && ReadField(fields, 6, "z", out.z, fault);
}

std::optional<MapFault> Parse(std::string_view text, MazeMap& out) {
  out = MazeMap{};
  text = StripByteOrderMark(text);
  const auto sections = Split(text, kSectionSep);
  if (sections.size() < 4) {
    return Fault(static_cast<int>(sections.size()), 0, "",
                 "missing (the text has " + std::to_string(sections.size()) + " of the 4 sections)");
  }

  // Section 0: the size.
  MapFault f;
  const Fields<3> size(sections[0]);
  if (!ReadField(size, 0, "X", out.xSize, &f) || !ReadField(size, 1, "Y", out.ySize, &f)) {
    f.section = 0;
    return f;
  }
  if (CameraSetting::CallCameraSetting(out.xSize).empty())
    return Fault(0, 0, "X", "no camera setting for a board width of " + FormatInt(out.xSize));
  if (out.ySize < 3) return Fault(0, 0, "Y", FormatInt(out.ySize) + " rows; a board needs at least 3");

  // Section 3: the hint origin.
  if (!ReadPoint(sections[3], out.hintOrigin, &f)) {
    f.section = 3;
    return f;
  }

  // Section 2: the hint points.
  const auto tips = Records(sections[2]);
  out.hint.resize(tips.size());
  for (size_t i = 0; i < tips.size(); ++i) {
    if (!ReadPoint(tips[i], out.hint[i], &f)) {
      f.section = 2;
      f.record = static_cast<int>(i + 1);
      return f;
    }
  }
  if (out.hint.empty()) return Fault(2, 0, "", "no hint points, so the map has no start or goal cell");

  // Section 1: the cells, every id once. The count of records bounds every table here,
  // whatever size section 0 claims.
  const auto cells = Records(sections[1]);
  const long long cellCount = static_cast<long long>(out.xSize) * out.ySize;
  out.cells.resize(cells.size());
  std::vector<int> byId;                    // id -> 1-based record, when X * Y is small
  std::unordered_map<int, int> byIdSparse;  // the same for a board larger than its records
  const bool dense = cellCount <= static_cast<long long>(cells.size());
  if (dense) byId.assign(static_cast<size_t>(cellCount), 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const int record = static_cast<int>(i + 1);
    CellRecord& c = out.cells[i];
    if (!ParseCell(cells[i], c, &f)) {
      f.section = 1;
      f.record = record;
      return f;
    }
    if (c.id < 0 || c.id >= cellCount)
      return Fault(1, record, "id",
                   FormatInt(c.id) + " is outside the board (0 to " + std::to_string(cellCount - 1) + ")");
    int& first = dense ? byId[c.id] : byIdSparse[c.id];
    if (first != 0)
      return Fault(1, record, "id",
                   "cell " + FormatInt(c.id) + " is given twice (first in record " + FormatInt(first) + ")");
    first = record;
  }
  if (static_cast<long long>(cells.size()) < cellCount) {
    // Every id seen is unique and in range, so one of 0..records is missing.
    int missing = 0;
    while (byIdSparse.count(missing) != 0) ++missing;
    return Fault(1, 0, "id", "cell " + FormatInt(missing) + " has no record");
  }
  return std::nullopt;
}

}  // namespace MapText
