// The fixed camera framing of the boards, by board width. A setting is the text
// "size_x_z": orthographic size (half the visible height in board units), camera x,
// and a z that only the time-mode setting uses.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math.h"

class LevelCamera;

// Size and position numbers of one setting (StageFit's framing fills in the stage z).
struct CameraFit {
  float size = 0, x = 0, z = 0;
};

struct CameraSetting {
  // Board widths that have a setting, in the order of CameraSettingString.
  static constexpr std::array<int, 16> Widths = {7, 8, 10, 12, 14, 16, 18, 20, 21, 22, 23, 24, 25, 26, 27, 30};
  // Stage settings, one per width above. Odd widths put the camera at x = 0.5: their
  // boards sit half a unit to the right.
  static constexpr std::array<const char*, 16> CameraSettingString = {
      "6.5_0.5_1.1", "7.5_0_1.6", "9.5_0_1.5",  "11.5_0_1.6", "13.5_0_2.5", "15.5_0_2.5", "17_0_3",       "19_0_3",
      "20_0.5_3.5",  "21_0_3.2",  "22_0.5_3.5", "23_0_3.8",   "24_0.5_3.5", "24.5_0_4.2", "25.5_0.5_3.6", "28_0_4.5"};
  // The one fixed time-mode setting (applied with no screen-ratio adjustment).
  static constexpr const char* CameraSettingStringTimeMode = "35_0.5_9.5";

  // The setting of a board width; empty for a width without one.
  static std::string CallCameraSetting(int _xSize);
  // The three numbers of a setting; none when it does not parse (e.g. empty).
  static std::optional<CameraFit> Parse(std::string_view setting);

  // Stage framing of a board width on a screen of width:height `aspect`: the setting's
  // size, grown by a fifth when the width is at most half the height, and the view's
  // centre (x, 0.55) in `x` and `z`. None for a width without a setting.
  static std::optional<CameraFit> StageFit(int xSize, float aspect);
  // Puts the camera at the stage framing: size as above, position (x, 4, 0.55). False
  // (camera untouched) for a width without a setting.
  static bool FitStage(LevelCamera& camera, int xSize, Vec2 screenPixels);
  // Time-mode framing: size 35 on every screen, camera at (0.5, 4, 9.5).
  static void FitTimeMode(LevelCamera& camera);
};
