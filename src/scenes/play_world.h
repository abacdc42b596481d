// The world both playing scenes play in: camera, board, piece, goal, trail and swipe
// input, and the game's sound clips.
#pragma once
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"

class LineRendererData;
class LoadMaze;
class PlayerSliding;

namespace SceneKit {

// [SECTION] The playing world ---------------------------------------------------------

class CameraSync;
struct PlayWorld {
  GameObject* camera = nullptr;
  CameraSync* view = nullptr;  // the drawing camera's fit; the scene gives it its HUD
  LoadMaze* board = nullptr;
  LineRendererData* hintLine = nullptr;
  GameObject* player = nullptr;  // child 0 body, child 1 arrows
  PlayerSliding* piece = nullptr;
  GameObject* goal = nullptr;  // child 0 body
  GameObject* trail = nullptr;
};

// Camera, board with its floor template and hint line, piece, goal, trail and swipe
// input, configured for play, the piece following the board (PlayerSliding::FollowBoard).
// The controllers and the UI come on top; the scene connects its controller to the
// board's events and sets the piece's controller object.
PlayWorld BuildPlayWorld();

// The game's clips by the names the controllers index them with.
AudioClipRef Clip(const std::string& name);

}  // namespace SceneKit
