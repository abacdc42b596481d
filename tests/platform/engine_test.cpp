#include "platform/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/routine.h"

namespace {

std::vector<std::string> g_calls;

// Records every lifecycle call as "<tag>:<Call>".
class Recorder : public Behaviour<Recorder> {
 public:
  std::string tag = "r";
  void Awake() override { g_calls.push_back(tag + ":Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ":OnEnable"); }
  void Start() override { g_calls.push_back(tag + ":Start"); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { g_calls.push_back(tag + ":OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
  void OnApplicationFocus(bool f) override { g_calls.push_back(tag + (f ? ":Focus" : ":Blur")); }
  int updates = 0;
  int fixedUpdates = 0;
};

struct EngineTest : ::testing::Test {
  EngineTest() : engine(std::make_unique<HeadlessBackend>()) { g_calls.clear(); }
  HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(engine.backend()); }
  Engine engine;
};

TEST_F(EngineTest, LifecycleRunsInOrderAndInactiveObjectsGetNoFrames) {
  GameObject* a = NewObject("a");
  auto* r = a->AddComponent<Recorder>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  EXPECT_EQ(r->updates, 0);
  engine.Step();
  EXPECT_EQ(g_calls.back(), "r:Start");
  EXPECT_EQ(r->updates, 1);

  a->SetActive(false);
  engine.RunFrames(3);
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(g_calls.back(), "r:OnDisable");

  a->SetActive(true);
  engine.Step();
  EXPECT_EQ(r->updates, 2);
  // Start and Awake ran once only.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r:Start"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r:Awake"), 1);

  engine.SetFocus(false);
  EXPECT_EQ(g_calls.back(), "r:Blur");
}

TEST_F(EngineTest, ComponentOnHiddenObjectAwakesOnlyWhenShown) {
  GameObject* parent = NewObject("parent");
  parent->SetActive(false);
  GameObject* child = NewObject("child", parent);
  child->AddComponent<Recorder>();
  engine.RunFrames(2);
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

// A component that hides its own object while it wakes up (a panel closed at start).
class HidesItself : public Behaviour<HidesItself> {
 public:
  void Awake() override {
    g_calls.push_back("h:Awake");
    gameObject()->SetActive(false);
  }
  void OnEnable() override { g_calls.push_back("h:OnEnable"); }
  void OnDisable() override { g_calls.push_back("h:OnDisable"); }
};

TEST_F(EngineTest, AwakeThatHidesItsObjectDefersOnEnable) {
  GameObject* panel = NewObject("panel");
  panel->AddComponent<HidesItself>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h:Awake"}));
  panel->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h:Awake", "h:OnEnable"}));

  // The same when the object is shown with its component already on it.
  g_calls.clear();
  GameObject* hidden = NewObject("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<HidesItself>();
  hidden->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"h:Awake"}));
  EXPECT_FALSE(hidden->activeSelf());
}

TEST_F(EngineTest, PhysicsStepsFollowGameTimeNotFrames) {
  auto* r = NewObject("a")->AddComponent<Recorder>();
  engine.RunFrames(61);            // 61/60 s of game time
  EXPECT_EQ(r->fixedUpdates, 50);  // whole 0.02 s steps in it
  engine.timeScale = 0;
  engine.RunFrames(30);
  EXPECT_EQ(r->fixedUpdates, 50);
  EXPECT_EQ(r->updates, 91);  // frames go on at time scale 0
}

class Messenger : public Behaviour<Messenger> {
 public:
  int hits = 0;
  int lastArg = 0;
  const MessageTable* Messages() const override {
    static const MessageTable t = MessageTable::Of<Messenger>({
        {"AddPoint",
         [](Messenger& m, const MessageArg& a) {
           ++m.hits;
           if (auto* v = std::get_if<int>(&a)) m.lastArg = *v;
         }},
    });
    return &t;
  }
};

TEST_F(EngineTest, MessagesReachEveryComponentOfferingTheName) {
  GameObject* o = NewObject("o");
  auto* m1 = o->AddComponent<Messenger>();
  auto* m2 = o->AddComponent<Messenger>();
  o->AddComponent<Recorder>();  // offers nothing
  o->SendMessage("AddPoint", 7);
  o->SendMessage("NobodyOffersThis");
  EXPECT_EQ(m1->hits, 1);
  EXPECT_EQ(m2->hits, 1);
  EXPECT_EQ(m2->lastArg, 7);
}

class Timed : public Behaviour<Timed> {
 public:
  std::vector<std::string> log;
  Routine Sequence() {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(0.5f);
    log.push_back("half@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("next@" + std::to_string(Time::frameCount()));
    co_await Child();
    log.push_back("after-child@" + std::to_string(Time::frameCount()));
  }
  Routine Child() {
    co_await WaitForEndOfFrame();
    log.push_back("child-eof@" + std::to_string(Time::frameCount()));
  }
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
  int ticks = 0;
};

TEST_F(EngineTest, RoutinesWaitInGameTime) {
  auto* t = NewObject("t")->AddComponent<Timed>();
  engine.Step();  // frame 1 (time 1/60)
  t->StartCoroutine(t->Sequence());
  EXPECT_EQ(t->log, (std::vector<std::string>{"begin@1"}));
  engine.RunFrames(29);  // frame 30: time = 0.5, just short of 1/60 + 0.5
  EXPECT_EQ(t->log.size(), 1u);
  engine.Step();  // frame 31
  EXPECT_EQ(t->log.back(), "half@31");
  engine.Step();
  // The child ran at once up to its end-of-frame wait; when it ended, its parent went on.
  EXPECT_EQ(t->log, (std::vector<std::string>{"begin@1", "half@31", "next@32", "child-eof@32", "after-child@32"}));
}

TEST_F(EngineTest, TimeScaleZeroHoldsWaitsAndUnscaledTimeRuns) {
  auto* t = NewObject("t")->AddComponent<Timed>();
  t->StartCoroutine(t->Sequence());
  engine.timeScale = 0;
  engine.RunFrames(120);
  EXPECT_EQ(t->log.size(), 1u);
  EXPECT_GT(engine.unscaledTime, 1.9);
  engine.timeScale = 1;
  engine.RunFrames(31);
  EXPECT_GE(t->log.size(), 2u);
}

TEST_F(EngineTest, RoutineEndsWithItsComponentOrObject) {
  struct Case {
    const char* what;
    std::function<void(GameObject*, Timed*)> end;
  };
  const std::vector<Case> cases = {
      {"destroy object", [](GameObject* o, Timed*) { Destroy(o); }},
      {"destroy object now", [](GameObject* o, Timed*) { DestroyImmediate(o); }},
      {"destroy component", [](GameObject*, Timed* t) { Destroy(t); }},
      {"deactivate", [](GameObject* o, Timed*) { o->SetActive(false); }},
      {"stop all", [](GameObject*, Timed* t) { t->StopAllCoroutines(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = NewObject("t");
    auto* t = o->AddComponent<Timed>();
    Ref<Timed> ref(t);
    t->StartCoroutine(t->Forever());
    engine.RunFrames(3);
    const int before = t->ticks;
    c.end(o, t);
    engine.RunFrames(3);
    if (ref) {
      EXPECT_EQ(t->ticks, before);
      o->SetActive(true);
      engine.RunFrames(2);
      EXPECT_EQ(t->ticks, before);  // a stopped routine does not come back
      Destroy(o);
    }
    engine.Step();
  }
}

TEST_F(EngineTest, SceneSwitchEndsRoutinesAndKeepsSurvivors) {
  engine.RegisterScene("A", [](Scene&) {
    auto* t = NewObject("timer")->AddComponent<Timed>();
    (void)t;
    GameObject* keep = NewObject("keeper");
    keep->AddComponent<Recorder>()->tag = "keep";
    DontDestroyOnLoad(keep);
  });
  engine.RegisterScene("B", [](Scene&) { NewObject("b-root"); });
  ASSERT_TRUE(engine.LoadSceneNow("A"));
  auto* t = FindObjectOfType<Timed>();
  ASSERT_NE(t, nullptr);
  Ref<Timed> ref(t);
  t->StartCoroutine(t->Forever());
  engine.Step();
  ASSERT_TRUE(SceneManager::LoadScene("B"));
  EXPECT_EQ(SceneManager::activeSceneName(), "A");  // the switch happens at frame end
  engine.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
  EXPECT_FALSE(ref);
  EXPECT_NE(FindObjectByName("keeper"), nullptr);
  EXPECT_NE(FindObjectByName("b-root"), nullptr);
  EXPECT_EQ(FindObjectByName("timer"), nullptr);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "keep:OnDestroy"), 0);
}

TEST_F(EngineTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  int built = 0;
  engine.RegisterScene("Home", [](Scene&) { NewObject("home"); });
  engine.RegisterScene("Game", [&built](Scene&) {
    ++built;
    NewObject("game")->AddComponent<Recorder>()->tag = "game";
  });
  engine.LoadSceneNow("Home");
  auto op = SceneManager::LoadSceneAsync("Game");
  op->allowSceneActivation = false;
  engine.RunFrames(5);
  EXPECT_EQ(built, 1);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::activeSceneName(), "Home");
  EXPECT_TRUE(g_calls.empty());  // a held scene runs no callbacks
  op->allowSceneActivation = true;
  engine.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Game");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"game:Awake", "game:OnEnable"}));
  EXPECT_EQ(built, 1);
}

TEST_F(EngineTest, HeldLoadIsDroppedWhenAnotherSceneSwitchesIn) {
  int homeBuilds = 0;
  engine.RegisterScene("Time", [&engine = engine](Scene&) {
    NewObject("time");
    // Each visit of this scene preloads the home scene and holds it back.
    engine.LoadSceneAsync("Home")->allowSceneActivation = false;
  });
  engine.RegisterScene("Home", [&homeBuilds](Scene&) {
    ++homeBuilds;
    NewObject("home")->AddComponent<Recorder>()->tag = "home";
  });
  engine.LoadSceneNow("Time");
  engine.RunFrames(2);
  EXPECT_EQ(homeBuilds, 1);
  auto first = SceneManager::LoadSceneAsync("Home");  // not this one: the held one is inside
  first->allowSceneActivation = false;
  engine.Step();
  // Restart the time scene: the held loads of the old visit go with it.
  SceneManager::LoadScene("Time");
  engine.Step();
  EXPECT_EQ(SceneManager::activeSceneName(), "Time");
  EXPECT_TRUE(first->cancelled);
  EXPECT_FALSE(first->isDone);
  engine.RunFrames(2);
  EXPECT_EQ(homeBuilds, 3);      // two held by the first visit, one by the second
  EXPECT_TRUE(g_calls.empty());  // a dropped scene never ran a callback
}

TEST_F(EngineTest, UnknownSceneIsAnErrorNotACrash) {
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(SceneManager::LoadSceneAsync("Nowhere")->isDone);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(EngineTest, DestroyAtFrameEndOrAtOnce) {
  GameObject* a = NewObject("a");
  GameObject* child = NewObject("child", a);
  child->AddComponent<Recorder>()->tag = "c";
  Ref<GameObject> ra(a), rc(child);
  Destroy(a);
  EXPECT_TRUE(ra);  // still there until the end of the frame
  engine.Step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
  EXPECT_EQ(g_calls.back(), "c:OnDestroy");
  EXPECT_EQ(ra.get(), nullptr);

  GameObject* b = NewObject("b");
  Ref<GameObject> rb(b);
  DestroyImmediate(b);
  EXPECT_FALSE(rb);
  EXPECT_EQ(FindObjectByName("b"), nullptr);
}

// Children taken out one after another (destroyed, or moved to another parent) leave
// the others in their order, with their indices, child count and copies right, whatever
// is read or added in between.
TEST_F(EngineTest, ChildrenKeepTheirOrderAsOthersAreTakenOut) {
  GameObject* parent = NewObject("parent");
  GameObject* other = NewObject("other");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 8; ++i) kids.push_back(NewObject("k" + std::to_string(i), parent));
  auto names = [&] {
    std::string out;
    for (int i = 0; i < parent->childCount(); ++i) {
      EXPECT_EQ(parent->GetChild(i)->siblingIndex(), i);
      out += parent->GetChild(i)->name + " ";
    }
    return out;
  };
  DestroyImmediate(kids[1]);
  DestroyImmediate(kids[6]);
  kids[3]->SetParent(other);  // two holes, then a third, with nothing read in between
  EXPECT_EQ(names(), "k0 k2 k4 k5 k7 ");
  DestroyImmediate(kids[0]);
  NewObject("k8", parent);  // added behind a hole
  EXPECT_EQ(parent->FindChild("k8")->siblingIndex(), 4);
  DestroyImmediate(kids[7]);
  GameObject* copy = Instantiate(*parent);
  EXPECT_EQ(names(), "k2 k4 k5 k8 ");
  std::string copied;
  for (int i = 0; i < copy->childCount(); ++i) copied += copy->GetChild(i)->name + " ";
  EXPECT_EQ(copied, "k2 k4 k5 k8 ");
  kids[3]->SetParent(parent);
  EXPECT_EQ(names(), "k2 k4 k5 k8 k3 ");
  EXPECT_EQ(other->childCount(), 0);
}

// A template with children and references between its parts.
class Cell : public Behaviour<Cell> {
 public:
  Ref<GameObject> wall;   // a child of the template
  Ref<GameObject> board;  // outside the template
  Ref<Recorder> rec;      // a component of the template
  std::vector<Ref<GameObject>> walls;
  int configured = 0;
};

TEST_F(EngineTest, InstantiateCopiesDeeplyAndRemapsInnerReferences) {
  GameObject* board = NewObject("board");
  GameObject* tmpl = NewObject("floor");
  GameObject* wall = NewObject("wall", tmpl);
  wall->SetActive(false);
  wall->transform().localPosition = {0, 0, 0.5f};
  auto* rec = tmpl->AddComponent<Recorder>();
  auto* cell = tmpl->AddComponent<Cell>();
  cell->wall = wall;
  cell->board = board;
  cell->rec = rec;
  cell->walls = {wall, wall};
  cell->configured = 42;
  tmpl->transform().localPosition = {3, 0, 4};

  GameObject* copy = Instantiate(*tmpl, board);
  ASSERT_NE(copy, tmpl);
  auto* cc = copy->GetComponent<Cell>();
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->configured, 42);
  ASSERT_EQ(copy->childCount(), 1);
  EXPECT_EQ(cc->wall.get(), copy->GetChild(0));
  EXPECT_EQ(cc->walls[1].get(), copy->GetChild(0));
  EXPECT_EQ(cc->rec.get(), copy->GetComponent<Recorder>());
  EXPECT_EQ(cc->board.get(), board);  // outside references stay
  EXPECT_FALSE(copy->GetChild(0)->activeSelf());
  EXPECT_EQ(copy->parent(), board);
  EXPECT_EQ(copy->transform().localPosition, (Vec3{3, 0, 4}));

  // The copy lives on its own.
  DestroyImmediate(tmpl);
  EXPECT_TRUE(cc->wall);
  EXPECT_FALSE(cell->alive());
}

// Wakes up by copying another template (a board whose cells spawn their walls).
class Spawner : public Behaviour<Spawner> {
 public:
  Ref<GameObject> prefab;
  Ref<GameObject> own;  // a child of this template: must point into each copy
  Ref<GameObject> spawned;
  void Awake() override {
    if (prefab) spawned = Instantiate(*prefab, gameObject());
  }
};

TEST_F(EngineTest, CopiesMadeWhileACopyWakesUpAreWholeToo) {
  GameObject* wall = NewObject("wall");
  wall->AddComponent<Cell>()->configured = 7;
  wall->SetActive(false);
  GameObject* tmpl = NewObject("spawner");  // active: each copy wakes up inside Instantiate
  GameObject* inner = NewObject("inner", tmpl);
  auto* sp = tmpl->AddComponent<Spawner>();
  sp->prefab = wall;
  sp->own = inner;

  GameObject* copy = Instantiate(*tmpl);  // its Awake copies the wall template
  GameObject* copy2 = Instantiate(*tmpl);
  for (GameObject* c : {copy, copy2}) {
    auto* s = c->GetComponent<Spawner>();
    ASSERT_TRUE(s->spawned);
    EXPECT_EQ(s->spawned->parent(), c);
    EXPECT_EQ(s->spawned->GetComponent<Cell>()->configured, 7);
    EXPECT_EQ(s->own.get(), c->GetChild(0));
  }
  EXPECT_NE(copy->GetComponent<Spawner>()->spawned.get(), copy2->GetComponent<Spawner>()->spawned.get());
}

TEST_F(EngineTest, ReparentKeepsWorldOrLocalValues) {
  GameObject* group = NewObject("group");
  group->transform().localPosition = {0, 0, 60};
  group->transform().localScale = {2, 2, 2};
  GameObject* o = NewObject("o");
  o->transform().localPosition = {1, 0, 2};

  o->SetParent(group, true);
  EXPECT_EQ(o->transform().position(), (Vec3{1, 0, 2}));
  EXPECT_EQ(o->transform().localPosition, (Vec3{0.5f, 0, -29}));
  group->transform().localPosition = {0, 0, 0};
  EXPECT_EQ(o->transform().position(), (Vec3{1, 0, -58}));

  GameObject* p = NewObject("p");
  o->SetParent(p, false);
  EXPECT_EQ(o->transform().localPosition, (Vec3{0.5f, 0, -29}));
  EXPECT_EQ(o->transform().position(), (Vec3{0.5f, 0, -29}));

  LogCapture log;
  p->SetParent(o);  // a cycle is refused
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(EngineTest, FindByNameSeesActiveObjectsOnly) {
  GameObject* hidden = NewObject("hidden");
  hidden->SetActive(false);
  GameObject* shown = NewObject("shown");
  shown->tag = "Player";
  EXPECT_EQ(FindObjectByName("hidden"), nullptr);
  EXPECT_EQ(FindObjectByName("shown"), shown);
  EXPECT_EQ(FindWithTag("Player"), shown);
  EXPECT_EQ(shown->transform().Find("x"), nullptr);
}

// The instance static of a single-instance component never outlives it.
class Single : public Behaviour<Single> {
 public:
  static inline Single* instance = nullptr;
  void Awake() override { instance = this; }
  ~Single() override {
    if (instance == this) instance = nullptr;
  }
};

TEST_F(EngineTest, InstanceIsClearedWhenItsObjectGoes) {
  GameObject* o = NewObject("single");
  o->AddComponent<Single>();
  ASSERT_NE(Single::instance, nullptr);
  Destroy(o);
  engine.Step();
  EXPECT_EQ(Single::instance, nullptr);
}

TEST_F(EngineTest, CommitHooksRunAtFrameEndFocusLossAndQuit) {
  int commits = 0;
  const int id = engine.AddCommitHook([&] { ++commits; });
  engine.Step();
  EXPECT_EQ(commits, 1);
  engine.SetFocus(false);
  EXPECT_EQ(commits, 2);
  backend().AddQuit(engine.frameCount + 1);
  engine.Run();
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(commits, 4);  // the quitting frame, then the final commit
  engine.RemoveCommitHook(id);
  engine.Step();
  EXPECT_EQ(commits, 4);
}

// The frame loop sleeps to each next frame's deadline, but not after the frame that ends
// the run: Run's last frame, or the frame in which quit was asked for.
TEST(EngineFramePacing, NoWaitAfterTheFrameThatEndsTheRun) {
  struct Counting : HeadlessBackend {
    void WaitForNextFrame(int rate) override {
      ++waits;
      HeadlessBackend::WaitForNextFrame(rate);
    }
    int waits = 0;
  };
  struct Case {
    int maxFrames;
    long long quitFrame;  // 0: none
    long long frames;
    int waits;
  };
  for (const Case c : {Case{1, 0, 1, 0}, Case{3, 0, 3, 2}, Case{0, 4, 4, 3}, Case{10, 2, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << "Run(" << c.maxFrames << "), quit in frame " << c.quitFrame);
    auto owned = std::make_unique<Counting>();
    Counting* backend = owned.get();
    if (c.quitFrame > 0) backend->AddQuit(c.quitFrame);
    Engine engine(std::move(owned));
    engine.Run(c.maxFrames);
    EXPECT_EQ(engine.frameCount, c.frames);
    EXPECT_EQ(backend->waits, c.waits);
    engine.Step();  // a frame stepped on its own still waits
    EXPECT_EQ(backend->waits, c.waits + (c.quitFrame > 0 ? 0 : 1));
  }
}

TEST_F(EngineTest, ScriptedTouchesCarryPhasesAndDeltas) {
  const long long f = engine.frameCount + 1;
  backend().Swipe(f, {100, 100}, {100, 400}, 3);
  std::vector<TouchPhase> phases;
  std::vector<float> dy;
  for (int i = 0; i < 5; ++i) {
    engine.Step();
    for (int t = 0; t < Input::touchCount(); ++t) {
      phases.push_back(Input::GetTouch(t).phase);
      dy.push_back(Input::GetTouch(t).deltaPosition.y);
    }
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                             TouchPhase::Ended}));
  EXPECT_EQ(dy, (std::vector<float>{0, 100, 100, 100, 0}));
}

class NoCallbacks : public Behaviour<NoCallbacks> {};
class OnlyFocus : public Behaviour<OnlyFocus> {
 public:
  void OnApplicationFocus(bool) override {}
};
// Overrides nothing itself but inherits Recorder's Update, FixedUpdate and focus.
class FromRecorder : public Behaviour<FromRecorder, Recorder> {};

TEST_F(EngineTest, FrameLoopCallsOnlyWhatAClassOverrides) {
  EXPECT_EQ(NoCallbacks().CallbackMask(), 0);
  EXPECT_EQ(OnlyFocus().CallbackMask(), Component::kFocus);
  const uint8_t rec = Component::kUpdate | Component::kFixedUpdate | Component::kFocus;
  EXPECT_EQ(Recorder().CallbackMask(), rec);
  EXPECT_EQ(FromRecorder().CallbackMask(), rec);
  // The inherited Update really runs every frame.
  auto* r = NewObject("r")->AddComponent<FromRecorder>();
  engine.RunFrames(3);
  EXPECT_EQ(r->updates, 3);
}

TEST_F(EngineTest, KeyPressIsDownThenUp) {
  backend().AddKey(engine.frameCount + 1, Key::Escape);
  engine.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
  engine.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  engine.Step();
  EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
}

TEST(RandomSource, SeedRepeatsAndRangesHold) {
  Random::InitState(7);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 4));
  Random::InitState(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 4), first[i]);
  for (int v : first) EXPECT_TRUE(v >= 0 && v < 4);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(-3, -2), -3);
}

}  // namespace

