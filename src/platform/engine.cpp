/*
 * Runs the game frame by frame: Step gathers input, moves the clocks, calls components and
 * routines, then carries out destroys and scene switches before it commits and presents.
 * Components sit in numbered slots with a parallel list of callback masks and one list of slots
 * per frame callback; a destroyed one leaves a blank slot until the frame's end. Destroyed objects
 * wait in graves, so pointers still in use during callbacks keep pointing at memory that exists.
 * The namespaces at the end forward to the current engine and give a fallback when there is none.
 */
#include "platform/engine.h"

#include <algorithm>
#include <limits>

#include "platform/log.h"
#include "platform/random.h"

namespace {
// The engine the facades below speak to: the newest one made, or null.
Engine* g_engine = nullptr;
}

// ---- Scene -----------------------------------------------------------------------

Scene::~Scene() = default;

// The scene owns the new object through roots_; the caller gets a plain pointer that must not be
// deleted.
GameObject* Scene::CreateRoot(std::string name) {
  auto o = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = o.get();
  raw->scene_ = this;
  roots_.push_back(std::move(o));
  return raw;
}

// ---- Engine ----------------------------------------------------------------------

Engine::Engine(std::unique_ptr<Backend> backend, uint64_t seed) : backend_(std::move(backend)) {
  if (g_engine != nullptr) Debug::LogError("a second Engine was made while one exists; the newest one is current");
  g_engine = this;
  Random::InitState(seed);
  active_ = std::make_unique<Scene>("");
  active_->live_ = true;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  persistent_->live_ = true;
}

Engine::~Engine() {
  // Routines first (their frames may hold Refs), then every object with its callbacks.
  routines_.clear();
  loads_.clear();
  if (active_) DestroySceneObjects(*active_);
  if (persistent_) DestroySceneObjects(*persistent_);
  // OnDisable and OnDestroy may have started routines, which must go before the graves free their
  // owners.
  routines_.clear();
  graveObjects_.clear();
  graveComponents_.clear();
  active_.reset();
  persistent_.reset();
  for (Component* c : components_)
    if (c) c->engineIndex_ = -1;
  components_.clear();
  callbackMasks_.clear();
  for (auto& list : callers_) list.clear();
  // A newer engine may have become current meanwhile; then the pointer is left to it.
  if (g_engine == this) g_engine = nullptr;
}

Engine* Engine::current() { return g_engine; }

// While a builder runs this is the scene being built. A load asked for by a builder is therefore
// owned by the new scene, and is not dropped as one of the old scene's when the switch comes.
Scene* Engine::targetScene() const { return building_ ? building_ : active_.get(); }

namespace {
// The list of callers_ for a frame callback, or -1 for the others (focus, pause).
constexpr int CallerList(uint8_t callback) {
  return callback == Component::kUpdate        ? 0
         : callback == Component::kLateUpdate  ? 1
         : callback == Component::kFixedUpdate ? 2
                                               : -1;
}
}  // namespace

// New slots go at the end, which keeps each list in callers_ in rising slot order; CallOnAll
// relies on that to stop early. A component whose mask has Update and LateUpdate lands in lists 0
// and 1.
void Engine::RegisterComponent(Component* c) {
  const uint32_t slot = static_cast<uint32_t>(components_.size());
  c->engineIndex_ = static_cast<int>(slot);
  components_.push_back(c);
  const uint8_t mask = c->CallbackMask();
  callbackMasks_.push_back(mask);
  for (uint8_t cb : {Component::kUpdate, Component::kLateUpdate, Component::kFixedUpdate})
    if ((mask & cb) != 0) callers_[static_cast<size_t>(CallerList(cb))].push_back(slot);
}

// Blanks the slot instead of erasing it, because a walk by index may be under way and the slots
// behind must not shift. The zero mask keeps later walks off it, and CompactComponents closes the
// gap.
void Engine::ForgetComponent(Component* c) {
  if (c->engineIndex_ >= 0 && c->engineIndex_ < static_cast<int>(components_.size()) &&
      components_[c->engineIndex_] == c) {
    components_[c->engineIndex_] = nullptr;
    callbackMasks_[c->engineIndex_] = 0;
    componentsDirty_ = true;
  }
  c->engineIndex_ = -1;
}

