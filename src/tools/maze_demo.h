// The generator's small driver: three sliders (width, height, camera height) and two
// buttons in a demo scene, "MazeDemo".
#pragma once
#include "platform/engine.h"
#include "platform/object.h"

class Slider;

// Sits on the camera object together with the MazeManager.
class Demo : public Behaviour<Demo> {
 public:
  Ref<Slider> xSize;  // columns
  Ref<Slider> ySize;  // rows
  Ref<Slider> cam;    // height of this object (the camera)

  void Update() override;
  // The manager's size from the sliders (truncated towards zero), then Generate.
  void Create();
  // Reloads the active scene.
  void Reset();
};

namespace MazeDemoScene {
inline constexpr const char* kName = "MazeDemo";
void Build(Scene& scene);
}  // namespace MazeDemoScene