namespace {
// A routine that counts game seconds in steps of 0.1.
class Ticker : public Behaviour<Ticker> {
 public:
  int ticks = 0;
  void Start() override { StartCoroutine(Tick()); }
  Routine Tick() {
    for (;;) {
      co_await WaitForSeconds(0.1f);
      ++ticks;
    }
  }
};

// While the app is paused (background, or a full-screen advert over it) the scene gets no
// frames and no game time; the surviving objects still run, and what was asked to start
// starts once the app runs again.
TEST_F(EngineTest, APausedAppGivesTheSceneNoFramesAndNoGameTime) {
  auto* scene = NewObject("scene")->AddComponent<Recorder>();
  auto* ticker = NewObject("ticker")->AddComponent<Ticker>();
  GameObject* keep = NewObject("overlay");
  auto* overlay = keep->AddComponent<Recorder>();
  overlay->tag = "o";
  DontDestroyOnLoad(keep);
  engine.RunFrames(30);
  const int sceneUpdates = scene->updates, fixed = scene->fixedUpdates, ticks = ticker->ticks;
  const int overlayUpdates = overlay->updates;
  const double time = engine.time;
  ASSERT_GT(ticks, 0);

  engine.SetPaused(true);
  auto* late = NewObject("late")->AddComponent<Recorder>();
  late->tag = "late";
  engine.RunFrames(60);
  EXPECT_EQ(engine.time, time);
  EXPECT_EQ(engine.deltaTime, 0.0f);
  EXPECT_EQ(scene->updates, sceneUpdates);
  EXPECT_EQ(scene->fixedUpdates, fixed);
  EXPECT_EQ(ticker->ticks, ticks);
  EXPECT_EQ(overlay->updates, overlayUpdates + 60);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "late:Start"), 0);

  engine.SetPaused(false);
  engine.RunFrames(12);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "late:Start"), 1);
  EXPECT_EQ(scene->updates, sceneUpdates + 12);
  EXPECT_GT(ticker->ticks, ticks);
  EXPECT_NEAR(engine.time - time, 12.0 / 60.0, 1e-6);
}

