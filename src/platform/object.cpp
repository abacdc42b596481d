/*
 * Runs the tree of game objects: makes, moves, shows, finds, copies and destroys them, and calls
 * their components' callbacks. A parent owns its children and a scene its roots; a child that
 * leaves makes an empty slot, which CompactChildren closes before children are counted or walked.
 * Callbacks start from changes in activeInHierarchy or in a component's own switch, in live
 * scenes, and may alter the tree, so loops around them use copied lists and test alive().
 * Instantiate copies the objects, then their components, then points the copied Refs into the copy
 * before the first callback runs.
 */
#include "platform/object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/log.h"

// Instantiate's remapping table: every Ref copied while it is active registers here
// and is pointed at the copy of its target afterwards.
struct CloneContext {
  // Maps the template's objects and components to their copies. Find bisects by the first pointer,
  // so it gives right answers only after Instantiate has sorted the list.
  std::vector<std::pair<const Object*, Object*>> map;  // sorted before lookups
  // Addresses of Refs that still exist: one destroyed while recording is on takes itself out
  // again.
  std::vector<RefBase*> refs;
  Object* Find(const Object* original) const {
    auto it = std::lower_bound(map.begin(), map.end(), original,
                               [](const auto& e, const Object* k) { return e.first < k; });
    // Null means that the target lies outside the template, and the Ref then keeps pointing at it.
    return it != map.end() && it->first == original ? it->second : nullptr;
  }
};

namespace {
// Set while Instantiate copies components and null otherwise, so an ordinary Ref copy costs one
// test. It is per thread: Refs copied on another thread meanwhile are not recorded.
thread_local CloneContext* g_clone = nullptr;

// Ends the process rather than return null, so callers use the result untested. Code that may run
// after the Engine is gone asks Engine::current() itself, as ~Component does.
Engine& RequireEngine() {
  Engine* e = Engine::current();
  if (e == nullptr) {
    std::fprintf(stderr, "fatal: an object was made or destroyed without an Engine\n");
    std::abort();
  }
  return *e;
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Turns about the y axis: 90 degrees take (1, 0, 0) to (0, 0, 1). The early return spares the sine
// and cosine for unturned objects and gives their vectors back unchanged.
Vec3 Turn(Vec3 v, float degrees) {
  if (degrees == 0.0f) return v;
  const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.z * s, v.y, v.x * s + v.z * c};
}
}  // namespace

// ---- EnginePool ----------------------------------------------------------------

namespace EnginePool {
namespace {
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer blocks come from operator new one by one. A pool reuses memory without
// freeing it, which would hide a use after Release.
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Free lists by size class of 16 bytes, up to 512 bytes; larger blocks use the system.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = 32;
constexpr size_t kBlocksPerChunk = 256;
struct FreeBlock {
  // The link lies in the released block itself, so the free lists need no memory of their own.
  FreeBlock* next;
};
// Trivially destructible: valid until the very end.
FreeBlock* g_free[kClasses] = {};
// The unused tail of each class's newest chunk. Blocks are cut from it one at a time,
// so a chunk's pages are touched only as its blocks are first used (a start that makes
// a few objects of a class does not fault in the whole chunk).
char* g_next[kClasses] = {};
// A tail is used up when `g_next` equals `g_end`. Both start as null, so the first request of a
// class fetches a chunk by the same test.
char* g_end[kClasses] = {};

// Rounds up to 16 bytes and counts from 0: 1 to 16 bytes give class 0, 17 give class 1, 512 give
// class 31. Zero bytes would wrap around, so both callers turn them away first.
size_t ClassOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }
}  // namespace

// Reuses the block released last before it cuts a new one. The lists have no lock, so Allocate and
// Release must not run on two threads at once.
void* Allocate(size_t bytes) {
  if (!kPooled || bytes == 0 || bytes > kGrain * kClasses) return ::operator new(bytes);
  const size_t c = ClassOf(bytes);
  if (FreeBlock* b = g_free[c]; b != nullptr) {
    g_free[c] = b->next;
    return b;
  }
  const size_t size = (c + 1) * kGrain;
  if (g_next[c] == g_end[c]) {
    // For 40 bytes the class is 2, the block size 48 and the chunk 48 * 256 = 12288 bytes. Chunks
    // are not given back to the system; their blocks go round through the free list.
    g_next[c] = static_cast<char*>(::operator new(size* kBlocksPerChunk));
    g_end[c] = g_next[c] + size * kBlocksPerChunk;
  }
  void* b = g_next[c];
  g_next[c] += size;
  return b;
}

