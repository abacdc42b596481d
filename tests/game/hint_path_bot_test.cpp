#include "game/hint_path_bot.h"

#include <gtest/gtest.h>

namespace {

TEST(HintPath, SwipesTheSideOfTheLegItStandsOn) {
  // A path listing only its turns: right 3, up 2, left 1, down 1.
  const std::vector<Vec2> turns{{0.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 2.5f}, {2.5f, 2.5f}, {2.5f, 1.5f}};
  const struct {
    Vec2 at;
    int side;
  } cases[] = {
      {{0.5f, 0.5f}, 1},  // the start
      {{1.5f, 0.5f}, 1},  // part-way along the first leg (a junction stopped the slide)
      {{3.5f, 0.5f}, 0},  // on a turn: the leg that starts there
      {{3.5f, 1.5f}, 0},  {{3.5f, 2.5f}, 3}, {{2.5f, 2.5f}, 2}, {{2.5f, 1.5f}, -1},  // the goal
      {{9.5f, 9.5f}, -1},                                                            // off the path
  };
  for (const auto& c : cases) {
    HintPath p(turns);
    EXPECT_EQ(p.NextSide(c.at), c.side) << c.at.x << "," << c.at.y;
  }
}

TEST(HintPath, FollowsAPathThatListsEveryCellAndCrossesItself) {
  // Up through (1.5, 1.5), round, and right back through it: once past a leg, the bot
  // does not go back to it.
  const std::vector<Vec2> cells{{1.5f, 0.5f}, {1.5f, 1.5f}, {1.5f, 2.5f}, {0.5f, 2.5f},
                                {0.5f, 1.5f}, {1.5f, 1.5f}, {2.5f, 1.5f}};
  HintPath p(cells);
  EXPECT_EQ(p.NextSide({1.5f, 0.5f}), 0);
  EXPECT_EQ(p.NextSide({1.5f, 2.5f}), 3);
  EXPECT_EQ(p.NextSide({0.5f, 2.5f}), 2);
  EXPECT_EQ(p.NextSide({0.5f, 1.5f}), 1);
  EXPECT_EQ(p.NextSide({1.5f, 1.5f}), 1);  // the crossing, now on the later leg
  EXPECT_EQ(p.NextSide({2.5f, 1.5f}), -1);
}

TEST(HintPath, RefusesLegsNoSwipeTravels) {
  HintPath diagonal({{0.5f, 0.5f}, {2.5f, 2.5f}});
  EXPECT_EQ(diagonal.NextSide({0.5f, 0.5f}), -1);
  HintPath repeated({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 3.5f}});  // a point listed twice
  EXPECT_EQ(repeated.NextSide({0.5f, 0.5f}), 0);
  HintPath empty;
  EXPECT_EQ(empty.NextSide({0, 0}), -1);
}

}  // namespace