// A window away from the player: unfocused it still runs the scene's frames but no game
// time; hidden or minimised it is paused. Components hear one focus change per change of
// "focused and shown", whichever of the two goes first and comes back last. The frame
// after a return counts one frame's time, however long the frames took meanwhile.
TEST_F(EngineTest, AWindowAwayFromThePlayerCountsNoGameTime) {
  auto* scene = NewObject("scene")->AddComponent<Recorder>();
  engine.RunFrames(2);
  g_calls.clear();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool paused, away;
    std::vector<std::string> heard;
  } steps[] = {
      {"focus lost", [&] { engine.SetFocus(false); }, false, true, {"r:Blur"}},
      {"focus back", [&] { engine.SetFocus(true); }, false, false, {"r:Focus"}},
      {"minimised", [&] { engine.SetShown(false); }, true, true, {"r:Blur"}},
      {"then the focus lost", [&] { engine.SetFocus(false); }, true, true, {}},
      {"restored without the focus", [&] { engine.SetShown(true); }, false, true, {}},
      {"focus back", [&] { engine.SetFocus(true); }, false, false, {"r:Focus"}},
      {"told the same twice", [&] { engine.SetFocus(true); }, false, false, {}},
      {"hidden behind a held screen",
       [&] {
         engine.HoldForScreen(true);
         engine.SetShown(false);
         engine.SetShown(true);
       },
       true,
       true,
       {"r:Blur", "r:Focus"}},
      {"the screen given back", [&] { engine.HoldForScreen(false); }, false, false, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    g_calls.clear();
    s.act();
    EXPECT_EQ(g_calls, s.heard);
    EXPECT_EQ(engine.appPaused(), s.paused);
    EXPECT_EQ(engine.away(), s.away);
    const int updates = scene->updates;
    const double time = engine.time;
    // Away, a frame however long (a stalled or stopped frame loop) counts nothing; back,
    // the first one counts one frame.
    backend().SetFrameTime(s.away ? 5.0 : 1.0 / 60);
    engine.Step();
    EXPECT_EQ(scene->updates, updates + (s.paused ? 0 : 1));
    EXPECT_NEAR(engine.time - time, s.away ? 0.0 : 1.0 / 60, 1e-9);
    backend().SetFrameTime(1.0 / 60);
  }
  // Back, the first frame counts one frame however long it took, the next ones as usual.
  engine.SetFocus(false);
  engine.Step();
  engine.SetFocus(true);
  backend().SetFrameTime(5.0);
  double time = engine.time;
  engine.Step();
  EXPECT_NEAR(engine.time - time, 1.0 / 60, 1e-9);
  time = engine.time;
  engine.Step();
  EXPECT_NEAR(engine.time - time, engine.maximumDeltaTime, 1e-6);
  // Away and back between two frames (a browser tab that stopped the frames meanwhile).
  engine.SetShown(false);
  engine.SetShown(true);
  time = engine.time;
  engine.Step();
  EXPECT_NEAR(engine.time - time, 1.0 / 60, 1e-9);
}