// `bytes` must fall in the same class as the size given to Allocate: it alone tells whether the
// block is pooled and which list takes it. Too large a size would later hand out a block that is
// too short.
void Release(void* p, size_t bytes) {
  if (p == nullptr) return;
  if (!kPooled || bytes == 0 || bytes > kGrain * kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  const size_t c = ClassOf(bytes);
  b->next = g_free[c];
  g_free[c] = b;
}
}  // namespace EnginePool

namespace ComponentCast {
void Offsets::Add(const std::type_info* type, ptrdiff_t offset) {
  // At most half full: a look-up ends on an empty slot after a few steps.
  if (2 * (used_ + 1) > slots_.size()) {
    // An entry's place depends on the table's size, so growing adds the old entries anew and
    // `used_` is counted again from 0. Sizes stay powers of two, as the masks below require. A
    // table of 16 holds 8 types; the ninth takes it to 32.
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
    used_ = 0;
    for (const Slot& s : old)
      if (s.type != nullptr) Add(s.type, s.offset);
  }
  size_t i = Hash(type) & (slots_.size() - 1);
  while (slots_[i].type != nullptr && slots_[i].type != type) i = (i + 1) & (slots_.size() - 1);
  // A type that is already there gets the new offset and is not counted twice.
  if (slots_[i].type == nullptr) ++used_;
  slots_[i] = {type, offset};
}
}  // namespace ComponentCast

// ---- RefBase -------------------------------------------------------------------

RefBase::RefBase(const RefBase& other) : obj_(other.obj_), alive_(other.alive_) {
  // This is how CloneComponent's copies reach Instantiate: the Refs among a component's members
  // are copied through here.
  if (g_clone != nullptr) g_clone->refs.push_back(this);
}
RefBase::RefBase(RefBase&& other) noexcept : obj_(other.obj_), alive_(std::move(other.alive_)) {
  // A move gives the Ref a new address, so it is recorded like a copy; the old address leaves the
  // list when the emptied Ref is destroyed.
  if (g_clone != nullptr) g_clone->refs.push_back(this);
}
RefBase::~RefBase() {
  if (g_clone != nullptr) {
    auto& v = g_clone->refs;
    // Searched from the back, since a short-lived Ref is likely among the latest. A reverse
    // iterator's base() lies one element further on, hence the step before erasing.
    auto it = std::find(v.rbegin(), v.rend(), this);
    if (it != v.rend()) v.erase(std::next(it).base());
  }
}

// ---- Transform -----------------------------------------------------------------

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

// Scales multiply axis by axis up to the root, whatever the angles between: 2 on the parent and 3
// here give 6.
Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vec3::Scale(p->lossyScale(), localScale) : localScale;
}

float Transform::angle() const {
  const Transform* p = parent();
  return p ? p->angle() + localAngle : localAngle;
}

// Scales, then turns, then moves. With this object at (10, 0, 0), turned by 90 degrees and scaled
// by 2, the local point (1, 0, 0) becomes (2, 0, 0), then (0, 0, 2), then (10, 0, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
  return position() + Turn(Vec3::Scale(local, lossyScale()), angle());
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Undoes TransformPoint in reverse order: (10, 0, 2) from the example there becomes (0, 0, 2),
  // then (2, 0, 0), then (1, 0, 0). An axis scaled to 0 has lost its value, so it gives 0 instead
  // of a division by zero.
  const Vec3 d = Turn(world - position(), -angle());
  const Vec3 s = lossyScale();
  return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

// Worked out from the ancestors at each call and stored nowhere, so a moved, turned or scaled
// parent shows at once.
Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  owner_->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return owner_->childCount(); }

Transform* Transform::GetChild(int index) const {
  GameObject* c = owner_->GetChild(index);
  return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* c = owner_->FindChild(path);
  return c ? &c->transform() : nullptr;
}

// ---- Component -----------------------------------------------------------------

