/*
 * Lays out each canvas's objects and either draws them or tests a point against them. Both jobs
 * share one walk, so a press is judged against the same rectangles and clips that are drawn.
 * Walker goes parent first, then children in order, deriving a Node for each object from its
 * parent's; its subclasses decide what happens at a graphic. DrawWalker flips to the draw list's
 * top-left origin, while HitWalker keeps the bottom-left origin of the point. BuildFrame resets
 * the list first, then adds the world and last the UI, which therefore covers it.
 */
#include "platform/ui/frame.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"

namespace {

// An axis-aligned clip in screen pixels, origin bottom-left.
struct Clip {
  bool on = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Edges count as inside. A clip that is off lets each point through.
  bool Contains(Vec2 p) const { return !on || (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1); }
};

// The placement of one node of the UI tree.
struct Node {
  Affine2 world;  // own space to screen pixels
  UIRect rect;
  float alpha = 1;
  bool blocks = true;
  Clip clip;
};

// Walks the UI in drawing order and hands every graphic to a visitor.
class Walker {
 public:
  virtual ~Walker() = default;
  virtual void Visit(Graphic& g, const Node& n) = 0;
  virtual void EnterClip(const Clip&) {}
  virtual void LeaveClip() {}

  void WalkCanvas(Canvas& canvas) {
    pendingViewports_.clear();
    Node root;
    root.world = canvas.toScreen();
    const Vec2 s = canvas.size();
    root.rect = {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    Walk(*canvas.gameObject(), root, true);
  }

 private:
  void Walk(GameObject& obj, const Node& parent, bool isRoot) {
    // Starting from a copy means an object without a RectTransform hands its parent's space,
    // rectangle, alpha and clip on to its children.
    Node n = parent;
    if (!isRoot) {
      if (const RectTransform* rt = obj.GetComponent<RectTransform>()) {
        const Vec2 ps = parent.rect.size();
        // With anchors 0 to 1 in a parent 800 wide, a sizeDelta of -40 gives 760; with equal
        // anchors the size is sizeDelta alone.
        const Vec2 size{ps.x * (rt->anchorMax.x - rt->anchorMin.x) + rt->sizeDelta.x,
                        ps.y * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y};
        const Vec2 a{rt->anchorMin.x + (rt->anchorMax.x - rt->anchorMin.x) * rt->pivot.x,
                     rt->anchorMin.y + (rt->anchorMax.y - rt->anchorMin.y) * rt->pivot.y};
        // Where the pivot lands in the parent's space: parent x -400 and width 800, both anchors
        // 0.5 and an offset of 30 give -400 + 400 + 30 = 30.
        const Vec2 ref{parent.rect.x + ps.x * a.x + rt->anchoredPosition.x,
                       parent.rect.y + ps.y * a.y + rt->anchoredPosition.y};
        const Transform& t = obj.transform();
        n.world = parent.world * Affine2::Translate(ref.x, ref.y) * Affine2::Rotate(t.localAngle) *
                  Affine2::Scale(t.localScale.x, t.localScale.y);
        // The object's own origin is its pivot, so the rotation and scale above turn and grow it
        // around that point.
        n.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
      }
    }
    bool clipsChildren = obj.GetComponent<RectMask>() != nullptr;
    for (const auto& c : obj.components()) {
      if (!c->alive()) continue;
      if (auto* g = As<CanvasGroup>(c.get())) {
        if (!g->enabled()) continue;
        // Alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. A group that ignores its
        // parents starts afresh from its own values.
        n.alpha = g->ignoreParentGroups ? g->alpha : n.alpha * g->alpha;
        n.blocks = g->ignoreParentGroups ? g->blocksRaycasts : (n.blocks && g->blocksRaycasts);
      } else if (auto* sr = As<ScrollRect>(c.get()); sr != nullptr && sr->enabled() && sr->clipContent) {
        const RectTransform* vp = sr->viewport.get();
        if (vp == nullptr || vp->gameObject() == &obj)
          clipsChildren = true;
        else
          pendingViewports_.push_back(vp->gameObject());
      }
    }
    // A viewport on another object is clipped when the walk reaches it, so it has to come after
    // its ScrollRect in the walk, as a child does.
    if (std::find(pendingViewports_.begin(), pendingViewports_.end(), &obj) != pendingViewports_.end())
      clipsChildren = true;
    for (const auto& c : obj.components()) {
      auto* g = As<Graphic>(c.get());
      // Graphics are visited before the object's own clip is entered, so only clips from further
      // up cut them.
      if (g != nullptr && g->alive() && g->enabled()) Visit(*g, n);
    }
    if (clipsChildren) {
      const Vec2 corners[4] = {
          n.world.Apply({n.rect.xMin(), n.rect.yMin()}), n.world.Apply({n.rect.xMin(), n.rect.yMax()}),
          n.world.Apply({n.rect.xMax(), n.rect.yMax()}), n.world.Apply({n.rect.xMax(), n.rect.yMin()})};
      // The clip is the upright box around the four corners, so a rotated mask clips to its
      // bounding box.
      Clip c{true, corners[0].x, corners[0].y, corners[0].x, corners[0].y};
      for (const Vec2& p : corners) {
        c.x0 = std::min(c.x0, p.x);
        c.y0 = std::min(c.y0, p.y);
        c.x1 = std::max(c.x1, p.x);
        c.y1 = std::max(c.y1, p.y);
      }
      // Nested clips intersect. Two that don't overlap end with a low edge above the high one, and
      // Contains is then false for each point.
      if (n.clip.on) {
        c.x0 = std::max(c.x0, n.clip.x0);
        c.y0 = std::max(c.y0, n.clip.y0);
        c.x1 = std::min(c.x1, n.clip.x1);
        c.y1 = std::min(c.y1, n.clip.y1);
      }
      n.clip = c;
      EnterClip(c);
    }
    const int kids = obj.childCount();
    for (int i = 0; i < kids; ++i) {
      GameObject* k = obj.GetChild(i);
      if (k != nullptr && k->alive() && k->activeSelf()) Walk(*k, n, false);
    }
    // Pairs with EnterClip above; without it the clip would carry on to the siblings that follow.
    if (clipsChildren) LeaveClip();
  }

  std::vector<const GameObject*> pendingViewports_;
};

class DrawWalker : public Walker {
 public:
  DrawWalker(DrawList& out, float screenHeight) : out_(out), h_(screenHeight) {}
  void Visit(Graphic& g, const Node& n) override {
    UiDrawContext ctx;
    // Turns y upside down after the node's own transform: on a screen 1080 high, y 1000 becomes
    // 80.
    ctx.toPixels = Affine2{1, 0, 0, -1, 0, h_} * n.world;
    ctx.rect = n.rect;
    ctx.alpha = n.alpha;
    g.Populate(out_, ctx);
  }
  // The clip's upper edge is y1, so its top in the draw list is h_ - y1.
  void EnterClip(const Clip& c) override { out_.PushClip({c.x0, h_ - c.y1, c.x1 - c.x0, c.y1 - c.y0}); }
  void LeaveClip() override { out_.PopClip(); }

