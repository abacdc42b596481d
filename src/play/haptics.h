// The game's vibrations: a short tick when a slide stops and a longer buzz on a clear,
// on a device that can vibrate (Handheld) and while the player's "Vibration" setting
// (services/progress.h) is on. A slide that ends in the clear gives the clear's buzz
// only.
#pragma once

namespace Haptics {

inline constexpr int kSlideStopMs = 18;
inline constexpr float kSlideStopStrength = 0.35f;
inline constexpr int kClearMs = 90;
inline constexpr float kClearStrength = 0.8f;

// The device can vibrate and the setting is on.
bool On();
// A slide came to rest (not in the clear).
void SlideStop();
// The level or maze is cleared.
void Clear();

}  // namespace Haptics
