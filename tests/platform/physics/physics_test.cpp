/*
 * Builds small scenes of box colliders and checks their contacts, bounds, raycasts and screen
 * rays. Colliders report to Ear, which writes into the fixture's event list through a static
 * pointer. PhysicsStep empties that list and simulates once, so an expectation after it sees that
 * step's events alone, while the contacts themselves last from step to step inside Physics. Tests
 * that call the engine run whole frames instead, and those do not empty the list.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

namespace {

// Writes every contact event it hears as "<own name>:<Event>:<other name>".
class Ear : public Behaviour<Ear>, public ContactListener {
 public:
  // Shared by all Ears, since objects are made without a way to pass them a list; null means
  // nobody is listening.
  static inline std::vector<std::string>* log = nullptr;
  bool destroyOtherOnEnter = false;
  void OnTriggerEnter(BoxCollider& o) override {
    // Written down first, because the name is read from the object that the next line may destroy.
    Write("Enter", o);
    if (destroyOtherOnEnter && o.gameObject()->name == "victim") DestroyImmediate(o.gameObject());
  }
  void OnTriggerStay(BoxCollider& o) override { Write("Stay", o); }
  void OnTriggerExit(BoxCollider& o) override { Write("Exit", o); }
  void Write(const char* ev, BoxCollider& o) {
    if (log) log->push_back(gameObject()->name + ":" + ev + ":" + o.gameObject()->name);
  }
};

struct PhysicsQueries : ::testing::Test {
  PhysicsQueries() : engine(std::make_unique<HeadlessBackend>()) {
    Ear::log = &events;
    NewObject("physics")->AddComponent<PhysicsStepper>();
  }
  // Cleared before the members go: `events` is destroyed ahead of `engine`, and an Ear called
  // while the engine shuts down must not write to a dead list.
  ~PhysicsQueries() override { Ear::log = nullptr; }

  // `size` is the full edge length, so 1 reaches half a unit to each side of `at`. A box that is
  // not a trigger is a solid.
  BoxCollider* Box(const std::string& name, Vec3 at, Vec3 size, bool trigger, bool ear = true) {
    GameObject* o = NewObject(name);
    o->transform().localPosition = at;
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    if (ear) o->AddComponent<Ear>();
    return c;
  }
  // One physics step exactly (the stepper runs in FixedUpdate).
  void PhysicsStep() {
    events.clear();
    Physics::Simulate();
  }

  Engine engine;
  std::vector<std::string> events;
};

// The probe first spans y -1.1 to -0.9 and the wall 0 to 1, so they are apart. At y = 0 the probe
// reaches 0.1 and overlaps. The first step of a contact brings Enter and Stay together, the step
// that ends it brings Exit without Stay, and the trigger's side is told first.
TEST_F(PhysicsQueries, TriggerHearsEnterStayAndExitOnBothSides) {
  BoxCollider* probe = Box("probe", {0, -1, 0}, {0.2f, 0.2f, 0.2f}, true);
  Box("wall", {0, 0.5f, 0}, {0.1f, 1, 1}, false);
  PhysicsStep();
  EXPECT_TRUE(events.empty());
  probe->transform().localPosition.y = 0;  // now pokes into the wall's bottom
  PhysicsStep();
  EXPECT_EQ(events,
            (std::vector<std::string>{"probe:Enter:wall", "wall:Enter:probe", "probe:Stay:wall", "wall:Stay:probe"}));
  PhysicsStep();
  EXPECT_EQ(events, (std::vector<std::string>{"probe:Stay:wall", "wall:Stay:probe"}));
  probe->transform().localPosition.y = -0.5f;
  PhysicsStep();
  EXPECT_EQ(events, (std::vector<std::string>{"probe:Exit:wall", "wall:Exit:probe"}));
}

// solidA and solidB overlap from x = 0 to 0.5, trigA and trigB from 3 to 3.5, yet neither pair
// mixes the two kinds. trigB and edge do, but they share only the plane x = 4, and touching
// without depth is no contact.
TEST_F(PhysicsQueries, OnlyTriggerAgainstSolidMakesAContact) {
  Box("solidA", {0, 0, 0}, {1, 1, 1}, false);
  Box("solidB", {0.5f, 0, 0}, {1, 1, 1}, false);
  Box("trigA", {3, 0, 0}, {1, 1, 1}, true);
  Box("trigB", {3.5f, 0, 0}, {1, 1, 1}, true);
  Box("edge", {4.5f, 0, 0}, {1, 1, 1}, false);  // only touches trigB on a face
  PhysicsStep();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Physics::contactCount(), 0);
}

// A solid that stood still for a while is not worked out again each step, yet any
// change to what its bounds rest on is seen in the next step: its own pose, a parent's,
// a new parent, its box.
TEST_F(PhysicsQueries, ARestingSolidIsSeenAgainWhenAnythingUnderItsBoundsChanges) {
  struct Case {
    const char* what;
    void (*change)(GameObject* wall, GameObject* holder, GameObject* elsewhere, BoxCollider* box);
  };
  // Each change brings the wall from x = 5 onto the probe at 0. Moving, mirroring or turning the
  // holder gives 2.5 - 2.5 = 0, the new parent gives -2.5 + 2.5 = 0, a size of 20 spans -5 to 15,
  // and a centre of -5 cancels the 5.
  const Case cases[] = {
      {"its own position",
       [](GameObject* w, GameObject*, GameObject*, BoxCollider*) { w->transform().localPosition.x = -2.5f; }},
      {"its parent's position",
       [](GameObject*, GameObject* h, GameObject*, BoxCollider*) { h->transform().localPosition.x = -2.5f; }},
      {"its parent's scale",
       [](GameObject*, GameObject* h, GameObject*, BoxCollider*) {
         h->transform().localScale = {-1, 1, 1};
       }},
      {"its parent's turn",
       [](GameObject*, GameObject* h, GameObject*, BoxCollider*) { h->transform().localAngle = 180; }},
      {"a new parent", [](GameObject* w, GameObject*, GameObject* e, BoxCollider*) { w->SetParent(e, false); }},
      {"its box's size", [](GameObject*, GameObject*, GameObject*, BoxCollider* b) { b->size.x = 20; }},
      {"its box's centre", [](GameObject*, GameObject*, GameObject*, BoxCollider* b) { b->center.x = -5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box("probe", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    GameObject* holder = NewObject("holder");
    holder->transform().localPosition = {2.5f, 0, 0};
    GameObject* elsewhere = NewObject("elsewhere");
    elsewhere->transform().localPosition = {-2.5f, 0, 0};
    BoxCollider* wall = Box("wall", {2.5f, 0, 0}, {1, 1, 1}, false);  // at x = 5 under the holder
    wall->gameObject()->SetParent(holder, false);
    // More than one step, so that the wall counts as resting before the change; otherwise the case
    // would not test the shortcut.
    for (int k = 0; k < 3; ++k) PhysicsStep();  // at rest, apart
    EXPECT_TRUE(events.empty());
    c.change(wall->gameObject(), holder, elsewhere, wall);
    PhysicsStep();
    EXPECT_EQ(events.size(), 4u);  // Enter and Stay on both sides
    if (!events.empty()) EXPECT_EQ(events[0], "probe:Enter:wall");
    // The wall is not named because it should go with its parent, which is `elsewhere` after the
    // "a new parent" case. One left behind on the probe's place would spoil the next case.
    for (const char* name : {"probe", "holder", "elsewhere"}) DestroyImmediate(FindObjectByName(name));
    PhysicsStep();
  }
}

TEST_F(PhysicsQueries, QuarterTurnedBoxesHaveExactBounds) {
  BoxCollider* w = Box("w", {2.5f, 0.5f, -1}, {0.1f, 1, 1}, false, false);
  w->transform().localAngle = 90;
  const Bounds b = w->bounds();
  // A quarter turn swaps the x and z extents: x is 2.5 ± 0.5 and z is -1 ± 0.05. The comparison is
  // exact, so a tiny rounding error from the sine or cosine of 90 degrees would fail here.
  EXPECT_EQ(b.min, Vec3(2.0f, 0.0f, -1.05f));
  EXPECT_EQ(b.max, Vec3(3.0f, 1.0f, -0.95f));
  // A child follows its parent's position, turn and scale.
  GameObject* parent = NewObject("p");
  parent->transform().localPosition = {1, 0, 1};
  parent->transform().localAngle = -90;
  parent->transform().localScale = {2, 2, 2};
  GameObject* child = NewObject("c", parent);
  child->transform().localPosition = {0, 0, 1};
  auto* c = child->AddComponent<BoxCollider>();
  c->size = {1, 0.5f, 0.25f};
  const Bounds cb = c->bounds();
  // The child's offset of 1 along z is doubled and turned onto x, giving 1 + 2 = 3, while z stays
  // at the parent's 1. Its depth 0.25 becomes a width of 0.5, and its width 1 a depth of 2.
  EXPECT_NEAR(cb.center().x, 1 + 2, 1e-6);
  EXPECT_NEAR(cb.center().z, 1, 1e-6);
  EXPECT_NEAR(cb.max.x - cb.min.x, 0.5f, 1e-6);
  EXPECT_NEAR(cb.max.z - cb.min.z, 2.0f, 1e-6);
}

TEST_F(PhysicsQueries, RaycastHitsTheNearestSolidAndSkipsTriggers) {
  Box("floor", {0, 0, 0}, {1, 0.1f, 1}, false, false);
  Box("wallTop", {0.45f, 0.5f, 0}, {0.1f, 1, 1}, false, false);
  Box("probe", {0, 0.3f, 0}, {0.5f, 0.2f, 0.5f}, true, false);
  RaycastHit hit;
  // The ray passes through the probe, a trigger, and stops at the floor's top at y = 0.05, hence 4
  // - 0.05 = 3.95. At x = 0.47 the floor is also below, but wallTop ends higher, at y = 1, and
  // wins.
  ASSERT_TRUE(Physics::Raycast({{0, 4, 0}, {0, -1, 0}}, hit, 100));
  EXPECT_EQ(hit.gameObject()->name, "floor");
  EXPECT_FLOAT_EQ(hit.distance, 3.95f);
  ASSERT_TRUE(Physics::Raycast({{0.47f, 4, 0}, {0, -1, 0}}, hit, 100));
  EXPECT_EQ(hit.gameObject()->name, "wallTop");
  EXPECT_FALSE(Physics::Raycast({{0, 4, 0}, {0, -1, 0}}, hit, 3.0f));  // too short
  EXPECT_FALSE(Physics::Raycast({{5, 4, 0}, {0, -1, 0}}, hit, 100));   // beside everything
}

TEST_F(PhysicsQueries, ScreenPointsMapToTheBoardUnderATopDownCamera) {
  // 540 x 960 pixels showing 10 units of height: 96 pixels per unit.
  const Ray centre = Physics::TopDownScreenPointToRay({0.5f, 4, 0.55f}, 5, {540, 960}, {270, 480});
  EXPECT_EQ(centre.origin, Vec3(0.5f, 4, 0.55f));
  EXPECT_EQ(centre.direction, Vec3(0, -1, 0));
  // The argument 5 is half the visible height. The pixel (0, 960) lies 270 left of and 480 above
  // the middle, so x = -270 / 96 = -2.8125 and z = 480 / 96 = 5: up on the screen is +z on the
  // board.
  const Ray corner = Physics::TopDownScreenPointToRay({0, 4, 0}, 5, {540, 960}, {0, 960});
  EXPECT_NEAR(corner.origin.x, -2.8125f, 1e-5);
  EXPECT_NEAR(corner.origin.z, 5.0f, 1e-5);
}

TEST_F(PhysicsQueries, CollidersThatGoLeaveTheirContactsSilently) {
  BoxCollider* probe = Box("probe", {0, 0, 0}, {1, 1, 1}, true);
  BoxCollider* a = Box("a", {0.2f, 0, 0}, {1, 1, 1}, false);
  Box("b", {-0.2f, 0, 0}, {1, 1, 1}, false);
  PhysicsStep();
  EXPECT_EQ(Physics::contactCount(), 2);
  a->gameObject()->SetActive(false);
  PhysicsStep();
  EXPECT_EQ(Physics::contactCount(), 1);
  // Looks for `a` as the other party, as in "probe:Exit:a": hiding a collider ends its contact
  // without an Exit for the one that stays.
  for (const auto& e : events) EXPECT_EQ(e.find(":a"), std::string::npos) << e;
  DestroyImmediate(probe->gameObject());
  engine.Step();  // memory of the destroyed probe goes at the end of this frame
  PhysicsStep();
  EXPECT_EQ(Physics::contactCount(), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Physics::colliderCount(), 1);  // b: a is hidden, the probe gone
}

// A copy (Instantiate) of a collider in contact takes its box and its kind, joins the
// world as a collider of its own, and starts untouched: the next step brings its own Enter.
TEST_F(PhysicsQueries, ACopyOfATouchedColliderJoinsTheWorldUntouched) {
  Box("probe", {0, 0, 0}, {1, 1, 1}, true);
  BoxCollider* wall = Box("wall", {0.2f, 0, 0}, {0.5f, 1, 1}, false);
  wall->center = {0.1f, 0, 0};
  PhysicsStep();
  ASSERT_EQ(Physics::contactCount(), 1);
  GameObject* copyObject = Instantiate(*wall->gameObject());
  copyObject->name = "copy";
  const BoxCollider* copy = copyObject->GetComponent<BoxCollider>();
  EXPECT_EQ(copy->size, wall->size);
  EXPECT_EQ(copy->center, wall->center);
  EXPECT_FALSE(copy->isTrigger);
  EXPECT_EQ(Physics::colliderCount(), 3);
  // The copy counts as a collider at once, but contacts are found only by a step, so it has none
  // yet although it already overlaps the probe.
  EXPECT_EQ(Physics::contactCount(), 1);
  PhysicsStep();
  EXPECT_EQ(Physics::contactCount(), 2);
  EXPECT_NE(std::find(events.begin(), events.end(), "probe:Enter:copy"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "probe:Stay:wall"), events.end());
  DestroyImmediate(copyObject);
  engine.Step();
  PhysicsStep();
  EXPECT_EQ(Physics::contactCount(), 1);
  EXPECT_EQ(Physics::colliderCount(), 2);
  for (const auto& e : events) EXPECT_EQ(e.find("copy"), std::string::npos) << e;
}

// The probe's Enter destroys the victim while the step is still handing out events, so the step
// must drop the rest of that pair and carry on with the other one.
TEST_F(PhysicsQueries, ACallbackMayDestroyTheOtherSide) {
  BoxCollider* probe = Box("probe", {0, 0, 0}, {1, 1, 1}, true);
  probe->gameObject()->GetComponent<Ear>()->destroyOtherOnEnter = true;
  Box("victim", {0, 0, 0}, {1, 1, 1}, false);
  Box("other", {0.3f, 0, 0}, {1, 1, 1}, false);
  PhysicsStep();
  // The victim heard nothing after it went; the other solid still got its events.
  int otherEvents = 0;
  for (const auto& e : events) {
    EXPECT_NE(e.rfind("victim:Stay", 0), 0u) << e;
    if (e.find("other") != std::string::npos) ++otherEvents;
  }
  // Enter and Stay, each heard by both the probe and the other solid.
  EXPECT_EQ(otherEvents, 4);
  engine.Step();
  PhysicsStep();
  EXPECT_EQ(Physics::contactCount(), 1);
}

class StepCounter : public Behaviour<StepCounter> {
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

// The two boxes overlap from the start and Stay comes even in the step of the Enter, so the probe
// should hear one Stay per FixedUpdate. A stepper running twice or not at all in some step would
// part the two counts.
TEST_F(PhysicsQueries, TheStepperRunsOncePerPhysicsStep) {
  Box("probe", {0, 0, 0}, {1, 1, 1}, true);
  Box("solid", {0, 0, 0}, {1, 1, 1}, false);
  auto* counter = NewObject("counter")->AddComponent<StepCounter>();
  engine.RunFrames(30);
  int stays = 0;
  for (const auto& e : events) stays += e == "probe:Stay:solid";
  // Guards the equality below from passing with 0 on both sides.
  EXPECT_GT(counter->steps, 20);
  EXPECT_EQ(stays, counter->steps);
}

}  // namespace
