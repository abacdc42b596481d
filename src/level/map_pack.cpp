/*
 * Packs named map texts into one byte string and hands them back one at a time. Build sends each
 * text through EncodeMap, which tries the board form and falls back to the raw text; Reader::Open
 * only indexes the entries, and TextAt or Find decodes one on request. Both directions share
 * WallsFrom and MazeRoute, because a route stored as its two ends is found again by searching the
 * same maze. A change to either function, or to the byte values below, therefore changes what
 * existing packs decode to.
 */
#include "level/map_pack.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "level/map_text.h"

namespace MapPack {

namespace {

constexpr std::string_view kMagic = "MZPK\x01";
constexpr char kText = 0, kBoard = 1;
constexpr char kMazeRoute = 0, kSteps = 1;
// No board of the game comes near; a bound keeps a hostile entry from asking for more.
constexpr uint32_t kMaxSide = 4096;
constexpr uint32_t kMaxCells = 1u << 20;

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void PutVarint(std::string& out, uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Reads from the front of a byte string.
struct Cursor {
  // A view into the caller's buffer, so the cursor and the views it hands out last only as long as
  // those bytes.
  std::string_view rest;
  bool Varint(uint32_t& v) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (rest.empty()) return false;
      const uint8_t b = static_cast<uint8_t>(rest.front());
      rest.remove_prefix(1);
      // The fifth byte supplies bits 28 to 31 only, so a value above 0x0F would not fit 32 bits or
      // would ask for a sixth byte.
      if (shift == 28 && b > 0x0F) return false;
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Byte(uint8_t& b) {
    if (rest.empty()) return false;
    b = static_cast<uint8_t>(rest.front());
    rest.remove_prefix(1);
    return true;
  }
  bool Bytes(size_t n, std::string_view& out) {
    if (rest.size() < n) return false;
    out = rest.substr(0, n);
    rest.remove_prefix(n);
    return true;
  }
};

// The neighbour of cell `id` across side `side` (0 up, 1 right, 2 down, 3 left); -1 off
// the board.
int Neighbour(int X, int N, int id, int side) {
  // Ids grow to the right and then upwards. With X = 5 and N = 20, cell 7 has 12 above, 8 right, 2
  // below and 6 left, while cell 9 ends its row and has nothing on its right.
  switch (side) {
    case 0: return id + X < N ? id + X : -1;
    case 1: return id % X < X - 1 ? id + 1 : -1;
    case 2: return id - X >= 0 ? id - X : -1;
    default: return id % X > 0 ? id - 1 : -1;
  }
}

// The walls of every cell from the up and right flags: a cell's down side is the up
// side of the cell below, its left side the right side of the cell to its left; the
// bottom row and the left column are closed.
std::vector<std::array<int, 4>> WallsFrom(int X, int N, std::string_view bits) {
  std::vector<std::array<int, 4>> wall(static_cast<size_t>(N));
  for (int id = 0; id < N; ++id) {
    // Cell 5 sits in byte 1, shifted by 2. The caller must supply at least (N + 3) / 4 bytes.
    const uint8_t b = static_cast<uint8_t>(bits[static_cast<size_t>(id / 4)]) >> ((id % 4) * 2);
    wall[static_cast<size_t>(id)][0] = b & 1;
    wall[static_cast<size_t>(id)][1] = (b >> 1) & 1;
  }
  for (int id = 0; id < N; ++id) {
    auto& w = wall[static_cast<size_t>(id)];
    w[2] = id < X ? 1 : wall[static_cast<size_t>(id - X)][0];
    w[3] = id % X == 0 ? 1 : wall[static_cast<size_t>(id - 1)][1];
  }
  return wall;
}

// The maze's path from `start` to `goal` through open sides, both ends included (the
// fewest cells; in a maze without rings the only one). Empty when there is none.
std::vector<int> MazeRoute(int X, int N, const std::vector<std::array<int, 4>>& wall, int start, int goal) {
  // The cell each cell was reached from, -1 while unreached. The start points to itself so that it
  // counts as reached.
  std::vector<int> from(static_cast<size_t>(N), -1);
  std::vector<int> queue{start};
  from[static_cast<size_t>(start)] = start;
  for (size_t head = 0; head < queue.size() && from[static_cast<size_t>(goal)] < 0; ++head) {
    const int id = queue[head];
    // Where rings allow several shortest routes, this side order decides which one is found, so
    // the encoder and the decoder must search in the same order.
    for (int side = 0; side < 4; ++side) {
      const int next = Neighbour(X, N, id, side);
      if (wall[static_cast<size_t>(id)][static_cast<size_t>(side)] != 0 || next < 0 ||
          from[static_cast<size_t>(next)] >= 0)
        continue;
      from[static_cast<size_t>(next)] = id;
      queue.push_back(next);
    }
  }
  std::vector<int> route;
  if (from[static_cast<size_t>(goal)] < 0) return route;
  for (int id = goal; id != start; id = from[static_cast<size_t>(id)]) route.push_back(id);
  route.push_back(start);
  return {route.rbegin(), route.rend()};
}

// The cell whose layout centre is exactly `p`; -1 when none is.
int CellAt(int X, int Y, Vec2 p) {
  // Undoes LayoutPosition: with X = 5, column 0 lies at -1.5, whose floor -2 plus 2 gives 0 again.
  const double c = std::floor(static_cast<double>(p.x)) + X / 2, r = std::floor(static_cast<double>(p.y)) + Y / 2;
  // Written as a negated test so that NaN fails too, and done before the casts to int, which are
  // undefined for values out of range.
  if (!(c >= 0 && c < X && r >= 0 && r < Y)) return -1;
  const int id = static_cast<int>(r) * X + static_cast<int>(c);
  return MapText::LayoutPosition(X, Y, id) == p ? id : -1;
}

// The board form of a file, or none when its map is not on the layout (see the header).
std::optional<std::string> EncodeBoard(std::string_view file) {
  // MapText::Write ends without a line break and DecodeMap adds exactly one, so a file without it
  // cannot take this form.
  if (file.empty() || file.back() != '\n') return std::nullopt;
  MapText::MazeMap m;
  // Parse returns a fault, so a value here means failure.
  if (MapText::Parse(file.substr(0, file.size() - 1), m)) return std::nullopt;
  const int X = m.xSize, Y = m.ySize;
  if (static_cast<uint32_t>(X) > kMaxSide || static_cast<uint32_t>(Y) > kMaxSide ||
      static_cast<long long>(X) * Y > kMaxCells)
    return std::nullopt;
  const int N = X * Y;
  if (static_cast<int>(m.cells.size()) != N) return std::nullopt;
  std::string bits(static_cast<size_t>((N + 3) / 4), '\0');
  for (int id = 0; id < N; ++id) {
    const auto& c = m.cells[static_cast<size_t>(id)];
    if (c.id != id || !(Vec2{c.x, c.z} == MapText::LayoutPosition(X, Y, id))) return std::nullopt;
    const int down = id < X ? 1 : m.cells[static_cast<size_t>(id - X)].wall[0];
    const int left = id % X == 0 ? 1 : m.cells[static_cast<size_t>(id - 1)].wall[1];
    // The down and left walls are not stored, so they must equal what WallsFrom will derive from
    // the neighbours.
    if (c.wall[2] != down || c.wall[3] != left) return std::nullopt;
    bits[static_cast<size_t>(id / 4)] |= static_cast<char>((c.wall[0] | (c.wall[1] << 1)) << ((id % 4) * 2));
  }
  const int origin = CellAt(X, Y, m.hintOrigin);
  if (origin < 0) return std::nullopt;
  std::vector<int> cells;
  for (const Vec2& p : m.hint) {
    const int id = CellAt(X, Y, p + m.hintOrigin);
    // The decoder computes this very subtraction, so a point that float rounding would shift is
    // refused here.
    if (id < 0 || !(MapText::LayoutPosition(X, Y, id) - m.hintOrigin == p)) return std::nullopt;
    cells.push_back(id);
  }

  std::string out;
  out.push_back(kBoard);
  PutVarint(out, static_cast<uint32_t>(X));
  PutVarint(out, static_cast<uint32_t>(Y));
  PutVarint(out, static_cast<uint32_t>(origin));
  // There is a first cell because Parse refuses a map without hint points.
  PutVarint(out, static_cast<uint32_t>(cells.front()));
  size_t repeats = 0;
  while (repeats + 1 < cells.size() && cells[repeats + 1] == cells.front()) ++repeats;
  // For cells 7 7 7 8 13, repeats is 2 and the search result is compared with 7 8 13.
  const std::vector<int> route = MazeRoute(X, N, WallsFrom(X, N, bits), cells.front(), cells.back());
  if (route.size() == cells.size() - repeats && std::equal(route.begin(), route.end(), cells.begin() + repeats)) {
    out.push_back(kMazeRoute);
    PutVarint(out, static_cast<uint32_t>(repeats));
    PutVarint(out, static_cast<uint32_t>(cells.back()));
  } else {
    out.push_back(kSteps);
    PutVarint(out, static_cast<uint32_t>(cells.size() - 1));
    for (size_t i = 1; i < cells.size(); ++i) {
      int step = -1;
      for (int side = 0; side < 4 && step < 0; ++side)
        if (Neighbour(X, N, cells[i - 1], side) == cells[i]) step = side + 1;
      if (cells[i] == cells[i - 1]) step = 0;
      // A jump between cells that are not neighbours has no step byte. Walls are not consulted
      // here, so a walk through one can still be stored.
      if (step < 0) return std::nullopt;
      out.push_back(static_cast<char>(step));
    }
  }
  return out + bits;
}

}  // namespace

std::string EncodeMap(std::string_view fileText) {
  if (auto board = EncodeBoard(fileText)) {
    // Parse accepts spellings the writer would not produce, such as 0.50 for 0.5, so only an exact
    // round trip earns the board form.
    if (DecodeMap(*board) == fileText) return *board;
  }
  std::string out(1, kText);
  return out.append(fileText);
}

bool IsBoardEntry(std::string_view entry) { return !entry.empty() && entry.front() == kBoard; }

std::optional<std::string> DecodeMap(std::string_view entry) {
  Cursor in{entry};
  uint8_t kind;
  if (!in.Byte(kind)) return std::nullopt;
  if (kind == kText) return std::string(in.rest);
  if (kind != kBoard) return std::nullopt;
  uint32_t x, y, origin, start;
  if (!in.Varint(x) || !in.Varint(y) || !in.Varint(origin) || !in.Varint(start)) return std::nullopt;
  // The sides are tested first: with both at most 4096, x * y is at most 2^24 and cannot wrap.
  if (x == 0 || y == 0 || x > kMaxSide || y > kMaxSide || x * y > kMaxCells) return std::nullopt;
  const int X = static_cast<int>(x), Y = static_cast<int>(y), N = X * Y;
  if (origin >= x * y || start >= x * y) return std::nullopt;

  uint8_t routeKind;
  uint32_t repeats = 0, goal = 0, steps = 0;
  std::string_view stepBytes;
  if (!in.Byte(routeKind)) return std::nullopt;
  if (routeKind == kMazeRoute) {
    // The bound on repeats limits the size of the cell list built below.
    if (!in.Varint(repeats) || !in.Varint(goal) || repeats > x * y || goal >= x * y) return std::nullopt;
  } else if (routeKind == kSteps) {
    if (!in.Varint(steps) || !in.Bytes(steps, stepBytes)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // The walls end the entry.
  if (in.rest.size() != static_cast<size_t>((N + 3) / 4)) return std::nullopt;
  const auto wall = WallsFrom(X, N, in.rest);

  // In the step form repeats is still 0, so the list begins with the start alone.
  std::vector<int> cells(repeats + 1, static_cast<int>(start));
  if (routeKind == kMazeRoute) {
    const std::vector<int> route = MazeRoute(X, N, wall, static_cast<int>(start), static_cast<int>(goal));
    if (route.empty()) return std::nullopt;
    // Skips the route's first cell, which is the start already in the list.
    cells.insert(cells.end(), route.begin() + 1, route.end());
  } else {
    for (const char c : stepBytes) {
      const uint8_t step = static_cast<uint8_t>(c);
      // Neighbour treats any side above 2 as left, so larger bytes must be stopped here.
      if (step > 4) return std::nullopt;
      const int next = step == 0 ? cells.back() : Neighbour(X, N, cells.back(), step - 1);
      if (next < 0) return std::nullopt;
      cells.push_back(next);
    }
  }

  MapText::MazeMap m;
  m.xSize = X;
  m.ySize = Y;
  m.cells.resize(static_cast<size_t>(N));
  for (int id = 0; id < N; ++id) {
    auto& c = m.cells[static_cast<size_t>(id)];
    c.id = id;
    c.wall = wall[static_cast<size_t>(id)];
    const Vec2 at = MapText::LayoutPosition(X, Y, id);
    c.x = at.x;
    c.z = at.y;
  }
  m.hintOrigin = MapText::LayoutPosition(X, Y, static_cast<int>(origin));
  m.hint.reserve(cells.size());
  for (const int id : cells) m.hint.push_back(MapText::LayoutPosition(X, Y, id) - m.hintOrigin);
  return MapText::Write(m) + "\n";
}

std::string Build(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out(kMagic);
  PutVarint(out, static_cast<uint32_t>(files.size()));
  for (const auto& [name, text] : files) {
    const std::string entry = EncodeMap(text);
    PutVarint(out, static_cast<uint32_t>(name.size()));
    out += name;
    PutVarint(out, static_cast<uint32_t>(entry.size()));
    out += entry;
  }
  return out;
}

bool Reader::Open(std::string bytes) {
  // Cleared first, so that every failure below leaves the reader empty.
  bytes_.clear();
  entries_.clear();
  if (bytes.compare(0, kMagic.size(), kMagic) != 0) return false;
  Cursor in{std::string_view(bytes).substr(kMagic.size())};
  uint32_t count;
  // Each map takes at least two length bytes, so a count above the bytes left is false and is
  // refused before it sizes the table.
  if (!in.Varint(count) || count > in.rest.size()) return false;
  std::vector<Entry> entries(count);
  for (Entry& e : entries) {
    uint32_t nameLength, length;
    std::string_view name, body;
    if (!in.Varint(nameLength) || !in.Bytes(nameLength, name) || !in.Varint(length) || !in.Bytes(length, body))
      return false;
    e.name = std::string(name);
    // Kept as an offset, not a view, because moving the string into bytes_ may change where its
    // characters live.
    e.at = static_cast<size_t>(body.data() - bytes.data());
    e.length = body.size();
  }
  if (!in.rest.empty()) return false;
  bytes_ = std::move(bytes);
  entries_ = std::move(entries);
  return true;
}

std::optional<std::string> Reader::TextAt(size_t i) const {
  if (i >= entries_.size()) return std::nullopt;
  return DecodeMap(std::string_view(bytes_).substr(entries_[i].at, entries_[i].length));
}

// Scans in pack order, so the first of two equal names wins, even if its entry does not decode.
std::optional<std::string> Reader::Find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return TextAt(i);
  return std::nullopt;
}

}  // namespace MapPack