// Closes the gaps and keeps the order: slots A, null, C become A, C, and C's index goes from 2 to
// 1. Slot numbers change here, so this must not run inside a walk over components; Step calls it
// after its callbacks are over.
void Engine::CompactComponents() {
  if (!componentsDirty_) return;
  size_t out = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i] == nullptr) continue;
    components_[i]->engineIndex_ = static_cast<int>(out);
    callbackMasks_[out] = callbackMasks_[i];
    components_[out++] = components_[i];
  }
  components_.resize(out);
  callbackMasks_.resize(out);
  // The lists hold old slot numbers now, so they are rebuilt from the moved masks, again in rising
  // order.
  for (auto& list : callers_) list.clear();
  for (size_t i = 0; i < out; ++i)
    for (uint8_t cb : {Component::kUpdate, Component::kLateUpdate, Component::kFixedUpdate})
      if ((callbackMasks_[i] & cb) != 0)
        callers_[static_cast<size_t>(CallerList(cb))].push_back(static_cast<uint32_t>(i));
  componentsDirty_ = false;
}

// Held as a Ref, so a component destroyed before its turn is passed over. One queued twice starts
// once, as Step checks started_.
void Engine::QueueStart(Component* c) { startQueue_.emplace_back(c); }

// The conditions are tested just before each call, not when the walk begins: a component that an
// earlier callback disabled or destroyed is skipped in the same walk.
void Engine::CallOnAll(uint8_t callback, const std::function<void(Component&)>& fn) {
  auto call = [&](size_t i) {
    if ((callbackMasks_[i] & callback) == 0) return;
    Component* c = components_[i];
    if (c != nullptr && c->started_ && c->isActiveAndEnabled() && RunsNow(c)) fn(*c);
  };
  // Those there when the walk begins; a component made by a callback waits for the next.
  const size_t n = components_.size();
  // Callbacks without a list of their own are found by scanning the masks of all slots.
  const int list = CallerList(callback);
  if (list < 0) {
    for (size_t i = 0; i < n && i < components_.size(); ++i) call(i);
    return;
  }
  const std::vector<uint32_t>& slots = callers_[static_cast<size_t>(list)];
  // The size is read anew each time, since a callback may add components and so grow the list.
  // Slots rise, so the first one at or past n means that the rest are new too.
  for (size_t k = 0; k < slots.size(); ++k) {
    const size_t i = slots[k];
    if (i >= n || i >= components_.size()) break;
    call(i);
  }
}

// While the app is paused, only components on persistent objects go on running.
bool Engine::RunsNow(const Component* c) const {
  return !appPaused_ || (c->gameObject() != nullptr && c->gameObject()->persistent());
}

// ---- Frame loop ------------------------------------------------------------------

void Engine::Step() { Step(true); }