Component::~Component() {
  // Only a component known to the Engine has an index of 0 or more. The Engine may already be gone
  // at shutdown, and then there is nothing to tell.
  if (engineIndex_ >= 0)
    if (Engine* e = Engine::current()) e->ForgetComponent(this);
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && alive() && owner_ != nullptr && owner_->activeInHierarchy() && owner_->scene() != nullptr &&
         owner_->scene()->live();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // On a hidden object or in a scene that is not live, only the flag changes; PropagateActive
  // calls OnEnable once the object is shown.
  if (owner_ == nullptr || !owner_->activeInHierarchy() || !owner_->scene() || !owner_->scene()->live()) return;
  // `enabledCalled_` notes an OnEnable that no OnDisable has answered yet, which keeps the two in
  // pairs. It changes before the callback, so a callback that switches the component again finds
  // the present state.
  if (on && !enabledCalled_) {
    enabledCalled_ = true;
    OnEnable();
    if (!started_) RequireEngine().QueueStart(this);
  } else if (!on && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

int Component::StartCoroutine(Routine routine) { return RequireEngine().AddRoutine(this, std::move(routine)); }
void Component::StopCoroutine(int id) { RequireEngine().StopRoutine(this, id); }
void Component::StopAllCoroutines() { RequireEngine().StopRoutines(this); }

// ---- GameObject ----------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  // The object and its components are marked dead before the first one is destroyed, so a
  // destructor that looks at its owner or a sibling finds alive() false. Components go before
  // children.
  MarkDead();
  for (auto& c : components_) c->MarkDead();
  components_.clear();
  children_.clear();
}

bool GameObject::activeInHierarchy() const {
  if (!alive()) return false;
  for (const GameObject* o = this; o != nullptr; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Compared across the change, because the flag alone need not alter what is visible: under a
  // hidden parent both values are false and no callbacks run.
  const bool was = activeInHierarchy();
  activeSelf_ = on;
  const bool now = activeInHierarchy();
  if (was != now && scene_ != nullptr && scene_->live()) PropagateActive(now);
}

namespace {
// A copy of a short list that callbacks cannot disturb; stays on the stack for the
// usual handful of entries. Destroyed entries keep their memory until the end of the
// frame, so a raw pointer plus alive() is a safe test here.
template <class T, size_t N = 8>
class Snapshot {
 public:
  template <class List>
  explicit Snapshot(const List& list) : size_(list.size()) {
    // Up to 8 entries go into the array inside the object; only longer lists allocate.
    T** dst = size_ <= N ? inline_ : (heap_.resize(size_), heap_.data());
    for (size_t i = 0; i < size_; ++i) dst[i] = list[i].get();
  }
  T** begin() { return size_ <= N ? inline_ : heap_.data(); }
  T** end() { return begin() + size_; }

 private:
  size_t size_;
  T* inline_[N];
  std::vector<T*> heap_;
};
}  // namespace

// Brings the callbacks in line with a visibility that has already changed: the object's own
// components first, then the children. SetActive, SetParent and Instantiate call it after the tree
// is settled, so a callback sees the final state.
void GameObject::PropagateActive(bool nowActive) {
  Engine& engine = RequireEngine();
  Snapshot<Component> comps(components_);
  for (Component* c : comps) {
    if (!c->alive()) continue;
    if (nowActive) {
      // The nested SetActive has already sent its own OnDisable calls down the tree, so going on
      // would wake components of a hidden object.
      if (!activeInHierarchy()) return;  // a callback hid us again
      // Marked before the call and not reset on hiding, so Awake runs once in a component's life.
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      // Awake may have hidden the object again: then OnEnable waits for the next show.
      if (c->alive() && c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
      if (c->alive() && !c->started_) engine.QueueStart(c);
    } else {
      // A component that was switched off had no OnEnable and gets no OnDisable, but its routines
      // are stopped all the same.
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      engine.StopRoutines(c);
    }
  }
  // The callbacks may have moved children away and left empty slots, which would be null pointers
  // in the snapshot.
  CompactChildren();
  Snapshot<GameObject> kids(children_);
  // A child with its own flag off was hidden before and stays so, and its subtree with it.
  for (GameObject* k : kids)
    if (k->alive() && k->activeSelf_) k->PropagateActive(nowActive);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set and the component registered before Awake, which may already use both.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  Engine& engine = RequireEngine();
  engine.RegisterComponent(raw);
  if (scene_ != nullptr && scene_->live() && activeInHierarchy()) {
    // Awake or OnEnable may destroy the component; the Ref tells, and the later steps are then
    // skipped. In a scene that is not live, or on a hidden object, none of this runs and
    // PropagateActive does it later.
    Ref<Component> ref(raw);
    raw->awoken_ = true;
    raw->Awake();
    if (ref && raw->enabled_ && !raw->enabledCalled_ && activeInHierarchy()) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
    if (ref && !raw->started_) engine.QueueStart(raw);
  }
}

// Takes the object out of its owner's list and hands over the ownership; null when no list holds
// it. The scene is left as it was, for the caller to settle.
std::unique_ptr<GameObject> GameObject::Detach() {
  std::unique_ptr<GameObject> self;
  if (parent_ != nullptr) {
    auto& list = parent_->children_;
    int slot = childSlot_;
    if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot].get() != this) {
      // Not where it was noted (cannot happen while every child comes in by AddChild).
      auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
      slot = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    if (slot >= 0) {
      // The moved-from slot stays as a hole instead of being erased, so siblings keep their slots
      // and removing many children does not shift the list each time.
      self = std::move(list[slot]);
      ++parent_->childHoles_;
    }
  } else if (scene_ != nullptr) {
    auto& list = scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
      self = std::move(*it);
      list.erase(it);
    }
  }
  parent_ = nullptr;
  childSlot_ = -1;
  return self;
}

void GameObject::AddChild(std::unique_ptr<GameObject> child) {
  child->parent_ = this;
  // Holes count in the size, so the slot is right even before the list is compacted.
  child->childSlot_ = static_cast<int>(children_.size());
  children_.push_back(std::move(child));
}

void GameObject::CompactChildren() const {
  if (childHoles_ == 0) return;
  size_t out = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (!children_[i]) continue;
    // Keeps the order of the children and renumbers them: with slots A, empty, B, the child B goes
    // from 2 to 1. The slot must follow the move, since Detach finds the child by it.
    children_[i]->childSlot_ = static_cast<int>(out);
    if (out != i) children_[out] = std::move(children_[i]);
    ++out;
  }
  children_.resize(out);
  childHoles_ = 0;
}

