#include "scenes/demo_scene.h"

#include "platform/log.h"

namespace {
class DemoSpinner : public Behaviour<DemoSpinner> {
 public:
  void Start() override { Debug::Log("demo scene running"); }
  void Update() override { transform().localAngle += 90.0f * Time::deltaTime(); }
};
}  // namespace

void BuildDemoScene(Scene&) { NewObject("Spinner")->AddComponent<DemoSpinner>(); }