// The order of the phases is a contract: input, clocks, fixed updates, starts, updates, routines,
// destroys, scene loads, commit, present. With paceAfter false the frame returns without waiting.
void Engine::Step(bool paceAfter) {
  ++frameCount;
  // Cleared before polling, so that key and button edges last for one frame.
  input = InputFrame{};
  frameEvents_.clear();
  // While this is set, focus, visibility, pause and quit calls also note an event in frameEvents_,
  // which the input hooks then receive along with the input.
  gathering_ = true;
  backend_->PollEvents(*this, input);
  for (size_t i = 0; i < inputHooks_.size(); ++i) {
    InputHook hook = inputHooks_[i].second;  // a copy: the hook may remove itself
    hook(*this, input, frameEvents_);
  }
  gathering_ = false;

  const double dt = backend_->FrameDelta();
  // The unscaled clock takes the whole delta, however long; only deltaTime is capped and scaled.
  unscaledDeltaTime = static_cast<float>(dt);
  unscaledTime += dt;
  // Back from away, the time since the last frame was spent away: one frame's worth.
  const float cap = wasAway_ ? 1.0f / static_cast<float>(std::max(1, targetFrameRate)) : maximumDeltaTime;
  // Updated after the cap has used the old value, which a focus or visibility change during
  // polling may have set. Coming back after 30 seconds at a target of 60 counts as 1/60 s times
  // timeScale; while still away, scaled time stands still.
  wasAway_ = away();
  deltaTime = wasAway_ ? 0.0f : std::min(static_cast<float>(dt), cap) * timeScale;
  time += deltaTime;

  // Unspent time carries over: with a fixed step of 0.02, a frame of 0.05 runs two steps and
  // leaves 0.01. At most 8 steps run in a frame, so slow steps cannot pile up ever more work.
  physicsAccumulator_ += deltaTime;
  for (int steps = 0; physicsAccumulator_ >= fixedDeltaTime && steps < 8; ++steps) {
    physicsAccumulator_ -= fixedDeltaTime;
    // Starts come later in the frame, and CallOnAll skips what has not started, so a new component
    // gets no FixedUpdate before its Start.
    CallOnAll(Component::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
  }
  if (physicsAccumulator_ >= fixedDeltaTime) physicsAccumulator_ = 0;  // drop what a stall piled up

  // Start of components that became active since the last update phase.
  std::vector<Ref<Component>> starting;
  // Swapped out first: what a Start callback queues goes into the fresh queue and waits for the
  // next frame.
  starting.swap(startQueue_);
  for (auto& ref : starting) {
    Component* c = ref.get();
    if (c == nullptr || c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when it becomes active
    if (!RunsNow(c)) {
      startQueue_.push_back(std::move(ref));  // starts once the app runs again
      continue;
    }
    // Set before the call, so that a second entry in the queue cannot start it again. The update
    // walks below already include it, so Start and the first Update fall in the same frame.
    c->started_ = true;
    c->Start();
  }
  CallOnAll(Component::kUpdate, [](Component& c) { c.Update(); });
  CallOnAll(Component::kLateUpdate, [](Component& c) { c.LateUpdate(); });

  // A change in the resume counter shows that some routine ran in this frame; IdleFor then keeps
  // the next frame from being slept through.
  const unsigned long long resumes = Routine::resumes();
  RunRoutines(false);
  RunRoutines(true);
  routinesRan_ = Routine::resumes() != resumes;

  ProcessDestroys();
  ProcessSceneLoads();
  // Scene builders and the callbacks of a switch may have scheduled destroys of their own; those
  // are carried out before the new scene is first drawn.
  ProcessDestroys();
  // Freed only after updates, routines and loads. A callback that called LoadSceneNow, for one,
  // returns into an object that is already in the grave.
  graveObjects_.clear();
  graveComponents_.clear();
  CompactComponents();

  RunCommitHooks();
  backend_->Present(*this);
  // After the frame that ends the run (quit asked for, or Run's last) nothing is drawn
  // again, so there is no deadline to wait for.
  if (paceAfter && !quit_) {
    backend_->WaitForNextFrame(targetFrameRate);
    if (backend_->sleepsWhenIdle())
      if (const double idle = IdleFor(); idle > 0) backend_->WaitForInput(idle);
  }
}

// A key or button that is merely held counts too; a mouse that only moved does not.
bool Engine::HadInput() const {
  const InputFrame& in = input;
  if (!in.touches.empty() || in.wheel != 0 || !in.textInput.empty()) return true;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    if (in.keyDown[k] || in.keyHeld[k] || in.keyUp[k]) return true;
  for (int b = 0; b < 3; ++b)
    if (in.mouseDown[b] || in.mouseHeld[b] || in.mouseUp[b]) return true;
  return false;
}

// How many seconds the loop may sleep: 0 means the next frame must run, infinity that nothing here
// waits for a time. Pending starts, loads and destroys each need a frame, so they rule out sleep.
double Engine::IdleFor() const {
  if (quit_ || awakeHolds_ > 0 || !startQueue_.empty() || !loads_.empty() || !destroyObjects_.empty() ||
      !destroyComponents_.empty())
    return 0;
  // What input or a routine changed in this frame is followed by components in the next
  // one (an idle component may only mirror it): that frame runs.
  if (HadInput() || !frameEvents_.empty() || routinesRan_) return 0;
  for (const auto& slots : callers_)
    for (const uint32_t i : slots) {
      const Component* c = i < components_.size() ? components_[i] : nullptr;
      // One running component that does not call itself idle is enough to keep the frames coming.
      if (c != nullptr && c->started_ && c->isActiveAndEnabled() && RunsNow(c) && !c->Idle()) return 0;
    }
  double wait = std::numeric_limits<double>::infinity();
  for (const RoutineSlot& r : routines_) {
    const Component* owner = r.owner;
    if (owner == nullptr || !*r.ownerAlive || r.routine.done() || !RunsNow(owner)) continue;
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) continue;
    // The earliest routine decides: waits of 2 and 0.5 seconds allow a sleep of 0.5.
    wait = std::min(wait, Routine::SecondsToWait(r.routine.handle()));
    if (wait <= 0) return 0;
  }
  return wait;
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !quit_; ++i) Step();
}

