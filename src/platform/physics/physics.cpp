#include "platform/physics/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// The colliders taking part, the solid ones hashed into a grid of unit cells on the
// board plane, and the contacts of every trigger after the last step.
struct PhysicsWorld {
  struct Entry {
    BoxCollider* collider = nullptr;
    Ref<BoxCollider> ref;
    Bounds bounds;
    bool known = false;                  // bounds computed at least once
    std::vector<BoxCollider*> touching;  // solids this trigger overlapped in the last step
    std::vector<BoxCollider*> next;      // scratch: the overlaps of this step
    bool moved = false;                  // bounds changed in this step
    bool requery = false;                // overlaps looked up again in this step
    // What the bounds were computed from: the collider's box and the local pose of its
    // object and of each parent up to the root. While all of it reads the same, the
    // bounds stand (the walls of a maze never move, and are not worked out again).
    struct Link {
      const GameObject* object = nullptr;
      Vec3 position, scale;
      float angle = 0;
    };
    static constexpr int kPoseDepth = 6;
    std::array<Link, kPoseDepth> pose{};
    int poseDepth = -1;  // -1: not noted (a chain deeper than kPoseDepth is always recomputed)
    Vec3 boxCenter, boxSize;
  };
  std::vector<Entry> entries;   // by slot
  std::vector<uint32_t> stamp;  // per slot: the query that saw it last
  uint32_t query = 0;
  bool gridDirty = true;
  bool inStep = false;
  uint64_t stepNumber = 0;

  static PhysicsWorld& Get() {
    static PhysicsWorld w;
    return w;
  }

  void Add(BoxCollider* c) {
    if (c->world_.slot >= 0) return;
    c->world_.slot = static_cast<int>(entries.size());
    Entry e;
    e.collider = c;
    e.ref = c;
    entries.push_back(std::move(e));
    gridDirty = true;
  }

  void Remove(BoxCollider* c) {
    const int s = c->world_.slot;
    if (s < 0 || s >= static_cast<int>(entries.size()) || entries[s].collider != c) return;
    c->world_.slot = -1;
    // A trigger that goes stops touching; a solid that goes is touched by nobody.
    for (BoxCollider* solid : entries[s].touching) Erase(solid->world_.touchers, c);
    entries[s].touching.clear();
    for (BoxCollider* trigger : c->world_.touchers)
      if (trigger->world_.slot >= 0) Erase(entries[trigger->world_.slot].touching, c);
    c->world_.touchers.clear();
    if (inStep) {
      for (auto& e : entries) {
        auto it = std::find(e.next.begin(), e.next.end(), c);
        if (it != e.next.end()) e.next.erase(it);
      }
      // Keep the slots stable while the step walks them; compacted at its end.
      entries[s].collider = nullptr;
      entries[s].touching.clear();
    } else {
      const int last = static_cast<int>(entries.size()) - 1;
      if (s != last) {
        entries[s] = std::move(entries[last]);
        if (entries[s].collider) entries[s].collider->world_.slot = s;
      }
      entries.pop_back();
    }
    gridDirty = true;
  }

