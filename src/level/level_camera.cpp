/*
 * Finds the main camera; a tagged object without a LevelCamera falls through to the general
 * search.
 */
#include "level/level_camera.h"

LevelCamera* LevelCamera::Main() {
  if (GameObject* tagged = FindWithTag("MainCamera"))
    if (auto* cam = tagged->GetComponent<LevelCamera>()) return cam;
  return FindObjectOfType<LevelCamera>();
}