// The predicate is asked before each frame and once more after the last, so a maxFrames of 0 still
// tests it once and runs nothing.
bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    Step();
  }
  return pred();
}

void Engine::Run(int maxFrames) {
  // A run of so many frames counts frames that run, not time: it never sleeps.
  if (maxFrames > 0) HoldAwake(true);
  // Only the last frame of a counted run skips the wait: with maxFrames 3, i of 0 and 1 pace and i
  // of 2 does not.
  for (int i = 0; !quit_ && (maxFrames <= 0 || i < maxFrames); ++i) Step(maxFrames <= 0 || i + 1 < maxFrames);
  if (maxFrames > 0) HoldAwake(false);
  // Commits once more on the way out, even when a quit asked for earlier meant that no frame ran.
  RunCommitHooks();
}

// ---- Routines --------------------------------------------------------------------

int Engine::AddRoutine(Component* owner, Routine r) {
  if (!r.valid() || owner == nullptr || !owner->alive()) return 0;
  // Taken before r is moved away. The handle points at the coroutine frame, so it stays good if
  // the first run starts other routines and the list is reallocated.
  Routine::Handle h = r.handle();
  const int id = nextRoutineId_++;
  // Registered before it first runs, so that it can stop itself or its owner.
  routines_.push_back({id, owner, owner->aliveFlag(), std::move(r)});
  Routine::Begin(h);
  return h.promise().done ? 0 : id;
}

// Only clears the owner, because a routine may be stopping itself and its frame must outlast the
// call. The slot goes at the end of the next RunRoutines. An id that belongs to another owner is
// ignored.
void Engine::StopRoutine(Component* owner, int id) {
  for (auto& s : routines_)
    if (s.id == id && s.owner == owner) s.owner = nullptr;
}

void Engine::StopRoutines(Component* owner) {
  for (auto& s : routines_)
    if (s.owner == owner) s.owner = nullptr;
}

void Engine::RunRoutines(bool endOfFrame) {
  // Routines started during this pass are not stepped in it; the next pass takes them up.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copy what we need: a resumed routine may start others and grow the list.
    Component* owner = routines_[i].owner;
    if (owner == nullptr || !*routines_[i].ownerAlive) continue;
    Routine::Handle h = routines_[i].routine.handle();
    if (h.promise().done) continue;
    // An inactive object ends its routines for good, and switching it on again does not resume
    // them. Disabling just the component does not end them, and an app pause below only holds them
    // back.
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
      routines_[i].owner = nullptr;
      continue;
    }
    if (!RunsNow(owner)) continue;
    Routine::Step(h, endOfFrame);
  }
  // Drop finished and stopped routines (their frames are destroyed here, never mid-run).
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(),
                     [](const RoutineSlot& s) { return s.owner == nullptr || !*s.ownerAlive || s.routine.done(); }),
      routines_.end());
}

// ---- Destroying ------------------------------------------------------------------

