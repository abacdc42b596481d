// The player-name rule on its own, with ICU's Unicode steps: the one table of names.
#include "sdk/player_name.h"

#include <gtest/gtest.h>

#include "testing/player_names.h"

namespace {

TEST(PlayerName, TheTableOfNamesWithIcu) {
  for (const PlayerNameCase& c : PlayerNameCases()) {
    SCOPED_TRACE(c.typed);
    std::string why;
    const std::optional<PlayerName> name = ParsePlayerName(c.typed, &why);
    if (c.shown == nullptr) {
      EXPECT_FALSE(name.has_value());
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_TRUE(name.has_value()) << why;
    EXPECT_EQ(name->display, c.shown);
    if (c.key != nullptr) EXPECT_EQ(name->key, c.key);
    // A name's display and key are names of the same player.
    EXPECT_EQ(ParsePlayerName(name->display)->key, name->key);
    EXPECT_EQ(ParsePlayerName(name->key)->key, name->key);
  }
}

}  // namespace