// Screens held over the game keep it paused until each is given back, whatever the
// backend reports meanwhile; the background alone pauses it too.
TEST_F(EngineTest, ScreenHoldsNestAndOutlastAReturnFromTheBackground) {
  struct Step {
    const char* what;
    std::function<void()> act;
    bool paused;
  } steps[] = {
      {"advert up", [&] { engine.HoldForScreen(true); }, true},
      {"sign-in up", [&] { engine.HoldForScreen(true); }, true},
      {"to background", [&] { engine.SetPaused(true); }, true},
      {"back from it", [&] { engine.SetPaused(false); }, true},
      {"advert closed", [&] { engine.HoldForScreen(false); }, true},
      {"sign-in closed", [&] { engine.HoldForScreen(false); }, false},
      {"one give-back too many", [&] { engine.HoldForScreen(false); }, false},
      {"to background", [&] { engine.SetPaused(true); }, true},
      {"a screen over it", [&] { engine.HoldForScreen(true); }, true},
      {"back from it", [&] { engine.SetPaused(false); }, true},
      {"screen closed", [&] { engine.HoldForScreen(false); }, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(engine.appPaused(), s.paused) << s.what;
  }
}
}  // namespace

namespace {
// Objects put under a surviving object, made there or copied there, survive with it (and
// so still run while the app is paused).
TEST_F(EngineTest, ChildrenOfASurvivingObjectSurviveToo) {
  GameObject* keep = NewObject("keep");
  DontDestroyOnLoad(keep);
  GameObject* made = NewObject("made", keep);
  GameObject* tmpl = NewObject("template");
  NewObject("part", tmpl);
  GameObject* copy = Instantiate(*tmpl, keep);
  for (GameObject* o : {made, copy, copy->GetChild(0)}) {
    EXPECT_TRUE(o->persistent()) << o->name;
    EXPECT_EQ(o->scene(), engine.persistentScene()) << o->name;
  }
  EXPECT_FALSE(tmpl->persistent());
  made->SetParent(tmpl);
  EXPECT_FALSE(made->persistent());
}
}  // namespace