  static void Erase(std::vector<BoxCollider*>& v, BoxCollider* c) {
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) v.erase(it);
  }

  void Compact() {
    size_t out = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].collider == nullptr) continue;
      if (out != i) entries[out] = std::move(entries[i]);
      entries[out].collider->world_.slot = static_cast<int>(out);
      ++out;
    }
    entries.resize(out);
  }

  // The grid: cells of `cell` units over the solids' extent, each listing the solids
  // whose bounds reach into it (counts, offsets, then the lists, all flat).
  float cell = 1.0f;
  int gx0 = 0, gz0 = 0, nx = 0, nz = 0;
  std::vector<int> cellStart;  // nx * nz + 1 offsets into cellItems
  std::vector<int> cellItems;

  int CellX(float v) const { return static_cast<int>(std::floor(v / cell)) - gx0; }
  int CellZ(float v) const { return static_cast<int>(std::floor(v / cell)) - gz0; }

  void RebuildGrid() {
    gridDirty = false;
    bool any = false;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const Entry& e : entries) {
      if (e.collider == nullptr || e.collider->isTrigger) continue;
      if (!any) {
        minX = e.bounds.min.x, maxX = e.bounds.max.x, minZ = e.bounds.min.z, maxZ = e.bounds.max.z;
        any = true;
      }
      minX = std::min(minX, e.bounds.min.x), maxX = std::max(maxX, e.bounds.max.x);
      minZ = std::min(minZ, e.bounds.min.z), maxZ = std::max(maxZ, e.bounds.max.z);
    }
    if (!any || !std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ)) {
      nx = nz = 0;
      cellStart.assign(1, 0);
      cellItems.clear();
      return;
    }
    // Unit cells, coarser when the solids spread far (at most about a million cells).
    cell = 1.0f;
    while ((static_cast<double>(maxX - minX) / cell + 2) * (static_cast<double>(maxZ - minZ) / cell + 2) > 1e6)
      cell *= 2;
    gx0 = 0, gz0 = 0;
    gx0 = CellX(minX), gz0 = CellZ(minZ);
    nx = CellX(maxX) + 1, nz = CellZ(maxZ) + 1;
    cellStart.assign(static_cast<size_t>(nx) * nz + 1, 0);
    auto forCells = [&](const Bounds& b, auto&& fn) {
      const int x0 = std::max(0, CellX(b.min.x)), x1 = std::min(nx - 1, CellX(b.max.x));
      const int z0 = std::max(0, CellZ(b.min.z)), z1 = std::min(nz - 1, CellZ(b.max.z));
      for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) fn(x * nz + z);
    };
    for (const Entry& e : entries)
      if (e.collider != nullptr && !e.collider->isTrigger) forCells(e.bounds, [&](int c) { ++cellStart[c + 1]; });
    for (size_t c = 1; c < cellStart.size(); ++c) cellStart[c] += cellStart[c - 1];
    cellItems.assign(cellStart.back(), 0);
    std::vector<int> fill(cellStart.begin(), cellStart.end() - 1);
    for (int s = 0; s < static_cast<int>(entries.size()); ++s) {
      const Entry& e = entries[s];
      if (e.collider != nullptr && !e.collider->isTrigger) forCells(e.bounds, [&](int c) { cellItems[fill[c]++] = s; });
    }
  }

  // Solids whose bounds overlap `b`, each once.
  template <class Fn>
  void ForEachSolid(const Bounds& b, Fn&& fn) {
    if (nx == 0 || nz == 0) return;
    if (stamp.size() < entries.size()) stamp.resize(entries.size(), 0);
    if (++query == 0) {
      std::fill(stamp.begin(), stamp.end(), 0);
      query = 1;
    }
    const int x0 = std::max(0, CellX(b.min.x)), x1 = std::min(nx - 1, CellX(b.max.x));
    const int z0 = std::max(0, CellZ(b.min.z)), z1 = std::min(nz - 1, CellZ(b.max.z));
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        const int c = x * nz + z;
        for (int k = cellStart[c]; k < cellStart[c + 1]; ++k) {
          const int s = cellItems[k];
          if (stamp[s] == query) continue;
          stamp[s] = query;
          const Entry& e = entries[s];
          if (e.collider != nullptr && e.bounds.Intersects(b)) fn(e.collider);
        }
      }
  }

  // The listening components of a collider's object, checked once per step.
  BoxCollider::Listeners& ListenersOf(BoxCollider* c) {
    BoxCollider::Listeners& l = c->world_.listeners;
    if (l.checkedStep == stepNumber) return l;
    l.checkedStep = stepNumber;
    GameObject* owner = c->gameObject();
    const auto& comps = owner->components();
    const Component* last = comps.empty() ? nullptr : comps.back().get();
    bool stale = l.count != comps.size() || l.last != last;
    for (const auto& r : l.refs)
      if (!r) stale = true;
    if (stale) {
      l.refs.clear();
      l.listeners.clear();
      l.events = 0;
      for (const auto& comp : comps)
        if (auto* cl = As<ContactListener>(comp.get()); cl != nullptr && comp->alive()) {
          l.refs.emplace_back(comp.get());
          l.listeners.push_back(cl);
          l.events |= cl->contactEvents();
        }
      l.count = comps.size();
      l.last = last;
    }
    return l;
  }

  // Sends one event about `other` to the listeners on `self`'s object.
  void Send(BoxCollider* self, BoxCollider* other, int ev) {
    if (!self->alive() || !other->alive() || self->gameObject() == nullptr) return;
    BoxCollider::Listeners& l = ListenersOf(self);
    if ((l.events & ev) == 0) return;
    // The lists are not rebuilt within a step; a listener destroyed by a callback
    // tests absent through its Ref.
    for (size_t i = 0; i < l.listeners.size(); ++i) {
      if (!l.refs[i] || !l.refs[i]->isActiveAndEnabled() || !other->alive()) continue;
      ContactListener* cl = l.listeners[i];
      if ((cl->contactEvents() & ev) == 0) continue;
      switch (ev) {
        case ContactListener::kEnter: cl->OnTriggerEnter(*other); break;
        case ContactListener::kStay: cl->OnTriggerStay(*other); break;
        case ContactListener::kExit: cl->OnTriggerExit(*other); break;
        default: break;
      }
    }
  }

  void Pair(BoxCollider* trigger, BoxCollider* solid, int ev) {
    Send(trigger, solid, ev);
    Send(solid, trigger, ev);
  }

  static void NotePose(Entry& e) {
    const BoxCollider& c = *e.collider;
    e.boxCenter = c.center;
    e.boxSize = c.size;
    int depth = 0;
    for (const GameObject* o = c.gameObject(); o != nullptr; o = o->parent()) {
      if (depth == Entry::kPoseDepth) {
        e.poseDepth = -1;
        return;
      }
      const Transform& t = o->transform();
      e.pose[static_cast<size_t>(depth++)] = {o, t.localPosition, t.localScale, t.localAngle};
    }
    e.poseDepth = depth;
  }

  static bool SamePose(const Entry& e) {
    if (e.poseDepth < 0) return false;
    const BoxCollider& c = *e.collider;
    if (!(c.center == e.boxCenter) || !(c.size == e.boxSize)) return false;
    const GameObject* o = c.gameObject();
    for (int i = 0; i < e.poseDepth; ++i, o = o->parent()) {
      const Entry::Link& l = e.pose[static_cast<size_t>(i)];
      if (o != l.object) return false;
      const Transform& t = o->transform();
      if (!(t.localPosition == l.position) || !(t.localScale == l.scale) || t.localAngle != l.angle) return false;
    }
    return o == nullptr;  // and the chain ends where it ended
  }

  void Step() {
    ++stepNumber;
    // 1. Where everything stands now. A trigger that stood still among solids that
    // stood still keeps the overlaps it had.
    bool solidsChanged = gridDirty;
    for (Entry& e : entries) {
      if (e.collider == nullptr) continue;
      if (e.known && SamePose(e)) {
        e.moved = false;
        continue;
      }
      const Bounds b = e.collider->bounds();
      NotePose(e);
      e.moved = !e.known || !(b == e.bounds);
      if (e.moved) {
        if (!e.collider->isTrigger) solidsChanged = true;
        e.bounds = b;
        e.known = true;
      }
    }
    if (solidsChanged) RebuildGrid();

    // 2. The overlaps of every trigger that may have new ones.
    for (Entry& e : entries) {
      if (e.collider == nullptr || !e.collider->isTrigger) continue;
      e.requery = solidsChanged || e.moved;
      if (!e.requery) continue;
      e.next.clear();
      ForEachSolid(e.bounds, [&](BoxCollider* s) { e.next.push_back(s); });
    }

    // 3. The events, after every overlap is known: callbacks may move or destroy things.
    inStep = true;
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
      if (entries[i].collider == nullptr || !entries[i].collider->isTrigger) continue;
      BoxCollider* trigger = entries[i].collider;
      if (entries[i].requery) {
        std::vector<BoxCollider*> before = std::move(entries[i].touching);
        std::vector<BoxCollider*> now = std::move(entries[i].next);
        for (BoxCollider* s : before)
          if (std::find(now.begin(), now.end(), s) == now.end()) Erase(s->world_.touchers, trigger);
        for (BoxCollider* s : now)
          if (std::find(before.begin(), before.end(), s) == before.end()) s->world_.touchers.push_back(trigger);
        entries[i].touching = now;
        entries[i].next.clear();
        for (BoxCollider* s : before)
          if (std::find(now.begin(), now.end(), s) == now.end()) Pair(trigger, s, ContactListener::kExit);
        for (BoxCollider* s : now) {
          if (entries[i].collider == nullptr) break;  // the trigger went away in a callback
          if (std::find(before.begin(), before.end(), s) == before.end()) Pair(trigger, s, ContactListener::kEnter);
        }
      }
      if (entries[i].collider == nullptr || !trigger->alive()) continue;
      const bool triggerStays = (ListenersOf(trigger).events & ContactListener::kStay) != 0;
      // By index: a callback may take a solid out of this list.
      for (size_t k = 0; k < entries[i].touching.size(); ++k) {
        BoxCollider* s = entries[i].touching[k];
        if (triggerStays || (s->alive() && (ListenersOf(s).events & ContactListener::kStay) != 0))
          Pair(trigger, s, ContactListener::kStay);
        if (entries[i].collider == nullptr) break;
      }
    }
    inStep = false;
    Compact();
  }
};