void Engine::ScheduleDestroy(GameObject* o) {
  o->destroyPending_ = true;
  destroyObjects_.emplace_back(o);
}

void Engine::ScheduleDestroy(Component* c) { destroyComponents_.emplace_back(c); }

// Each list is swapped out before it is walked, as callbacks may schedule more. The loop goes on
// until both lists stay empty, so a chain of destroys ends within one call.
void Engine::ProcessDestroys() {
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& c : comps)
      if (c) DestroyNow(c.get());
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& o : objs)
      if (o) DestroyNow(o.get());
  }
}

// Each flag is changed before its callback runs, so a callback that leads back here does not get
// called twice. OnDisable goes only to a component that was enabled, OnDestroy only to one that
// was awoken.
void Engine::DestroyNow(Component* c) {
  if (!c->alive()) return;
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_ && !c->destroyCalled_) {
    c->destroyCalled_ = true;
    c->OnDestroy();
  }
  c->MarkDead();
  ForgetComponent(c);
  GameObject* owner = c->gameObject();
  if (owner == nullptr) return;
  auto& list = owner->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    // Ownership passes to the grave: the component leaves its object now, but its memory stays
    // until the end of the frame.
    graveComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void Engine::DestroyNow(GameObject* o) {
  if (!o->alive()) return;
  // Callbacks first, while the tree is whole: OnDisable of the active ones, then OnDestroy.
  std::vector<Ref<Component>> comps;
  o->VisitSubtree(true, [&](GameObject& g) {
    for (auto& c : g.components_) comps.emplace_back(c.get());
  });
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (c != nullptr && c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (c != nullptr && c->awoken_ && !c->destroyCalled_) {
      c->destroyCalled_ = true;
      c->OnDestroy();
    }
  }
  if (!o->alive()) return;  // a callback destroyed it already
  // Visits the tree again instead of reusing comps, so that components added by the callbacks are
  // marked and unregistered as well.
  o->VisitSubtree(true, [&](GameObject& g) {
    for (auto& c : g.components_) {
      c->MarkDead();
      ForgetComponent(c.get());
    }
  });
  // Collected before Detach, so that every object of the subtree is marked dead once the root has
  // left its parent or scene.
  std::vector<GameObject*> all;
  o->VisitSubtree(true, [&](GameObject& g) { all.push_back(&g); });
  std::unique_ptr<GameObject> owned = o->Detach();
  for (GameObject* g : all) g->MarkDead();
  if (owned) graveObjects_.push_back(std::move(owned));
}

void Engine::Bury(std::unique_ptr<GameObject> o) { graveObjects_.push_back(std::move(o)); }
void Engine::Bury(std::unique_ptr<Component> c) { graveComponents_.push_back(std::move(c)); }

// Moves a root with its whole subtree to the persistent scene. A scene switch destroys only the
// active scene's roots, so it no longer reaches them, and RunsNow lets them run while the app is
// paused.
void Engine::Persist(GameObject* root) {
  if (root->persistent_) return;
  Scene* from = root->scene_;
  std::unique_ptr<GameObject> owned;
  if (from != nullptr) {
    auto& list = from->roots_;
    auto it = std::find_if(list.begin(), list.end(), [root](const auto& p) { return p.get() == root; });
    // Not among its scene's roots, so it is a child of something: it stays where it is.
    if (it == list.end()) return;
    owned = std::move(*it);
    list.erase(it);
  }
  Scene* to = persistent_.get();
  root->VisitSubtree(true, [to](GameObject& g) {
    g.scene_ = to;
    g.persistent_ = true;
  });
  to->roots_.push_back(std::move(owned));
}

void Engine::DestroySceneObjects(Scene& s) {
  // Refs, because destroying one root may destroy others through its callbacks.
  std::vector<Ref<GameObject>> roots;
  for (auto& r : s.roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r) DestroyNow(r.get());
}

// ---- Scenes ----------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("no scene named \"" + name + "\"");
    return false;
  }
  auto op = std::make_shared<AsyncOperation>();
  loads_.push_back({name, op, nullptr, -1, targetScene()});  // -1: switch at the end of this frame
  return true;
}

