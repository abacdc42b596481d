// The map editor's scene, "MapEditor": camera with the generator and the route
// finder, the controller "MazeDraw" with the click handler, the route line
// "HintLine", and the templates (wall piece, floor tile with its four probes, the
// route piece "Player"). The same scene runs in the editor window and headless in the
// content generator.
#pragma once
#include "platform/engine.h"

class MazeDraw;

namespace EditorScene {
inline constexpr const char* kName = "MapEditor";

// Builds the scene into `scene` (a SceneBuilder).
void Build(Scene& scene);
// Registers the scene under kName, and the generator's demo scene "MazeDemo".
void Register(Engine& engine);
}  // namespace EditorScene