 private:
  DrawList& out_;
  float h_;
};

class HitWalker : public Walker {
 public:
  explicit HitWalker(Vec2 p) : p_(p) {}
  void Visit(Graphic& g, const Node& n) override {
    if (!g.raycastTarget || !n.blocks || !n.clip.Contains(p_)) return;
    // A graphic scaled to nothing has no inverse transform and can't be hit.
    if (std::fabs(n.world.Determinant()) < 1e-12f) return;
    // The point is taken back into the graphic's own space, so a rotated graphic is hit by its
    // real shape and not by its bounding box.
    if (n.rect.Contains(n.world.Inverse().Apply(p_))) hits.push_back(&g);
  }
  std::vector<Graphic*> hits;

 private:
  Vec2 p_;
};

}  // namespace

void DrawUi(DrawList& out, Vec2 screen) {
  DrawWalker w(out, screen.y);
  for (Canvas* c : Canvas::Sorted()) w.WalkCanvas(*c);
}

std::vector<Graphic*> RaycastUi(Vec2 screen) {
  HitWalker w(screen);
  for (Canvas* c : Canvas::Sorted()) w.WalkCanvas(*c);
  // The walk meets graphics in drawing order, where the last one lies on top.
  std::reverse(w.hits.begin(), w.hits.end());
  return w.hits;
}

void BuildFrame(DrawList& out, Vec2 screen) {
  Camera* cam = Camera::main();
  out.Reset(screen, cam ? cam->backgroundColor : kDefaultClearColor);
  WorldView view;
  if (CurrentWorldView(screen, view)) DrawWorld(out, view);
  DrawUi(out, screen);
}
