// Fixed configuration of the game: advertising identifiers, store links, the names.
// The identifiers are our own house values in the shape the advertising side expects
// (38 characters each); they name no account anywhere.
#pragma once
#include <string>
#include <string_view>

struct MazeConstant {
  static constexpr std::string_view appName = "SlideMaze";
  // The name players read wherever the game names itself: the window and page titles,
  // the home and splash titles (in capitals), the rate prompt, the desktop entry. The
  // build reads it from this line too (CMakeLists.txt, MAZE_DISPLAY_NAME), so keep it a
  // plain string on one line.
  static constexpr std::string_view displayName = "Slide Maze";
  // The name as the big titles set it, in capitals.
  static std::string DisplayNameInCapitals() {
    std::string s(displayName);
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  }
  // The game's store page (the home scene's rate button, the rate prompt).
  static constexpr std::string_view appUrlAndroid = "https://store.example.com/apps/slidemaze";
  static constexpr std::string_view publisherUrlAndroid = "https://store.example.com/publishers/slidemaze-studio";

  // Advertising app id (no operation passes it) and one ad unit id per format.
  static constexpr std::string_view admobAppIdAndroid = "house-app~mazegame-0000000000000000001";
  static constexpr std::string_view mazeBannerIdAndroid = "house-unit/mazegame-banner-00000000001";
  static constexpr std::string_view mazeInterstitialIdAndroid = "house-unit/mazegame-interstitial-00002";
  static constexpr std::string_view mazeViewIdAndroid = "house-unit/mazegame-rewarded-000000003";
};

static_assert(MazeConstant::admobAppIdAndroid.size() == 38);
static_assert(MazeConstant::mazeBannerIdAndroid.size() == 38);
static_assert(MazeConstant::mazeInterstitialIdAndroid.size() == 38);
static_assert(MazeConstant::mazeViewIdAndroid.size() == 38);
