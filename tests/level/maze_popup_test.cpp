#include "level/maze_popup.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/log.h"

namespace {

MazePopup Cell(std::array<int, 4> walls) {
  MazePopup c;
  c._wall = walls;
  c._wallSum = walls[0] + walls[1] + walls[2] + walls[3];
  return c;
}

// The questions of the slide rule, for every kind of cell. CanEnter is listed for the
// slide directions 0..3; WhereCorner for the entry sides 0..3.
TEST(FloorCell, AnswersBySideIndex) {
  struct Case {
    const char* kind;
    std::array<int, 4> walls;  // u, r, d, l
    std::array<bool, 4> canEnter;
    bool corner;
    std::array<int, 4> whereCorner;
  };
  const Case cases[] = {
      {"closed", {1, 1, 1, 1}, {false, false, false, false}, false, {99, 99, 99, 99}},
      {"open", {0, 0, 0, 0}, {true, true, true, true}, false, {3, 3, 3, 2}},
      {"junction walled left", {0, 0, 0, 1}, {true, false, true, true}, false, {2, 2, 1, 2}},
      {"corridor across", {1, 0, 1, 0}, {false, true, false, true}, false, {3, 3, 3, 1}},
      {"corridor along", {0, 1, 0, 1}, {true, false, true, false}, false, {2, 2, 0, 2}},
      {"corner up-left walls", {1, 0, 0, 1}, {true, false, false, true}, true, {2, 2, 1, 2}},
      {"corner down-right walls", {0, 1, 1, 0}, {false, true, true, false}, true, {3, 3, 3, 0}},
      {"corner up-right walls", {1, 1, 0, 0}, {true, true, false, false}, true, {3, 3, 3, 2}},
      {"corner down-left walls", {0, 0, 1, 1}, {false, false, true, true}, true, {1, 0, 1, 1}},
      {"dead end open down", {1, 1, 0, 1}, {true, false, false, false}, false, {2, 2, 99, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const MazePopup cell = Cell(c.walls);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(cell.CanEnter(d), c.canEnter[d]) << "direction " << d;
    EXPECT_FALSE(cell.CanEnter(4));
    EXPECT_FALSE(cell.CanEnter(-1));
    EXPECT_EQ(cell.CanCorner(), c.corner);
    for (int from = 0; from < 4; ++from) EXPECT_EQ(cell.WhereCorner(from), c.whereCorner[from]) << "from " << from;
  }
}

struct FloorStartTest : BoardScene {};

TEST_F(FloorStartTest, DecodesItsRecordIntoNameWallsAndPlace) {
  GameObject* obj = Instantiate(*floorTemplate);
  obj->SetActive(true);
  auto* cell = obj->GetComponent<MazePopup>();
  cell->_data = "07_1_0_1_0_-1.5_2.5";
  ASSERT_TRUE(cell->FloorStart());
  EXPECT_EQ(obj->name, "Floor_07");  // the id as written
  EXPECT_EQ(cell->_id, 7);
  EXPECT_EQ(cell->_wall, (std::array<int, 4>{1, 0, 1, 0}));
  EXPECT_EQ(cell->_wallSum, 2);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(cell->_wallObj[s]->activeSelf(), s % 2 == 0) << s;
  EXPECT_EQ(obj->transform().position(), (Vec3{-1.5f, 0, 2.5f}));
  // The template itself is untouched.
  for (int s = 0; s < 4; ++s) EXPECT_FALSE(floor->_wallObj[s]->activeSelf());
}

TEST_F(FloorStartTest, ABrokenRecordChangesNothing) {
  GameObject* obj = Instantiate(*floorTemplate);
  auto* cell = obj->GetComponent<MazePopup>();
  cell->_data = "3_1_1_1_1_zero_0";
  LogCapture log;
  EXPECT_FALSE(cell->FloorStart());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(obj->name, "FloorTemplate");
  EXPECT_EQ(cell->_wallSum, 0);
}

}  // namespace
