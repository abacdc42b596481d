// Physics queries of the engine layer: box colliders, trigger contacts and ray casts.
//
// [SECTION] Bounds and Ray: axis-aligned boxes in world space, rays
// [SECTION] ContactListener: what a component implements to hear trigger contacts
// [SECTION] BoxCollider: a box on an object, solid or trigger
// [SECTION] Physics: the contact step and the ray cast
// [SECTION] PhysicsStepper: runs the contact step once per physics step of a scene
//
// There is no dynamics: nothing falls, pushes or bounces. Colliders only report
// overlaps. A trigger collider reports every solid collider it overlaps (a trigger
// never reports another trigger, a solid never reports another solid): Enter in the
// first step of an overlap, Stay in every step of it (the first one included), Exit
// in the first step without it. Events go to the listening components of both
// objects. A collider that is disabled or destroyed leaves its contacts silently.
//
// Turns: a collider's box follows its object's turn about the view axis; its world
// bounds are the axis-aligned box around the turned box (exact for quarter turns).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/not_copied.h"
#include "platform/object.h"

class BoxCollider;

// [SECTION] Bounds and Ray ------------------------------------------------------------

struct Bounds {
  Vec3 min, max;
  // Overlap with a positive volume: boxes that only touch on a face do not overlap.
  bool Intersects(const Bounds& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
           o.min.z < max.z;
  }
  bool operator==(const Bounds&) const = default;
  Vec3 center() const { return (min + max) * 0.5f; }
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // need not be unit length; distances are in units of its length
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vec3 point;
  float distance = 0;
  Transform* transform() const;
  GameObject* gameObject() const;
};

// [SECTION] ContactListener ---------------------------------------------------------

// A component that also derives from this hears the trigger contacts of every
// collider on its object.
//   class FloorWallTool : public Behaviour<FloorWallTool>, public ContactListener { ... };
class ContactListener {
 public:
  enum : int { kEnter = 1, kStay = 2, kExit = 4, kAll = 7 };
  virtual ~ContactListener() = default;
  // The events this listener wants (a probe that only waits for the first touch
  // need not hear every step of it).
  virtual int contactEvents() const { return kAll; }
  virtual void OnTriggerEnter(BoxCollider& other) {}
  virtual void OnTriggerStay(BoxCollider& other) {}
  virtual void OnTriggerExit(BoxCollider& other) {}
};

// [SECTION] BoxCollider --------------------------------------------------------------

class BoxCollider : public Behaviour<BoxCollider> {
 public:
  ~BoxCollider() override;

  Vec3 center;         // in the object's local space
  Vec3 size{1, 1, 1};  // in the object's local space (scaled with the object)
  bool isTrigger = false;

  // The world box of this collider as it stands now.
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct PhysicsWorld;
  // Listening components of this collider's object, rescanned when its component
  // list changes.
  struct Listeners {
    std::vector<Ref<Component>> refs;
    std::vector<ContactListener*> listeners;
    size_t count = 0;
    const Component* last = nullptr;
    int events = 0;            // union of what the listeners want
    uint64_t checkedStep = 0;  // the step in which the list was last checked
  };
  // Its part in the physics world. A copy of the collider starts outside the world.
  struct InWorld {
    int slot = -1;                       // place in the world's collider list; -1 when not registered
    std::vector<BoxCollider*> touchers;  // triggers touching this solid after the last step
    Listeners listeners;
  };
  NotCopied<InWorld> world_;
};

// [SECTION] Physics -------------------------------------------------------------------

namespace Physics {
// One contact step: works out which trigger touches which solid collider and sends
// the Enter, Stay and Exit events. Run by PhysicsStepper once per physics step.
void Simulate();
// The nearest solid collider the ray meets within `maxDistance` (triggers are not hit).
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);
// The ray of a camera that looks straight down (-y) with an orthographic view of
// half-height `orthoSize` centred on its position: the ray through the screen point
// `pointer` (pixels, origin bottom-left) of a screen of `screen` pixels. Screen right
// is +x, screen up is +z.
Ray TopDownScreenPointToRay(Vec3 cameraPosition, float orthoSize, Vec2 screen, Vec2 pointer);
// Colliders taking part now (enabled, on active objects).
int colliderCount();
// Number of trigger-solid pairs touching after the last step.
int contactCount();
}  // namespace Physics

// [SECTION] PhysicsStepper ------------------------------------------------------------

// One per scene that uses trigger contacts: runs Physics::Simulate in every physics
// step. Make it the first object of the scene so the contacts of a step are known
// before the other components' physics steps.
class PhysicsStepper : public Behaviour<PhysicsStepper> {
 public:
  void FixedUpdate() override { Physics::Simulate(); }
};
