/*
 * Sends one of two fixed vibrations; each call asks On() afresh, so a changed setting counts from
 * the next one.
 */
#include "play/haptics.h"

#include "platform/engine.h"
#include "services/progress.h"

namespace Haptics {

bool On() { return Handheld::canVibrate() && Progress::Get(Progress::Vibration); }

void SlideStop() {
  if (On()) Handheld::Vibrate(kSlideStopMs, kSlideStopStrength);
}

void Clear() {
  if (On()) Handheld::Vibrate(kClearMs, kClearStrength);
}

}  // namespace Haptics