// ---- Bounds helpers ---------------------------------------------------------------

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// ---- BoxCollider --------------------------------------------------------------------

BoxCollider::~BoxCollider() {
  if (world_.slot >= 0) PhysicsWorld::Get().Remove(this);
}

void BoxCollider::OnEnable() { PhysicsWorld::Get().Add(this); }
void BoxCollider::OnDisable() { PhysicsWorld::Get().Remove(this); }

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const Vec3 c = t.TransformPoint(center);
  const Vec3 s = t.lossyScale();
  const float hx = std::fabs(size.x * s.x) * 0.5f, hy = std::fabs(size.y * s.y) * 0.5f,
              hz = std::fabs(size.z * s.z) * 0.5f;
  // The turn about the view axis; quarter turns are exact so walls line up on edges.
  const float a = t.angle();
  float ca, sa;
  const float q = a / 90.0f;
  if (q == std::floor(q)) {
    const int k = ((static_cast<int>(q) % 4) + 4) % 4;
    ca = (k == 0) ? 1.0f : (k == 2 ? -1.0f : 0.0f);
    sa = (k == 1) ? 1.0f : (k == 3 ? -1.0f : 0.0f);
  } else {
    const float r = a * 3.14159265358979323846f / 180.0f;
    ca = std::cos(r);
    sa = std::sin(r);
  }
  const float ex = std::fabs(ca) * hx + std::fabs(sa) * hz;
  const float ez = std::fabs(sa) * hx + std::fabs(ca) * hz;
  return {{c.x - ex, c.y - hy, c.z - ez}, {c.x + ex, c.y + hy, c.z + ez}};
}

