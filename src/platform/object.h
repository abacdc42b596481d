// The object model of the engine layer.
//
// [SECTION] Object and Ref: identity, and references that test absent once destroyed
// [SECTION] Transform: local and world position, scale and turn
// [SECTION] Messages: by-name operations a component class offers
// [SECTION] Component: lifecycle callbacks, routines, messages
// [SECTION] GameObject: components, hierarchy, activity, tags
// [SECTION] Free functions: Instantiate, Destroy, Find
//
// Lifecycle of a component, in order:
//   Awake        once, when its object is first active in a live scene
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first Update (at the start of the next update phase)
//   FixedUpdate  per physics step of 0.02 s game time
//   Update       per frame, while active and enabled
//   LateUpdate   per frame, after every Update
//   OnApplicationFocus / OnApplicationPause   focus and background changes
//   OnDisable    when it stops being active and enabled
//   OnDestroy    once, when it or its object is destroyed
// Inactive objects and disabled components get no per-frame calls.
//
// Ownership: a scene owns its root objects, an object owns its children and its
// components. A destroyed object is taken out of the tree at once (or at the end of
// the frame with Destroy) and every Ref to it tests absent; its memory is released at
// the end of the frame, so code still running on its behalf never touches freed memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math.h"

class GameObject;
class Component;
class Scene;
class Engine;
class Routine;
struct CloneContext;

// [SECTION] Object and Ref ---------------------------------------------------------

// Small fixed-size blocks for the engine's many tiny allocations (liveness flags and
// objects): a board of a thousand cells makes thousands of each in one frame. Blocks
// go back to a free list, never to the system. One thread, like the rest of the engine.
// Under AddressSanitizer the pool steps aside, so freed memory is still caught.
namespace EnginePool {
void* Allocate(size_t bytes);
void Release(void* p, size_t bytes);

template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { Release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};
inline std::shared_ptr<bool> NewFlag() { return std::allocate_shared<bool>(Allocator<bool>{}, true); }
}  // namespace EnginePool

// Anything a Ref can point at: a GameObject or a Component.
class Object {
 public:
  Object() : alive_(EnginePool::NewFlag()) {}
  // A copy is a new identity: it never shares the liveness flag of the original.
  Object(const Object&) : alive_(EnginePool::NewFlag()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { *alive_ = false; }

  bool alive() const { return *alive_; }
  const std::shared_ptr<bool>& aliveFlag() const { return alive_; }

 public:
  // Engine use: the object is destroyed; every Ref to it tests absent from now on.
  void MarkDead() { *alive_ = false; }

 private:
  std::shared_ptr<bool> alive_;
};

// Untyped part of Ref: the target and its liveness flag.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) : obj_(o), alive_(o ? o->aliveFlag() : nullptr) {}
  RefBase(const RefBase& other);  // inside Instantiate: retargeted to the copy
  RefBase& operator=(const RefBase& other) = default;
  RefBase(RefBase&& other) noexcept;
  RefBase& operator=(RefBase&&) noexcept = default;
  ~RefBase();

  bool valid() const { return alive_ && *alive_; }
  Object* raw() const { return valid() ? obj_ : nullptr; }
  void Retarget(Object* o) {
    obj_ = o;
    alive_ = o ? o->aliveFlag() : nullptr;
  }
  // The target as it was set, alive or not (for Instantiate's remapping).
  Object* target() const { return obj_; }

 private:
  Object* obj_ = nullptr;
  std::shared_ptr<bool> alive_;
};

// A reference to a GameObject or Component that tests absent once the target is
// destroyed, and never dangles. Inside a template copied with Instantiate, a Ref to
// an object or component of the same template is pointed at the copy's counterpart.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(static_cast<Object*>(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : RefBase(static_cast<Object*>(static_cast<T*>(o.get()))) {}

  T* get() const { return static_cast<T*>(raw()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return valid(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return !valid(); }
  Ref& operator=(T* p) {
    Retarget(static_cast<Object*>(p));
    return *this;
  }
};

// [SECTION] Transform ---------------------------------------------------------------

// Position, scale and turn of an object relative to its parent. The turn is one
// angle in degrees about the view axis (y in board space: counter-clockwise as seen
// from the camera). Hierarchy operations live on GameObject; Transform forwards a few.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }

  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localAngle = 0;  // degrees about the view axis

  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;  // world scale (component-wise product up the chain)
  float angle() const;      // world turn
  // A point given in this transform's local space, in world space, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const;
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // Child by name; "a/b" walks down several levels. Inactive children count too.
  Transform* Find(std::string_view path) const;

 private:
  GameObject* owner_;
};

// [SECTION] Messages ----------------------------------------------------------------

// The optional argument of a by-name message.
using MessageArg = std::variant<std::monostate, int, float, bool, std::string>;

