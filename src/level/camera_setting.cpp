/*
 * Turns a board width into a camera framing: a search of the width table picks a setting text, the
 * text is split into three floats, and the result is written to the camera. The stage framing is
 * worked out apart from the camera, so a width without a setting ends before the camera is
 * touched.
 */
#include "level/camera_setting.h"

#include "level/level_camera.h"
#include "level/map_text.h"

std::string CameraSetting::CallCameraSetting(int _xSize) {
  for (size_t i = 0; i < Widths.size(); ++i)
    if (Widths[i] == _xSize) return CameraSettingString[i];
  return {};
}

std::optional<CameraFit> CameraSetting::Parse(std::string_view setting) {
  const auto parts = MapText::Split(setting, "_");
  CameraFit fit;
  if (parts.size() < 3 || !MapText::ParseFloat(parts[0], fit.size) || !MapText::ParseFloat(parts[1], fit.x) ||
      !MapText::ParseFloat(parts[2], fit.z))
    return std::nullopt;
  return fit;
}

std::optional<CameraFit> CameraSetting::StageFit(int xSize, float aspect) {
  auto fit = Parse(CallCameraSetting(xSize));
  if (!fit) return std::nullopt;
  // Width 7 has size 6.5, so a screen of aspect 0.5 or narrower gets 6.5 + 1.3 = 7.8.
  if (aspect <= 0.5f) fit->size = fit->size + fit->size * 0.2f;
  fit->z = 0.55f;
  return fit;
}

bool CameraSetting::FitStage(LevelCamera& camera, int xSize, Vec2 screenPixels) {
  const auto fit = StageFit(xSize, screenPixels.x / screenPixels.y);
  if (!fit) return false;
  camera.orthographicSize = fit->size;
  camera.transform().SetPosition({fit->x, 4.0f, fit->z});
  return true;
}

void CameraSetting::FitTimeMode(LevelCamera& camera) {
  // Dereferenced unchecked: the constant must keep three parts that parse as numbers.
  const CameraFit fit = *Parse(CameraSettingStringTimeMode);
  camera.orthographicSize = fit.size;
  camera.transform().SetPosition({fit.x, 4.0f, fit.z});
}