// ---- Physics ------------------------------------------------------------------------

namespace Physics {
void Simulate() { PhysicsWorld::Get().Step(); }

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  PhysicsWorld& w = PhysicsWorld::Get();
  const float len = ray.direction.magnitude();
  if (len == 0.0f) return false;
  const Vec3 d = ray.direction / len;
  float best = std::numeric_limits<float>::infinity();
  BoxCollider* bestCollider = nullptr;
  for (const auto& e : w.entries) {
    BoxCollider* c = e.collider;
    if (c == nullptr || c->isTrigger || !c->alive()) continue;
    const Bounds b = c->bounds();  // as it stands now, not as of the last step
    // Slab test.
    float t0 = 0.0f, t1 = maxDistance;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float dd[3] = {d.x, d.y, d.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z};
    const float hi[3] = {b.max.x, b.max.y, b.max.z};
    bool miss = false;
    for (int k = 0; k < 3 && !miss; ++k) {
      if (dd[k] == 0.0f) {
        if (o[k] < lo[k] || o[k] > hi[k]) miss = true;
        continue;
      }
      float ta = (lo[k] - o[k]) / dd[k], tb = (hi[k] - o[k]) / dd[k];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) miss = true;
    }
    if (miss || t0 >= best) continue;
    best = t0;
    bestCollider = c;
  }
  if (bestCollider == nullptr) return false;
  hit.collider = bestCollider;
  hit.distance = best;
  hit.point = ray.origin + d * best;
  return true;
}

Ray TopDownScreenPointToRay(Vec3 cameraPosition, float orthoSize, Vec2 screen, Vec2 pointer) {
  const float h = screen.y > 0 ? screen.y : 1.0f;
  const float unitsPerPixel = 2.0f * orthoSize / h;
  const float dx = (pointer.x - screen.x * 0.5f) * unitsPerPixel;
  const float dz = (pointer.y - screen.y * 0.5f) * unitsPerPixel;
  return {{cameraPosition.x + dx, cameraPosition.y, cameraPosition.z + dz}, {0, -1, 0}};
}

int colliderCount() {
  int n = 0;
  for (const auto& e : PhysicsWorld::Get().entries)
    if (e.collider != nullptr) ++n;
  return n;
}

int contactCount() {
  int n = 0;
  for (const auto& e : PhysicsWorld::Get().entries)
    if (e.collider != nullptr) n += static_cast<int>(e.touching.size());
  return n;
}
}  // namespace Physics
