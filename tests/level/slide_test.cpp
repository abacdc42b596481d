// The board's slides: the slide rule (level/board.h) traced on a built board, its path
// list and the piece told. Small boards of 7 x 5 cells (ids row * 7 + column):
//
//   28 29 30 31 32 33 34
//   21 22 23 24 25 26 27
//   14 15 16 17 18 19 20
//    7  8  9 10 11 12 13
//    0  1  2  3  4  5  6
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "platform/log.h"
#include "testing/board_fixture.h"

namespace {

constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;

struct Slide {
  std::vector<int> path;  // the cells under the path points
  int stop;               // currentFloor afterwards
  int told;               // how often the piece was told
};

// Builds the board, puts the piece on `from` and slides towards `dir`.
Slide SlideOn(const Grid& g, int from, int dir) {
  BoardWorld w;
  w.Build(g.Text({from}));
  w.board->currentFloor = from;
  w.board->FindPathDir(dir);
  Slide s{{}, w.board->currentFloor, w.piece->slides};
  for (const Vec3& p : w.board->_pathPos) {
    int id = -1;
    for (int i = 0; i < g.X * g.Y; ++i)
      if (w.CellPosition(i) == p) id = i;
    s.path.push_back(id);
  }
  if (w.piece->slides > 0) {
    EXPECT_EQ(w.piece->pathAtCall, w.board->_pathPos) << "the path is complete when the piece is told";
    EXPECT_EQ(w.piece->floorAtCall, s.stop);
  }
  return s;
}

// A perfect maze carved by a seeded depth-first walk.
Grid Carved(int x, int y, unsigned seed) {
  Grid g(x, y);
  std::mt19937 rng(seed);
  std::vector<char> seen(static_cast<size_t>(x * y), 0);
  std::vector<int> stack{0};
  seen[0] = 1;
  while (!stack.empty()) {
    const int c = stack.back();
    std::vector<int> next;
    if (c % x > 0 && !seen[c - 1]) next.push_back(c - 1);
    if (c % x < x - 1 && !seen[c + 1]) next.push_back(c + 1);
    if (c >= x && !seen[c - x]) next.push_back(c - x);
    if (c + x < x * y && !seen[c + x]) next.push_back(c + x);
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    const int n = next[rng() % next.size()];
    g.Open(c, n);
    seen[n] = 1;
    stack.push_back(n);
  }
  return g;
}

// The board slides by the rules: from every cell, every open side, the positions of the
// rules' points in order, the stop cell, and the piece told once with the path complete.
// The slide rule's own cases are in board_test.cpp.
TEST(BoardSlides, TheBoardTracesByTheRules) {
  for (auto [x, y, seed] : {std::tuple{8, 6, 1u}, std::tuple{7, 9, 2u}, std::tuple{21, 12, 3u}}) {
    const Grid g = Carved(x, y, seed);
    BoardWorld w;
    w.Build(g.Text({0, 1}));
    const Rules::Board& rules = w.board->rules();
    ASSERT_EQ(rules.walls, g.walls);
    int told = 0;
    for (int id = 0; id < x * y; ++id)
      for (int d = 0; d < 4; ++d) {
        if (g.walls[static_cast<size_t>(id)][static_cast<size_t>(d)]) continue;
        w.board->currentFloor = id;
        w.board->FindPathDir(d);
        EXPECT_EQ(w.piece->slides, ++told);
        const std::vector<int> points = Rules::Trace(rules, id, d).Points();
        std::vector<Vec3> want;
        for (int p : points) want.push_back(w.CellPosition(p));
        ASSERT_EQ(w.board->_pathPos, want) << id << " " << d;
        EXPECT_EQ(w.board->currentFloor, points.back());
        EXPECT_EQ(w.piece->pathAtCall, want) << "the path is complete when the piece is told";
        EXPECT_EQ(w.piece->floorAtCall, points.back());
      }
  }
}

// The neighbour's own wall (a broken map) blocks the first step: [start, start], and the
// piece is told all the same.
TEST(BoardSlides, ABlockedFirstStepGivesTheStartTwice) {
  const Slide s = SlideOn(Grid(7, 5).Route({0, 7}).SetWall(0, kRight, 0), 0, kRight);
  EXPECT_EQ(s.path, (std::vector<int>{0, 0}));
  EXPECT_EQ(s.stop, 0);
  EXPECT_EQ(s.told, 1);
}

// A corridor ring without a junction would trace forever; the board's slide stops where
// it meets itself and the fault is logged.
TEST(BoardSlides, ACorridorRingWithoutAJunctionEndsTheSlide) {
  LogCapture log;
  Grid ring(7, 5);
  ring.Route({0, 1, 8, 7, 0});
  const Slide s = SlideOn(ring, 0, kRight);
  EXPECT_EQ(s.path, (std::vector<int>{0, 1, 8, 7, 0}));
  EXPECT_EQ(s.stop, 0);
  EXPECT_EQ(s.told, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("corridor ring", LogLevel::Error));
}

TEST(BoardSlides, OnlySideIndicesTrace) {
  BoardWorld w;
  w.Build(Grid(7, 5).Route({0, 1, 2}).Text({0}));
  for (int dir : {-1, 4, 99}) {
    w.board->FindPathDir(dir);
    EXPECT_EQ(w.board->_pathPos.size(), 1u) << dir;
    EXPECT_EQ(w.board->currentFloor, 0);
  }
  EXPECT_EQ(w.piece->slides, 0);
}

TEST(BoardSlides, SlidesFollowOneAnotherOnTheSamePathList) {
  BoardWorld w;
  w.Build(Grid(7, 5).Route({0, 1, 2, 9, 16}).Open(16, 17).Open(16, 23).Text({0, 16}));
  EXPECT_EQ(w.board->currentFloorPopup.get(), w.board->_floors[0].get());
  const std::vector<Vec3>* list = &w.board->_pathPos;
  w.board->FindPathDir(kRight);
  EXPECT_EQ(w.board->currentFloor, 16);
  EXPECT_EQ(w.board->_pathPos, (std::vector<Vec3>{w.CellPosition(0), w.CellPosition(2), w.CellPosition(16)}));
  // The trace moves currentFloor only; the piece asks for the cell when it comes to rest.
  EXPECT_EQ(w.board->currentFloorPopup.get(), w.board->_floors[0].get());
  EXPECT_EQ(w.board->FindCurrentFloorObj(), w.board->_floors[16].get());
  EXPECT_EQ(w.board->currentFloorPopup.get(), w.board->_floors[16].get());

  w.board->FindPathDir(kDown);
  EXPECT_EQ(&w.board->_pathPos, list);
  EXPECT_EQ(w.board->_pathPos, (std::vector<Vec3>{w.CellPosition(16), w.CellPosition(2), w.CellPosition(0)}));
  EXPECT_EQ(w.piece->slides, 2);
}

}  // namespace
