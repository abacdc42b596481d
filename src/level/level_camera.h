// The camera of a playing scene as the board sees it: it looks straight down on the
// board plane (y towards the camera) with a parallel projection. Its position is the
// position of its object; the board framing sets the size and the position.
// A stand-in for the engine's camera until that exists; swap the type in LoadMaze.
#pragma once
#include "platform/object.h"

class LevelCamera : public Behaviour<LevelCamera> {
 public:
  // Half the height of the visible area, in board units.
  float orthographicSize = 5.0f;

  // The scene's main camera: the one on the object tagged "MainCamera", else the first
  // active one; null when the scene has none.
  static LevelCamera* Main();
};
