/*
 * Checks one maze cell: first its wall questions, on bare cells with hand-set walls, then how
 * FloorStart turns the text in _data into cell state, on copies of the fixture's template. _data
 * must be set before that call.
 */
#include "level/maze_popup.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "testing/board_fixture.h"

namespace {

// The cell's slide questions are the rules' (board_test.cpp); here, one cell of each
// kind answers through them.
TEST(FloorCell, AsksTheRulesBySideIndex) {
  MazePopup corner;
  corner._wall = {1, 0, 0, 1};
  EXPECT_TRUE(corner.CanCorner());
  // The wall opposite the direction decides: 0 meets side 2, which is open, while 1 meets side 3,
  // which is walled.
  EXPECT_TRUE(corner.CanEnter(0));
  EXPECT_FALSE(corner.CanEnter(1));
  EXPECT_EQ(corner.WhereCorner(2), 1);
  MazePopup deadEnd;
  deadEnd._wall = {1, 1, 0, 1};
  EXPECT_FALSE(deadEnd.CanCorner());
  // Side 2 is the only opening, so there is no other side to turn to and 99 stands for none.
  EXPECT_EQ(deadEnd.WhereCorner(2), 99);
}

struct FloorStartTest : BoardScene {};

TEST_F(FloorStartTest, DecodesItsRecordIntoNameWallsAndPlace) {
  GameObject* obj = Instantiate(*floorTemplate);
  obj->SetActive(true);
  auto* cell = obj->GetComponent<MazePopup>();
  // Fields are the id, four wall flags by side index, then x and z.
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
  // Only the sixth field is bad, so the valid id and walls before it must not be applied either.
  cell->_data = "3_1_1_1_1_zero_0";
  LogCapture log;
  EXPECT_FALSE(cell->FloorStart());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(obj->name, "FloorTemplate");
  EXPECT_EQ(cell->_wallSum, 0);
}

}  // namespace