// An unknown name gives an operation that is already done, so a caller waiting on isDone does not
// wait for ever.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!HasScene(name)) {
    Debug::LogError("no scene named \"" + name + "\"");
    op->isDone = true;
    return op;
  }
  loads_.push_back({name, op, nullptr, frameCount, targetScene()});
  return op;
}

// Builds and switches before it returns. The old scene's objects get their destroy callbacks
// inside this call, but their memory waits in the grave.
bool Engine::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Debug::LogError("no scene named \"" + name + "\"");
    return false;
  }
  SwitchTo(BuildScene(name));
  return true;
}

// The previous value of building_ is put back, so a builder that builds another scene goes on
// adding to its own. Callers check HasScene first, as looking up an unknown name here would insert
// an empty builder.
std::unique_ptr<Scene> Engine::BuildScene(const std::string& name) {
  auto s = std::make_unique<Scene>(name);
  Scene* prev = building_;
  building_ = s.get();
  builders_[name](*s);
  building_ = prev;
  return s;
}

// Each load has two stages: it is built and kept in staged, then switched to once activation is
// allowed. A load held back stays at progress 0.9 over any number of frames. One asked for by
// LoadSceneAsync in frame 10 is built in frame 11; LoadScene's -1 lets it through in the same
// frame.
void Engine::ProcessSceneLoads() {
  for (size_t i = 0; i < loads_.size();) {
    if (!loads_[i].staged) {
      // A background load is built in the frame after it was asked for.
      if (loads_[i].requestedFrame >= 0 && loads_[i].requestedFrame == frameCount) {
        ++i;
        continue;
      }
      // The builder may ask for loads of its own, which grows the list: index, no reference.
      const std::string name = loads_[i].name;
      std::unique_ptr<Scene> built = BuildScene(name);
      loads_[i].staged = std::move(built);
      loads_[i].op->progress = 0.9f;
    }
    if (!loads_[i].op->allowSceneActivation) {
      ++i;
      continue;
    }
    std::unique_ptr<Scene> next = std::move(loads_[i].staged);
    // Kept in a local, because the erase below removes the entry that held it.
    auto op = loads_[i].op;
    loads_.erase(loads_.begin() + static_cast<long>(i));
    // A load held back by the scene that now goes would otherwise wait for ever, with
    // its built scene kept: it is dropped. Loads the new scene asked for while it was
    // built, and loads free to switch, still run, in order.
    const Scene* going = active_.get();
    std::vector<PendingLoad> held;
    for (size_t k = 0; k < loads_.size();) {
      if (loads_[k].owner == going && !loads_[k].op->allowSceneActivation) {
        held.push_back(std::move(loads_[k]));
        loads_.erase(loads_.begin() + static_cast<long>(k));
      } else {
        ++k;
      }
    }
    SwitchTo(std::move(next));
    op->progress = 1.0f;
    op->isDone = true;
    for (auto& h : held) h.op->cancelled = true;
    held.clear();  // their scenes never went live: no callbacks, just freed
    // The switch may have added or removed loads, so the search begins again from the front.
    i = 0;
  }
}

// The old objects are destroyed while their scene is still the active one; the new scene is active
// and live before its roots wake, so their callbacks find it in place.
void Engine::SwitchTo(std::unique_ptr<Scene> next) {
  if (active_) DestroySceneObjects(*active_);
  std::unique_ptr<Scene> old = std::move(active_);
  active_ = std::move(next);
  active_->live_ = true;
  // Waking one root may destroy another, so they are held as Refs and tested before use.
  std::vector<Ref<GameObject>> roots;
  for (auto& r : active_->roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r && r->activeInHierarchy()) r->PropagateActive(true);
  // The old scene's objects are already in the grave; its shell goes now.
}

// ---- Focus and commit hooks ------------------------------------------------------

void Engine::RequestQuit() {
  if (gathering_ && !quit_) frameEvents_.push_back(LifecycleEvent::Quit);
  quit_ = true;
}

