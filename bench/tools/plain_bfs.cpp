// The floor `maze-tools validate` is measured against, as a whole process: for every
// map file (*.txt) of a folder, in name order, read it, cut it into its sections with a
// minimal parser of its own (no checks beyond what the search needs), find start and
// goal, and run a plain breadth-first search for the fewest swipes with its own slide
// loop. Prints one line per map and a count. Nothing of the game is linked.
//   plain_bfs DIR
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A map's text is cut at three section marks into size, cells, hint points and origin, and the
// cells become a table of walls indexed by id. The search then treats each cell where a slide can
// end as a node and each swipe as an edge of cost one. The sections are views into the caller's
// string, so that string must stay unchanged during a search; main refills it only between maps.
constexpr std::string_view kSection = "\xEF\xBC\x84";  // the section separator
constexpr std::string_view kRecord = "\xEF\xBC\x85";   // the record terminator

struct Cell {
  int id = 0;
  std::array<int, 4> wall{};
  float x = 0, z = 0;
};

// from_chars doesn't skip leading blanks, so this does. When no number is found, v keeps its old
// value and the returned pointer stays where parsing began.
const char* Number(const char* at, const char* end, float& v) {
  while (at < end && (*at == ' ' || *at == '\n' || *at == '\r')) ++at;
  return std::from_chars(at, end, v).ptr;
}
const char* Number(const char* at, const char* end, int& v) { return std::from_chars(at, end, v).ptr; }

// Fewest swipes from start to goal, -1 when none.
int FewestSwipes(std::string_view text) {
  std::array<std::string_view, 4> sec;
  size_t from = 0;
  for (int k = 0; k < 3; ++k) {
    const size_t at = text.find(kSection, from);
    if (at == std::string_view::npos) return -1;
    sec[static_cast<size_t>(k)] = text.substr(from, at - from);
    from = at + kSection.size();
  }
  sec[3] = text.substr(from);
  int X = 0, Y = 0;
  const char* p = Number(sec[0].data(), sec[0].data() + sec[0].size(), X);
  Number(p + 1, sec[0].data() + sec[0].size(), Y);
  const int n = X * Y;
  if (n <= 0) return -1;
  std::vector<Cell> cells;
  cells.reserve(static_cast<size_t>(n));
  // A cell that no record describes keeps four zeros here, which means open on all sides.
  std::vector<std::array<int, 4>> walls(static_cast<size_t>(n));
  for (size_t at = 0; at < sec[1].size();) {
    const size_t e = sec[1].find(kRecord, at);
    if (e == std::string_view::npos) break;
    const char* q = sec[1].data() + at;
    const char* end = sec[1].data() + e;
    Cell c;
    q = Number(q, end, c.id) + 1;
    // Each wall is one digit followed by a one-byte separator, hence steps of two. In
    // "5,1,0,0,1,2.5,-3" q starts on the first 1 after the id, reads 1 0 0 1, and ends on 2.5.
    for (int s = 0; s < 4; ++s, q += 2) c.wall[static_cast<size_t>(s)] = *q == '1';
    q = Number(q, end, c.x) + 1;
    Number(q, end, c.z);
    // An id outside the board writes no walls; for a repeated id the last record counts.
    if (c.id >= 0 && c.id < n) walls[static_cast<size_t>(c.id)] = c.wall;
    cells.push_back(c);
    at = e + kRecord.size();
  }
  std::vector<std::pair<float, float>> hint;
  for (size_t at = 0; at < sec[2].size();) {
    const size_t e = sec[2].find(kRecord, at);
    if (e == std::string_view::npos) break;
    float x = 0, z = 0;
    const char* q = Number(sec[2].data() + at, sec[2].data() + e, x) + 1;
    Number(q, sec[2].data() + e, z);
    hint.emplace_back(x, z);
    at = e + kRecord.size();
  }
  float ox = 0, oz = 0;
  const char* q = Number(sec[3].data(), sec[3].data() + sec[3].size(), ox) + 1;
  Number(q, sec[3].data() + sec[3].size(), oz);
  if (hint.empty()) return -1;
  // Hint points are relative to the origin: with origin (-1.5, 0), the point (2, 1) means the cell
  // at (0.5, 1). The comparison is exact, so the sums must equal the stored coordinates.
  auto cellAt = [&](std::pair<float, float> h) {
    int found = -1;
    for (const Cell& c : cells)
      if (c.x == ox + h.first && c.z == oz + h.second) found = c.id;
    return found;
  };
  const int start = cellAt(hint.front()), goal = cellAt(hint.back());
  if (start < 0 || goal < 0) return -1;
  if (start == goal) return 0;
  // Index offsets in the order of the wall sides, so the side opposite d is (d + 2) % 4. With X =
  // 10, cell 12 leads to 22, 13, 2 and 11.
  const int step[4] = {X, 1, -X, -1};
  std::vector<int> dist(static_cast<size_t>(n), -1);
  std::vector<int> queue{start};
  dist[static_cast<size_t>(start)] = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int from = queue[head];
    for (int side = 0; side < 4; ++side) {
      if (walls[static_cast<size_t>(from)][static_cast<size_t>(side)] != 0) continue;
      int c = from, d = side, guard = 0;
      // More than n moves over n cells must have revisited one, so the slide is going round a ring
      // and would never stop.
      for (; guard <= n; ++guard) {
        const int next = c + step[d];
        // The range test covers only the ends of the table. At the end of a row, and in a dead
        // end, the neighbour's facing wall is what stops the slide.
        if (next < 0 || next >= n || walls[static_cast<size_t>(next)][static_cast<size_t>((d + 2) % 4)] != 0) break;
        c = next;
        // Passing over the goal is enough. The queue holds cells in order of distance, so the
        // first slide to reach it uses the fewest swipes.
        if (c == goal) return dist[static_cast<size_t>(from)] + 1;
        const auto& w = walls[static_cast<size_t>(c)];
        const int sum = w[0] + w[1] + w[2] + w[3];
        // Three or more open sides make a junction, where the next swipe is a new choice.
        if (sum <= 1) break;
        // Two walls on adjacent sides make a corner, and the slide turns by itself. Entering with
        // d = 0 and walls 1 1 0 0, back is 2, so d becomes 3.
        if (sum == 2 && w[0] != w[2]) {
          const int back = (d + 2) % 4;
          for (int s = 0; s < 4; ++s)
            if (s != back && w[static_cast<size_t>(s)] == 0) d = s;
        }
      }
      // Also drops a swipe that was blocked at once, since c is then still from, which has a
      // distance.
      if (guard > n || dist[static_cast<size_t>(c)] >= 0) continue;
      dist[static_cast<size_t>(c)] = dist[static_cast<size_t>(from)] + 1;
      queue.push_back(c);
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plain_bfs DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(argv[1]))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  // Directory iteration has no specified order; sorting makes the output repeatable.
  std::sort(files.begin(), files.end());
  int solved = 0;
  std::string text;
  for (const fs::path& f : files) {
    FILE* in = std::fopen(f.c_str(), "rb");
    if (in == nullptr) continue;
    text.clear();
    char buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, got);
    std::fclose(in);
    const int swipes = FewestSwipes(text);
    solved += swipes >= 0;
    std::printf("%s: %d\n", f.filename().c_str(), swipes);
  }
  std::printf("plain_bfs: %zu maps, %d solved\n", files.size(), solved);
  return 0;
}