// By-name operations that one component class offers. A class declares its table once:
//   const MessageTable* Messages() const override {
//     static const MessageTable t = MessageTable::Of<LoadMaze>({
//         {"MapLoadAction", [](LoadMaze& c, const MessageArg&) { c.StartMapLoadAction(); }}});
//     return &t;
//   }
class MessageTable {
 public:
  using Handler = std::function<void(Component&, const MessageArg&)>;
  template <class T>
  static MessageTable Of(std::initializer_list<std::pair<const char*, void (*)(T&, const MessageArg&)>> items) {
    MessageTable t;
    for (const auto& [name, fn] : items) {
      auto f = fn;
      t.handlers_.emplace(name, [f](Component& c, const MessageArg& a) { f(static_cast<T&>(c), a); });
    }
    return t;
  }
  const Handler* Find(std::string_view name) const {
    auto it = handlers_.find(std::string(name));
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<std::string, Handler> handlers_;
};

// [SECTION] Component ---------------------------------------------------------------

class Component : public Object {
 public:
  // Deleting through the virtual destructor passes the size of the real class.
  static void* operator new(size_t bytes) { return EnginePool::Allocate(bytes); }
  static void operator delete(void* p, size_t bytes) { EnginePool::Release(p, bytes); }

  Component() = default;
  // Copying a component (Instantiate) copies its configured fields, never its place
  // in the world: the copy is unattached, not awake, not started, with no routines.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Active in the hierarchy and enabled: gets per-frame calls.
  bool isActiveAndEnabled() const;

  // Lifecycle (see the top of this file).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}

  // The per-frame and focus callbacks a class overrides, so the frame loop calls only
  // those (a board of a thousand cells with no Update costs nothing per frame).
  enum : uint8_t {
    kUpdate = 1,
    kLateUpdate = 2,
    kFixedUpdate = 4,
    kFocus = 8,
    kPause = 16,
    kAllCallbacks = 31,
  };
  virtual uint8_t CallbackMask() const { return kAllCallbacks; }
  // A component with per-frame callbacks that has nothing to do until input comes, a
  // timer is due or another component changes something says so here: while every one
  // does, a window may sleep between frames instead of running them. The default is
  // busy, which is always safe.
  virtual bool Idle() const { return false; }

  // By-name operations this component offers (none by default).
  virtual const MessageTable* Messages() const { return nullptr; }

  // Timed routines: the routine runs at once up to its first wait, then resumes in
  // the frame loop. It ends when it returns, when this component or its object is
  // destroyed, when the object is deactivated, or when the scene is unloaded.
  // Returns an id for StopCoroutine (0 when the routine already finished).
  int StartCoroutine(Routine routine);
  void StopCoroutine(int id);
  void StopAllCoroutines();

  // A deep copy of this component (Instantiate). Supplied by Behaviour<T>.
  virtual std::unique_ptr<Component> CloneComponent() const = 0;

 private:
  friend class GameObject;
  friend class Engine;
  friend GameObject* Instantiate(const GameObject&, GameObject*, bool);
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyCalled_ = false;
  int engineIndex_ = -1;  // slot in the engine's component list
};

// `c` as a T (its class or a base or interface of it), or null: what dynamic_cast<T*>
// gives, without its search through the class graph on every call. Where a T sits
// inside an object depends only on the object's class, so each class's answer is
// worked out once by dynamic_cast and kept, per T, keyed by the class's type_info.
// Finding a component of a type among the many of a scene asks this of every one.
namespace ComponentCast {
constexpr ptrdiff_t kNot = PTRDIFF_MIN;  // this class is no T
// A small open-addressed table from type_info to the T's offset in the object.
class Offsets {
 public:
  // The offset for `type`, or false when it is not known yet.
  bool Find(const std::type_info* type, ptrdiff_t& offset) const {
    if (slots_.empty()) return false;
    for (size_t i = Hash(type) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].type == type) {
        offset = slots_[i].offset;
        return true;
      }
      if (slots_[i].type == nullptr) return false;
    }
  }
  void Add(const std::type_info* type, ptrdiff_t offset);

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    ptrdiff_t offset = 0;
  };
  static size_t Hash(const std::type_info* type) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 32);
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};
}  // namespace ComponentCast

template <class T>
T* As(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    if (c == nullptr) return nullptr;
    static thread_local ComponentCast::Offsets offsets;
    const std::type_info* type = &typeid(*c);
    ptrdiff_t offset = 0;
    if (!offsets.Find(type, offset)) {
      T* t = dynamic_cast<T*>(c);
      offset = t == nullptr ? ComponentCast::kNot : reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
      offsets.Add(type, offset);
    }
    return offset == ComponentCast::kNot ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  }
}
template <class T>
const T* As(const Component* c) {
  return As<T>(const_cast<Component*>(c));
}