int Engine::AddInputHook(InputHook fn) {
  inputHooks_.emplace_back(nextHookId_, std::move(fn));
  // Input and commit hooks draw ids from the same counter, so no id occurs in both lists.
  return nextHookId_++;
}

void Engine::RemoveInputHook(int id) {
  inputHooks_.erase(
      std::remove_if(inputHooks_.begin(), inputHooks_.end(), [id](const auto& h) { return h.first == id; }),
      inputHooks_.end());
}

void Engine::SetFocus(bool hasFocus) {
  if (gathering_) frameEvents_.push_back(hasFocus ? LifecycleEvent::FocusIn : LifecycleEvent::FocusOut);
  focus_ = hasFocus;
  ApplyAttention();
  // Losing focus commits at once instead of at the end of the frame.
  if (!hasFocus) RunCommitHooks();
}

void Engine::SetShown(bool shown) {
  if (gathering_) frameEvents_.push_back(shown ? LifecycleEvent::Shown : LifecycleEvent::Hidden);
  shown_ = shown;
  // Attention before pause: on hiding, components hear OnApplicationFocus(false) before
  // OnApplicationPause(true).
  ApplyAttention();
  ApplyPaused(!shown);
}

void Engine::ApplyAttention() {
  if (away()) wasAway_ = true;
  const bool attended = focus_ && shown_;
  // Focus and visibility count together, and only a change of the two combined is reported. A
  // window that loses focus and is then hidden sends one OnApplicationFocus(false), not two.
  if (attended == attended_) return;
  attended_ = attended;
  const size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if ((callbackMasks_[i] & Component::kFocus) == 0) continue;
    if (c != nullptr && c->awoken_ && c->isActiveAndEnabled()) c->OnApplicationFocus(attended);
  }
}

void Engine::SetPaused(bool paused) {
  if (gathering_) frameEvents_.push_back(paused ? LifecycleEvent::Background : LifecycleEvent::Foreground);
  backgrounded_ = paused;
  ApplyPaused(paused);
}

void Engine::HoldForScreen(bool hold) {
  // Holds are counted: two holds need two releases, and a release too many stays at 0.
  screenHolds_ = hold ? screenHolds_ + 1 : std::max(0, screenHolds_ - 1);
  ApplyPaused(hold);
}

void Engine::ApplyPaused(bool commit) {
  // Any one of the three causes pauses the app, and it resumes when none is left. Being shown
  // again while a screen hold stands changes nothing, so no callback is made.
  const bool paused = backgrounded_ || !shown_ || screenHolds_ > 0;
  if (paused) wasAway_ = true;
  if (paused != appPaused_) {
    appPaused_ = paused;
    const size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
      Component* c = components_[i];
      if ((callbackMasks_[i] & Component::kPause) == 0) continue;
      if (c != nullptr && c->awoken_ && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    }
  }
  // Commits on request even if the paused state did not change.
  if (commit) RunCommitHooks();
}

int Engine::AddCommitHook(std::function<void()> fn) {
  commitHooks_.emplace_back(nextHookId_, std::move(fn));
  return nextHookId_++;
}

void Engine::RemoveCommitHook(int id) {
  commitHooks_.erase(
      std::remove_if(commitHooks_.begin(), commitHooks_.end(), [id](const auto& h) { return h.first == id; }),
      commitHooks_.end());
}

void Engine::RunCommitHooks() {
  // Called in the order they were added, straight from the list, so a hook must not add or remove
  // commit hooks while it runs.
  for (auto& [id, fn] : commitHooks_) fn();
}

// ---- Facades ---------------------------------------------------------------------