// A component found by type is what dynamic_cast finds, for classes whose base or
// interface sits at an offset in the object, for subclasses of a component class, and
// asked again after the answer was kept.
namespace cast {
struct Listens {
  virtual ~Listens() = default;
  int heard = 7;
};
class Plain : public Behaviour<Plain> {};
class Heard : public Behaviour<Heard>, public Listens {};
class Base : public Behaviour<Base> {
 public:
  int base = 1;
};
class Derived : public Base {
 public:
  int more = 2;
};
class Late : public Behaviour<Late, Base>, public Listens {};
}  // namespace cast

TEST_F(EngineTest, FindingAComponentByTypeMatchesDynamicCast) {
  using namespace cast;
  GameObject* o = NewObject("o");
  std::vector<Component*> all = {o->AddComponent<Plain>(), o->AddComponent<Heard>(), o->AddComponent<Base>(),
                                 o->AddComponent<Derived>(), o->AddComponent<Late>()};
  for (int round = 0; round < 2; ++round)
    for (Component* c : all) {
      SCOPED_TRACE(typeid(*c).name());
      EXPECT_EQ(As<Listens>(c), dynamic_cast<Listens*>(c));
      EXPECT_EQ(As<Base>(c), dynamic_cast<Base*>(c));
      EXPECT_EQ(As<Derived>(c), dynamic_cast<Derived*>(c));
      EXPECT_EQ(As<Plain>(c), dynamic_cast<Plain*>(c));
      EXPECT_EQ(As<Late>(c), dynamic_cast<Late*>(c));
      if (Listens* l = As<Listens>(c)) {
        EXPECT_EQ(l->heard, 7);
      }
    }
  EXPECT_EQ(As<Listens>(static_cast<Component*>(nullptr)), nullptr);
  // The interface of the second class sits past its component part.
  EXPECT_NE(static_cast<void*>(As<Listens>(all[1])), static_cast<void*>(all[1]));
  EXPECT_EQ(o->GetComponent<Derived>(), all[3]);
  EXPECT_EQ(o->GetComponent<Base>(), all[2]);
  EXPECT_EQ(o->GetComponent<Listens>(), dynamic_cast<Listens*>(all[1]));
  EXPECT_EQ(o->GetComponentsInChildren<Listens>().size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Base>().size(), 3u);
}

