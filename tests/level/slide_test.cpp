// The slide rule on small boards of 7 x 5 cells (ids row * 7 + column):
//
//   28 29 30 31 32 33 34
//   21 22 23 24 25 26 27
//   14 15 16 17 18 19 20
//    7  8  9 10 11 12 13
//    0  1  2  3  4  5  6
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/log.h"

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

TEST(SlideRule, FollowsCorridorsAndCornersToTheFirstStop) {
  struct Case {
    const char* what;
    Grid grid;
    int from, dir;
    std::vector<int> path;
  };
  const std::vector<Case> cases = {
      {"straight up to a junction", Grid(7, 5).Route({0, 7, 14, 21}).Open(14, 15), 0, kUp, {0, 14}},
      {"round an L corner into a dead end", Grid(7, 5).Route({0, 7, 8, 9, 10}), 0, kUp, {0, 7, 10}},
      {"winding corridor, a point per corner", Grid(7, 5).Route({0, 7, 8, 15, 16, 23, 24, 25}).Open(24, 31), 0,
       kUp, {0, 7, 8, 15, 16, 23, 24}},
      {"winding corridor into a dead end", Grid(7, 5).Route({3, 10, 9, 16, 15, 14, 21, 28, 29}), 3, kUp,
       {3, 10, 9, 16, 14, 28, 29}},
      {"leaves a junction it starts on", Grid(7, 5).Route({0, 7, 14, 21}).Route({14, 15, 16}), 14, kRight,
       {14, 16}},
      {"passes the goal in a straight run", Grid(7, 5).Route({0, 1, 2, 3, 4, 5, 6}), 0, kRight, {0, 6}},
      {"row end does not wrap to the next row", Grid(7, 5).Route({14, 15, 16, 17, 18, 19, 20}).Route({21, 22}), 14,
       kRight, {14, 20}},
      {"top row ends at the last column", Grid(7, 5).Route({28, 29, 30, 31, 32, 33, 34}), 28, kRight, {28, 34}},
      {"left along the bottom row", Grid(7, 5).Route({0, 1, 2, 3}).Route({3, 10}), 2, kLeft, {2, 0}},
      {"down a column to the bottom row", Grid(7, 5).Route({33, 26, 19, 12, 5}), 33, kDown, {33, 5}},
      {"ring with a junction stops at the junction", Grid(7, 5).Route({7, 0, 1, 8, 7}).Open(7, 14), 7, kDown,
       {7, 0, 1, 8, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    const Slide s = SlideOn(c.grid, c.from, c.dir);
    EXPECT_EQ(s.path, c.path);
    EXPECT_EQ(s.stop, c.path.back());
    EXPECT_EQ(s.told, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
}

TEST(SlideRule, ABlockedFirstStepGivesTheStartTwice) {
  struct Case {
    const char* what;
    Grid grid;
    int from, dir;
  };
  const std::vector<Case> cases = {
      // Cell 0 says it is open to the right; cell 1 keeps its wall facing it.
      {"neighbour's own wall", Grid(7, 5).Route({0, 7}).SetWall(0, kRight, 0), 0, kRight},
      // The bottom row's down side open on a broken map: the step leaves the ids.
      {"below the first row", Grid(7, 5).Route({3, 4}).SetWall(3, kDown, 0), 3, kDown},
      {"above the last row", Grid(7, 5).Route({33, 34}).SetWall(34, kUp, 0), 34, kUp},
      {"a closed cell ahead", Grid(7, 5).Route({0, 1}).SetWall(1, kRight, 0), 1, kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Slide s = SlideOn(c.grid, c.from, c.dir);
    EXPECT_EQ(s.path, (std::vector<int>{c.from, c.from}));
    EXPECT_EQ(s.stop, c.from);
    EXPECT_EQ(s.told, 1);
  }
}

// A corridor ring without a junction would trace forever; the slide stops where it
// meets itself and the fault is logged.
TEST(SlideRule, ACorridorRingWithoutAJunctionEndsTheSlide) {
  LogCapture log;
  Grid ring(7, 5);
  ring.Route({0, 1, 8, 7, 0});
  const Slide s = SlideOn(ring, 0, kRight);
  EXPECT_EQ(s.path, (std::vector<int>{0, 1, 8, 7, 0}));
  EXPECT_EQ(s.stop, 0);
  EXPECT_EQ(s.told, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("corridor ring", LogLevel::Error));

  // A long ring entered from a corridor cell on it, round the whole board's edge.
  Grid edge(7, 5);
  edge.Route({0, 1, 2, 3, 4, 5, 6, 13, 20, 27, 34, 33, 32, 31, 30, 29, 28, 21, 14, 7, 0});
  const Slide e = SlideOn(edge, 3, kRight);
  EXPECT_EQ(e.path, (std::vector<int>{3, 6, 34, 28, 0, 3}));
}

TEST(SlideRule, OnlySideIndicesTrace) {
  BoardWorld w;
  w.Build(Grid(7, 5).Route({0, 1, 2}).Text({0}));
  for (int dir : {-1, 4, 99}) {
    w.board->FindPathDir(dir);
    EXPECT_EQ(w.board->_pathPos.size(), 1u) << dir;
    EXPECT_EQ(w.board->currentFloor, 0);
  }
  EXPECT_EQ(w.piece->slides, 0);
}

TEST(SlideRule, SlidesFollowOneAnotherOnTheSamePathList) {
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