namespace Time {
float deltaTime() { return g_engine ? g_engine->deltaTime : 0.0f; }
float unscaledDeltaTime() { return g_engine ? g_engine->unscaledDeltaTime : 0.0f; }
float time() { return g_engine ? static_cast<float>(g_engine->time) : 0.0f; }
float unscaledTime() { return g_engine ? static_cast<float>(g_engine->unscaledTime) : 0.0f; }
float timeScale() { return g_engine ? g_engine->timeScale : 1.0f; }
void SetTimeScale(float s) {
  // Negative scales become 0, so scaled time can stop but not run backwards.
  if (g_engine) g_engine->timeScale = s < 0 ? 0 : s;
}
float fixedDeltaTime() { return g_engine ? g_engine->fixedDeltaTime : 0.02f; }
long long frameCount() { return g_engine ? g_engine->frameCount : 0; }
}  // namespace Time

namespace Application {
int targetFrameRate() { return g_engine ? g_engine->targetFrameRate : 60; }
void SetTargetFrameRate(int fps) {
  if (g_engine) g_engine->targetFrameRate = fps;
}
void Quit() {
  if (g_engine) g_engine->RequestQuit();
}
void OpenURL(const std::string& url) {
  if (g_engine) g_engine->backend().OpenURL(url);
}
}  // namespace Application

namespace Screen {
int width() { return g_engine ? static_cast<int>(g_engine->backend().ScreenSize().x) : 0; }
int height() { return g_engine ? static_cast<int>(g_engine->backend().ScreenSize().y) : 0; }
ScreenInsets safeInsets() { return g_engine ? g_engine->safeInsets() : ScreenInsets{}; }
}  // namespace Screen

namespace Handheld {
bool canVibrate() { return g_engine != nullptr && g_engine->backend().canVibrate(); }
void Vibrate(int milliseconds, float strength) {
  if (g_engine == nullptr || milliseconds <= 0 || !g_engine->backend().canVibrate()) return;
  g_engine->backend().Vibrate(milliseconds, std::clamp(strength, 0.0f, 1.0f));
}
}  // namespace Handheld

namespace Motion {
bool reduced() { return g_engine != nullptr && g_engine->reducedMotion; }
void SetReduced(bool on) {
  if (g_engine) g_engine->reducedMotion = on;
}
bool deviceAsks() { return g_engine != nullptr && g_engine->backend().prefersReducedMotion(); }
}  // namespace Motion

namespace SceneManager {
bool LoadScene(const std::string& name) { return g_engine && g_engine->LoadScene(name); }
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
  if (!g_engine) return std::make_shared<AsyncOperation>();
  return g_engine->LoadSceneAsync(name);
}
std::string activeSceneName() { return g_engine && g_engine->activeScene() ? g_engine->activeScene()->name() : ""; }
}  // namespace SceneManager

namespace Input {
namespace {
const InputFrame& In() {
  // An empty frame stands in when there is no engine, so the getters below need no check of their
  // own.
  static const InputFrame empty;
  return g_engine ? g_engine->input : empty;
}
}  // namespace
int touchCount() { return static_cast<int>(In().touches.size()); }
Touch GetTouch(int index) {
  const auto& t = In().touches;
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
bool GetKeyDown(Key k) { return In().keyDown[static_cast<int>(k)]; }
bool GetKey(Key k) { return In().keyHeld[static_cast<int>(k)]; }
bool GetKeyUp(Key k) { return In().keyUp[static_cast<int>(k)]; }
bool GetBackKeyUp() { return GetKeyUp(Key::Escape) || GetKeyUp(Key::Back); }
// Clears both keys for the rest of the frame: the first taker gets true, and later calls in that
// frame get false.
bool TakeBackKey() {
  if (!g_engine || !GetBackKeyUp()) return false;
  g_engine->input.keyUp[static_cast<int>(Key::Escape)] = false;
  g_engine->input.keyUp[static_cast<int>(Key::Back)] = false;
  return true;
}
Vec2 mousePosition() { return In().mousePosition; }
bool GetMouseButtonDown(int b) { return b >= 0 && b < 3 && In().mouseDown[b]; }
bool GetMouseButton(int b) { return b >= 0 && b < 3 && In().mouseHeld[b]; }
bool GetMouseButtonUp(int b) { return b >= 0 && b < 3 && In().mouseUp[b]; }
float mouseWheel() { return In().wheel; }
const std::string& inputString() { return In().textInput; }
}  // namespace Input