void GameObject::Adopt(std::unique_ptr<GameObject> child) {
  // A child takes its parent's scene, and survives scene switches when the parent does.
  if (child->scene_ != scene_ || child->persistent_ != persistent_) {
    Scene* s = scene_;
    const bool keep = persistent_;
    // Inactive objects are included, or a hidden branch would keep the old scene and be missed
    // when it is shown.
    child->VisitSubtree(true, [s, keep](GameObject& o) {
      o.scene_ = s;
      o.persistent_ = keep;
    });
  }
  AddChild(std::move(child));
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) {
    return;
  }
  // The walk starts at the new parent itself, so it also catches an object put under itself. Such
  // a ring would hang on nothing but itself and make the loops over `parent_` endless.
  for (GameObject* p = newParent; p != nullptr; p = p->parent_) {
    if (p == this) {
      Debug::LogError("SetParent: an object cannot become a child of itself or of its own descendant: " + name);
      return;
    }
  }
  // Taken before Detach, while the old parent still counts; afterwards the same calls would give
  // other values.
  const Vec3 worldPos = transform_.position();
  const Vec3 worldScale = transform_.lossyScale();
  const float worldAngle = transform_.angle();
  const bool was = activeInHierarchy();
  Scene* ownScene = scene_;
  std::unique_ptr<GameObject> self = Detach();
  if (!self) return;  // not in a tree (being destroyed)
  if (newParent != nullptr) {
    newParent->Adopt(std::move(self));
  } else {
    parent_ = nullptr;
    ownScene->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    // Local values are worked out from the new parent: a world angle of 90 under a parent at 30
    // becomes 60, and a world scale of 3 under a scale of 2 becomes 1.5. Where the parent's scale
    // is 0, the world scale is kept. Without `worldPositionStays` the local values stay and the
    // object may jump.
    transform_.localAngle = worldAngle - (parent_ ? parent_->transform_.angle() : 0.0f);
    const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3{1, 1, 1};
    transform_.localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                             ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                             ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    transform_.SetPosition(worldPos);
  }
  const bool now = activeInHierarchy();
  if (was != now && scene_ != nullptr && scene_->live()) PropagateActive(now);
}

GameObject* GameObject::GetChild(int index) const {
  // Closes the holes first, so that `index` counts children and not slots.
  CompactChildren();
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index].get();
}

