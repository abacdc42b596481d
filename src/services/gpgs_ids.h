// Identifiers of the game's achievements and leaderboards on the game-services platform,
// as the game-services project issued them (our own local platform and the services
// server know the same ones). What each achievement counts, and its name and words, are
// in services/achievements.h.
#pragma once
#include <array>
#include <string_view>

struct GPGSIds {
  // The five stage-clear achievements, in threshold order: 10, 20, 30, 40, 50 levels.
  static constexpr std::array<std::string_view, 5> stageClearAchievements = {
      "mazegame.achievement.stage_clear_10", "mazegame.achievement.stage_clear_20",
      "mazegame.achievement.stage_clear_30", "mazegame.achievement.stage_clear_40",
      "mazegame.achievement.stage_clear_50"};
  // Dark levels cleared: 10 and 50.
  static constexpr std::string_view achievement_dark_clear_10 = "mazegame.achievement.dark_clear_10";
  static constexpr std::string_view achievement_dark_clear_50 = "mazegame.achievement.dark_clear_50";
  // Time-mode clears: 10 and 31 (as many as the set has mazes).
  static constexpr std::string_view achievement_time_clear_10 = "mazegame.achievement.time_clear_10";
  static constexpr std::string_view achievement_time_clear_31 = "mazegame.achievement.time_clear_31";
  // Levels cleared in the fewest swipes: 10 and 50.
  static constexpr std::string_view achievement_perfect_10 = "mazegame.achievement.perfect_10";
  static constexpr std::string_view achievement_perfect_50 = "mazegame.achievement.perfect_50";
  // Every achievement the game reports, in the order its screen lists them.
  static constexpr std::array<std::string_view, 11> achievements = {
      stageClearAchievements[0], stageClearAchievements[1], stageClearAchievements[2], stageClearAchievements[3],
      stageClearAchievements[4], achievement_dark_clear_10, achievement_dark_clear_50, achievement_time_clear_10,
      achievement_time_clear_31, achievement_perfect_10,    achievement_perfect_50};
  // The time-mode board: clear times in milliseconds of whole seconds, lowest first.
  static constexpr std::string_view leaderboard_time_mode = "mazegame.leaderboard.time_mode";
  // The max-level board: the level last picked or reached, highest first.
  static constexpr std::string_view leaderboard_max_level = "mazegame.leaderboard.max_level";
};