// Base of every game component: supplies the copy used by Instantiate.
//   class LoadMaze : public Behaviour<LoadMaze> { ... };
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  // A class that does not declare a callback itself (nor has a base that does) names
  // Component's own member here, which has Component's member-pointer type.
  uint8_t CallbackMask() const override {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&Derived::Update), void (Component::*)()>) m |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>) m |= Component::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&Derived::FixedUpdate), void (Component::*)()>) m |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&Derived::OnApplicationFocus), void (Component::*)(bool)>)
      m |= Component::kFocus;
    if constexpr (!std::is_same_v<decltype(&Derived::OnApplicationPause), void (Component::*)(bool)>)
      m |= Component::kPause;
    return m;
  }
  std::unique_ptr<Component> CloneComponent() const override {
    if constexpr (std::is_copy_constructible_v<Derived>) {
      return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    } else {
      return nullptr;
    }
  }
};

// [SECTION] GameObject --------------------------------------------------------------

class GameObject final : public Object {
 public:
  static void* operator new(size_t bytes) { return EnginePool::Allocate(bytes); }
  static void operator delete(void* p, size_t bytes) { EnginePool::Release(p, bytes); }

  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  // Show and hide.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t != nullptr && c->alive()) return t;
    return nullptr;
  }
  // This object and its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](GameObject& o) {
      for (const auto& c : o.components_)
        if (auto* t = As<T>(c.get()); t != nullptr && c->alive()) out.push_back(t);
    });
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  // worldPositionStays: keep the world position and scale (true) or the local values.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int childCount() const {
    CompactChildren();
    return static_cast<int>(children_.size());
  }
  GameObject* GetChild(int index) const;
  GameObject* FindChild(std::string_view path) const;  // see Transform::Find
  int siblingIndex() const;

  // Runs the operation `name` on every component of this object that offers it;
  // a name nobody offers does nothing.
  void SendMessage(std::string_view name, const MessageArg& arg = {});

  // Walks this object and its descendants, depth first.
  void VisitSubtree(bool includeInactive, const std::function<void(GameObject&)>& fn) const;

  bool persistent() const { return persistent_; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  friend GameObject* Instantiate(const GameObject&, GameObject*, bool);
  void AttachComponent(std::unique_ptr<Component> c);
  std::unique_ptr<GameObject> Detach();  // takes this object out of its parent or scene
  void Adopt(std::unique_ptr<GameObject> child);
  // Appends a child to the list, noting its slot.
  void AddChild(std::unique_ptr<GameObject> child);
  // Closes the holes that detached children left in the list (see children_).
  void CompactChildren() const;
  // Runs the callbacks of a change of active-in-hierarchy state over the subtree.
  void PropagateActive(bool nowActive);

  Transform transform_{this};
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  // The children in order. A child taken out leaves an empty slot behind (found by its
  // childSlot_, without a search), so that taking out many children one after another
  // costs each the same whatever the list's length; the slots are closed up, keeping
  // the order, the next time the list is read.
  mutable std::vector<std::unique_ptr<GameObject>> children_;
  mutable int childHoles_ = 0;
  int childSlot_ = -1;  // this object's slot in its parent's children_
  std::vector<std::unique_ptr<Component>> components_;
};

// [SECTION] Free functions ----------------------------------------------------------

// A new empty object at the root of the scene being built, or of the active scene.
GameObject* NewObject(std::string name);
// A new empty object under `parent` (at its origin, local values identity).
GameObject* NewObject(std::string name, GameObject* parent);
// Deep copy of `original` with its children and components and their configured
// fields; the copy is placed under `parent` (keeping the original's local values), or
// at the root of the scene being built / the active scene when `parent` is null.
// With worldPositionStays the copy keeps the original's world position instead.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr, bool worldPositionStays = false);
// Destroy at the end of this frame (after routines, before the scene switch).
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Destroy now: callbacks run and Refs test absent at once; memory goes at frame end.
void DestroyImmediate(GameObject* obj);
// Marks a root object to survive scene switches.
void DontDestroyOnLoad(GameObject* obj);
// First active object with this name in the active scene or the surviving objects.
GameObject* FindObjectByName(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
// Components of a type on active objects of the active scene and the surviving ones.
template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();

// Implementation detail of FindObjectOfType: every live object, roots first.
void ForEachLiveObject(bool includeInactive, const std::function<void(GameObject&)>& fn);

template <class T>
T* FindObjectOfType() {
  T* found = nullptr;
  ForEachLiveObject(false, [&](GameObject& o) {
    if (!found) found = o.GetComponent<T>();
  });
  return found;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  ForEachLiveObject(false, [&](GameObject& o) {
    for (const auto& c : o.components())
      if (auto* t = As<T>(c.get()); t != nullptr && c->alive()) out.push_back(t);
  });
  return out;
}