// Goes down one name at a time: "Panel/Title" looks for "Panel" here and then for "Title" in it.
// At a level the first child with the name is taken, and later namesakes are not tried if the rest
// of the path fails. Hidden children are found too; an empty path gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    cur->CompactChildren();
    for (const auto& c : cur->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    if (next == nullptr) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

int GameObject::siblingIndex() const {
  if (parent_ != nullptr) {
    // Compacting may renumber this object, so the slot is read afterwards.
    parent_->CompactChildren();
    return childSlot_;
  }
  const auto& list = scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SendMessage(std::string_view msg, const MessageArg& arg) {
  // The receivers are fixed before the first handler runs: a handler may add components, which do
  // not get this message, or destroy some, which their Refs then show.
  std::vector<Ref<Component>> comps;
  for (auto& c : components_)
    if (c->Messages() != nullptr) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    if (!ref) continue;
    if (const auto* h = ref->Messages()->Find(msg)) (*h)(*ref, arg);
  }
}

// Visits an object before its children. The children are listed after `fn` has run, so those it
// adds are visited as well; the list is copied because deeper calls may change it. Without
// `includeInactive`, an object that is switched off hides its whole branch.
void GameObject::VisitSubtree(bool includeInactive, const std::function<void(GameObject&)>& fn) const {
  if (!alive() || (!includeInactive && !activeSelf_)) return;
  auto* self = const_cast<GameObject*>(this);
  fn(*self);
  CompactChildren();
  std::vector<GameObject*> kids;
  kids.reserve(children_.size());
  for (const auto& k : children_) kids.push_back(k.get());
  for (GameObject* k : kids)
    if (k->alive()) k->VisitSubtree(includeInactive, fn);
}

// ---- Free functions ------------------------------------------------------------

GameObject* NewObject(std::string name) { return RequireEngine().targetScene()->CreateRoot(std::move(name)); }

GameObject* NewObject(std::string name, GameObject* parent) {
  GameObject* o = NewObject(std::move(name));
  // Made as a root of the target scene and then moved; `false` keeps its local values, now
  // measured from the parent.
  if (parent != nullptr) o->SetParent(parent, false);
  return o;
}

namespace {
// Copies the tree of objects (no components yet), recording original -> copy.
std::unique_ptr<GameObject> CopyTree(const GameObject& src, CloneContext& ctx,
                                     std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  // Copies this one object; Instantiate's loop calls it again for each living child. Neither the
  // active flag nor the scene is set here.
  auto dst = std::make_unique<GameObject>(src.name);
  dst->tag = src.tag;
  dst->layer = src.layer;
  dst->transform().localPosition = src.transform().localPosition;
  dst->transform().localScale = src.transform().localScale;
  dst->transform().localAngle = src.transform().localAngle;
  ctx.map.emplace_back(&src, dst.get());
  pairs.emplace_back(&src, dst.get());
  return dst;
}
}  // namespace

// Scratch lists of Instantiate, kept between calls so that copying a board's cells
// allocates only the copies themselves.
struct InstantiateScratch {
  CloneContext ctx;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::vector<std::pair<GameObject*, std::unique_ptr<Component>>> made;
  bool busy = false;
};

GameObject* Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
  Engine& engine = RequireEngine();
  static InstantiateScratch shared;
  InstantiateScratch local;  // only used if a copy constructor ever copied a template itself
  // A nested call during the copying must not clear the lists that the outer one is still using.
  InstantiateScratch& scratch = shared.busy ? local : shared;
  scratch.busy = true;
  CloneContext& ctx = scratch.ctx;
  auto& pairs = scratch.pairs;
  auto& made = scratch.made;
  ctx.map.clear();
  ctx.refs.clear();
  pairs.clear();
  made.clear();

  // 1. The tree of objects, breadth first over `pairs`.
  std::unique_ptr<GameObject> root = CopyTree(original, ctx, pairs);
  // CopyTree appends to `pairs`, so the loop goes by index and takes both pointers out first; a
  // reference into the vector could dangle when it grows. For A with children B and C, and D under
  // B, the order is A, B, C, D.
  for (size_t i = 0; i < pairs.size(); ++i) {
    const GameObject* src = pairs[i].first;
    GameObject* dst = pairs[i].second;
    // Written directly rather than through SetActive: the copy has no scene yet, and callbacks
    // wait for step 4.
    dst->activeSelf_ = src->activeSelf_;
    src->CompactChildren();
    dst->children_.reserve(src->children_.size());
    for (const auto& child : src->children_) {
      if (!child->alive()) continue;
      dst->AddChild(CopyTree(*child, ctx, pairs));
    }
  }

  // 2. The components, with every Ref they copy recorded.
  g_clone = &ctx;
  for (auto& [src, dst] : pairs) {
    dst->components_.reserve(src->components_.size());
    for (const auto& comp : src->components_) {
      if (!comp->alive()) continue;
      auto copy = comp->CloneComponent();
      if (!copy) {
        // Recording pauses while the error is logged, so that no Ref copied there is taken for one
        // of the component's.
        g_clone = nullptr;
        Debug::LogError("Instantiate: a component of " + src->name + " cannot be copied");
        g_clone = &ctx;
        continue;
      }
      ctx.map.emplace_back(comp.get(), copy.get());
      // Held aside until the Refs are settled, so a copy that could still point into the template
      // is not yet on its object.
      made.emplace_back(dst, std::move(copy));
    }
  }
  g_clone = nullptr;

  // 3. Refs into the template now point into the copy.
  if (!ctx.refs.empty()) {
    // Sorted by template pointer for Find. `pairs` is a separate list and keeps its order, parents
    // before children.
    std::sort(ctx.map.begin(), ctx.map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (RefBase* r : ctx.refs)
      if (Object* copy = ctx.Find(r->target())) r->Retarget(copy);
  }
  for (auto& [dst, comp] : made) {
    Component* raw = comp.get();
    raw->owner_ = dst;
    dst->components_.push_back(std::move(comp));
    engine.RegisterComponent(raw);
  }
  made.clear();

  // 4. Place it and bring it to life (callbacks may copy templates themselves).
  Scene* scene = parent ? parent->scene_ : engine.targetScene();
  GameObject* out = root.get();
  const bool keep = parent != nullptr && parent->persistent_;
  // The last use of the scratch lists. After `busy` is cleared, an Instantiate called from Awake
  // or OnEnable may take them over.
  for (auto& [src, dst] : pairs) {
    dst->scene_ = scene;
    dst->persistent_ = keep;
  }
  scratch.busy = false;
  const Vec3 worldPos = original.transform_.position();
  if (parent != nullptr) {
    parent->AddChild(std::move(root));
  } else {
    scene->roots_.push_back(std::move(root));
  }
  // Only the position is kept in world terms; angle and scale stay local and follow the new
  // parent. Otherwise the copied local position counts from that parent.
  if (worldPositionStays) out->transform_.SetPosition(worldPos);
  if (scene->live() && out->activeInHierarchy()) out->PropagateActive(true);
  return out;
}

void Destroy(GameObject* obj) {
  if (obj != nullptr && obj->alive()) RequireEngine().ScheduleDestroy(obj);
}
void Destroy(Component* c) {
  if (c != nullptr && c->alive()) RequireEngine().ScheduleDestroy(c);
}
void DestroyImmediate(GameObject* obj) {
  if (obj != nullptr && obj->alive()) RequireEngine().DestroyNow(obj);
}

void DontDestroyOnLoad(GameObject* obj) {
  if (obj == nullptr || !obj->alive()) return;
  // The root is what persists, so the object's ancestors and their other children stay along with
  // it.
  GameObject* root = obj;
  while (root->parent() != nullptr) root = root->parent();
  RequireEngine().Persist(root);
}

void ForEachLiveObject(bool includeInactive, const std::function<void(GameObject&)>& fn) {
  Engine* e = Engine::current();
  if (e == nullptr) return;
  for (Scene* s : {e->activeScene(), e->persistentScene()}) {
    if (s == nullptr) continue;
    // The roots are listed first, because `fn` may make or move roots while the walk runs.
    std::vector<GameObject*> roots;
    for (int i = 0; i < s->rootCount(); ++i) roots.push_back(s->GetRoot(i));
    for (GameObject* r : roots) r->VisitSubtree(includeInactive, fn);
  }
}

GameObject* FindObjectByName(std::string_view name) {
  GameObject* found = nullptr;
  // Switched-off branches are not searched. The walk cannot be stopped early, so `found` keeps the
  // first match: the active scene comes before the persistent one, and a parent before its
  // children.
  ForEachLiveObject(false, [&](GameObject& o) {
    if (!found && o.name == name) found = &o;
  });
  return found;
}

GameObject* FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  ForEachLiveObject(false, [&](GameObject& o) {
    if (!found && o.tag == tag) found = &o;
  });
  return found;
}
