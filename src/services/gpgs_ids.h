// Identifiers of the game's achievements and leaderboards on the game-services platform,
// as the game-services project issued them (our own local platform knows the same ones).
#pragma once
#include <array>
#include <string_view>

struct GPGSIds {
  // The five stage-clear achievements, in threshold order: 10, 20, 30, 40, 50 levels.
  static constexpr std::array<std::string_view, 5> stageClearAchievements = {
      "mazegame.achievement.stage_clear_10", "mazegame.achievement.stage_clear_20",
      "mazegame.achievement.stage_clear_30", "mazegame.achievement.stage_clear_40",
      "mazegame.achievement.stage_clear_50"};
  // The time-mode board: clear times in milliseconds of whole seconds, lowest first.
  static constexpr std::string_view leaderboard_time_mode = "mazegame.leaderboard.time_mode";
  // The max-level board: the level last picked or reached, highest first.
  static constexpr std::string_view leaderboard_max_level = "mazegame.leaderboard.max_level";
};