// The frame walks the components that override a callback in the order they were
// made, also after others were taken out in between; one made during the walk gets
// its first Update in the next frame, and one destroyed in the walk gets no more.
namespace walk {
std::vector<std::string> g_order;
class Ticker : public Behaviour<Ticker> {
 public:
  std::string tag;
  std::function<void()> onUpdate;
  void Update() override {
    g_order.push_back(tag);
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void LateUpdate() override { g_order.push_back(tag + "'"); }
};
class Quiet : public Behaviour<Quiet> {};
}  // namespace walk

TEST_F(EngineTest, FrameWalkKeepsCreationOrderAcrossChanges) {
  using walk::g_order;
  using walk::Ticker;
  auto ticker = [](const std::string& tag) {
    auto* t = NewObject(tag)->AddComponent<Ticker>();
    t->tag = tag;
    return t;
  };
  Ticker* a = ticker("a");
  for (int i = 0; i < 50; ++i) NewObject("q")->AddComponent<walk::Quiet>();
  Ticker* b = ticker("b");
  Ticker* c = ticker("c");
  engine.Step();
  g_order.clear();
  engine.Step();
  EXPECT_EQ(g_order, (std::vector<std::string>{"a", "b", "c", "a'", "b'", "c'"}));

  // b makes d and destroys c at once while the walk is on b.
  b->onUpdate = [&] {
    ticker("d");
    DestroyImmediate(c->gameObject());
  };
  g_order.clear();
  engine.Step();
  EXPECT_EQ(g_order, (std::vector<std::string>{"a", "b", "a'", "b'"}));
  g_order.clear();
  engine.Step();
  EXPECT_EQ(g_order, (std::vector<std::string>{"a", "b", "d", "a'", "b'", "d'"}));
  DestroyImmediate(a->gameObject());
  ticker("e");
  engine.Step();
  g_order.clear();
  engine.Step();
  EXPECT_EQ(g_order, (std::vector<std::string>{"b", "d", "e", "b'", "d'", "e'"}));
}

// [SECTION] Sleeping between frames --------------------------------------------------

// A per-frame component that says whether it has anything to do.
class Mover : public Behaviour<Mover> {
 public:
  bool moving = false;
  void Update() override {}
  bool Idle() const override { return !moving; }
};

class Waiter : public Behaviour<Waiter> {
 public:
  Routine Seconds(float s) { co_await WaitForSeconds(s); }
  Routine RealSeconds(float s) { co_await WaitForSecondsRealtime(s); }
  Routine Frames() {
    for (;;) co_await NextFrame();
  }
  Routine Condition() {
    co_await WaitUntil([] { return false; });
  }
  Routine Nested(float s) { co_await Seconds(s); }
};

TEST_F(EngineTest, TheLoopMaySleepOnlyWhenNothingMovesOrWaitsOnAFrame) {
  const double inf = std::numeric_limits<double>::infinity();
  NewObject("quiet")->AddComponent<Mover>();
  engine.RunFrames(2);
  EXPECT_EQ(engine.IdleFor(), inf) << "nothing pending: sleep until input";

  struct Case {
    const char* what;
    std::function<void(GameObject&)> set;
    double expected;  // seconds from the frame after the set-up
  };
  const Case cases[] = {
      {"a busy component", [](GameObject& o) { o.AddComponent<Mover>()->moving = true; }, 0},
      {"a routine waiting 0.5 s",
       [](GameObject& o) {
         auto* w = o.AddComponent<Waiter>();
         w->StartCoroutine(w->Seconds(0.5f));
       },
       0.5 - 1.0 / 60},
      {"a routine waiting 0.5 s inside another",
       [](GameObject& o) {
         auto* w = o.AddComponent<Waiter>();
         w->StartCoroutine(w->Nested(0.5f));
       },
       0.5 - 1.0 / 60},
      {"a routine waiting 0.5 s at half speed",
       [this](GameObject& o) {
         engine.timeScale = 0.5f;
         auto* w = o.AddComponent<Waiter>();
         w->StartCoroutine(w->Seconds(0.5f));
       },
       1.0 - 1.0 / 60},
      {"a game-time wait while time stands still",
       [this](GameObject& o) {
         engine.timeScale = 0;
         auto* w = o.AddComponent<Waiter>();
         w->StartCoroutine(w->Seconds(0.5f));
       },
       inf},
      {"a real-time wait while time stands still",
       [this](GameObject& o) {
         engine.timeScale = 0;
         auto* w = o.AddComponent<Waiter>();
         w->StartCoroutine(w->RealSeconds(0.25f));
       },
       0.25 - 1.0 / 60},
      {"a routine waiting for the next frame",
       [](GameObject& o) {
         auto* w = o.AddComponent<Waiter>();
         w->StartCoroutine(w->Frames());
       },
       0},
      {"a routine waiting on a condition",
       [](GameObject& o) {
         auto* w = o.AddComponent<Waiter>();
         w->StartCoroutine(w->Condition());
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.timeScale = 1;
    GameObject* o = NewObject(c.what);
    c.set(*o);
    engine.Step();  // starts what was added; a routine's wait began in the frame before
    const double idle = engine.IdleFor();
    if (c.expected == inf)
      EXPECT_EQ(idle, inf);
    else
      EXPECT_NEAR(idle, c.expected, 1e-4);
    Destroy(o);
    engine.Step();
  }

  // A frame with input, or one in which a routine ran, is followed by one more frame:
  // what changed is mirrored there.
  engine.timeScale = 1;
  engine.Step();
  ASSERT_EQ(engine.IdleFor(), inf);
  backend().AddKey(engine.frameCount + 1, Key::Return);
  engine.Step();
  EXPECT_EQ(engine.IdleFor(), 0) << "a key came in this frame";
  engine.RunFrames(2);  // the key goes up in the next
  EXPECT_EQ(engine.IdleFor(), inf);
  auto* w = NewObject("w")->AddComponent<Waiter>();
  w->StartCoroutine(w->Seconds(0.05f));
  engine.RunFrames(3);
  EXPECT_EQ(engine.IdleFor(), 0) << "the routine ran in this frame";
  engine.Step();
  EXPECT_EQ(engine.IdleFor(), inf);
}
