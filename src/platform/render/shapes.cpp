#include "platform/render/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

constexpr float kPi = 3.14159265358979323846f;

Vec2 Normalize(Vec2 v) {
  const float l = v.magnitude();
  return l > 1e-9f ? v / l : Vec2{0, 0};
}
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

RGBA8 WithAlpha(RGBA8 c, float k) {
  c.a = static_cast<uint8_t>(std::lround(Mathf::Clamp01(k) * c.a));
  return c;
}

int CircleSegments(float radiusPx) { return std::clamp(static_cast<int>(2 * kPi * radiusPx / 4.0f), 12, 128); }

// Appends a closed polygon (pixels) as a fan, with a soft edge of `feather` pixels
// when asked. A convex polygon is fanned from its first point; a star-shaped one from
// `centre`.
void FillPolygon(DrawList& out, const std::vector<Vec2>& input, bool convex, Vec2 centre, RGBA8 c, float feather) {
  // A point repeated (where the arcs of a pill's ends meet, a corner of zero radius)
  // has no edge direction: its soft edge would be mitred across the whole shape and
  // lay a line of extra colour over the inside. Such repeats are dropped.
  std::vector<Vec2> pts;
  pts.reserve(input.size());
  for (const Vec2& p : input)
    if (pts.empty() || (p - pts.back()).magnitude() > 1e-3f) pts.push_back(p);
  while (pts.size() > 1 && (pts.front() - pts.back()).magnitude() <= 1e-3f) pts.pop_back();
  const int n = static_cast<int>(pts.size());
  if (n < 3 || c.a == 0) return;
  if (feather <= 0) {
    if (convex) {
      const int base = out.AddVertex(pts[0], c);
      for (int i = 1; i < n; ++i) out.AddVertex(pts[i], c);
      for (int i = 1; i + 1 < n; ++i) out.AddTriangle(base, base + i, base + i + 1);
    } else {
      const int mid = out.AddVertex(centre, c);
      const int base = out.AddVertex(pts[0], c);
      for (int i = 1; i < n; ++i) out.AddVertex(pts[i], c);
      for (int i = 0; i < n; ++i) out.AddTriangle(mid, base + i, base + (i + 1) % n);
    }
    return;
  }
  // Orientation decides which side of an edge is outside.
  float area = 0;
  for (int i = 0; i < n; ++i) area += Cross(pts[i], pts[(i + 1) % n]);
  const float side = area > 0 ? -1.0f : 1.0f;  // multiplies Perp(edge) to point outwards
  const RGBA8 clear = WithAlpha(c, 0);
  const int first = static_cast<int>(out.vertices.size());
  for (int i = 0; i < n; ++i) {
    const Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    const Vec2 n0 = Perp(Normalize(cur - prev)) * side, n1 = Perp(Normalize(next - cur)) * side;
    Vec2 m = Normalize(n0 + n1);
    float k = Dot(m, n0);
    if (k < 0.25f) k = 0.25f;  // very sharp corner: limit the mitre
    m = m / k;
    const float h = feather * 0.5f;
    out.AddVertex(cur - m * h, c);      // first + 2i: inner edge, full colour
    out.AddVertex(cur + m * h, clear);  // first + 2i + 1: outer edge, clear
  }
  auto inner = [&](int i) { return first + 2 * (i % n); };
  auto outer = [&](int i) { return first + 2 * (i % n) + 1; };
  if (convex) {
    for (int i = 1; i + 1 < n; ++i) out.AddTriangle(inner(0), inner(i), inner(i + 1));
  } else {
    const int mid = out.AddVertex(centre, c);
    for (int i = 0; i < n; ++i) out.AddTriangle(mid, inner(i), inner(i + 1));
  }
  for (int i = 0; i < n; ++i) {
    out.AddTriangle(inner(i), outer(i), outer(i + 1));
    out.AddTriangle(inner(i), outer(i + 1), inner(i + 1));
  }
}

// A band between two closed loops of equal length (rings), soft on both sides.
void FillBand(DrawList& out, const std::vector<Vec2>& outerPts, const std::vector<Vec2>& innerPts, Vec2 centre, RGBA8 c,
              float feather) {
  const int n = static_cast<int>(outerPts.size());
  if (n < 3 || c.a == 0) return;
  const RGBA8 clear = WithAlpha(c, 0);
  const float h = feather * 0.5f;
  const int first = static_cast<int>(out.vertices.size());
  for (int i = 0; i < n; ++i) {
    const Vec2 o = outerPts[i], in = innerPts[i];
    const Vec2 dir = Normalize(o - in);
    const float width = (o - in).magnitude();
    const float hh = std::min(h, width * 0.5f);
    out.AddVertex(o + dir * h, clear);   // 0: outside the outer edge
    out.AddVertex(o - dir * hh, c);      // 1: solid, outer side
    out.AddVertex(in + dir * hh, c);     // 2: solid, inner side
    out.AddVertex(in - dir * h, clear);  // 3: inside the inner edge
  }
  (void)centre;
  for (int i = 0; i < n; ++i) {
    const int a = first + 4 * i, b = first + 4 * ((i + 1) % n);
    for (int s = 0; s < 3; ++s) {
      out.AddTriangle(a + s, a + s + 1, b + s + 1);
      out.AddTriangle(a + s, b + s + 1, b + s);
    }
  }
}

// Pixel-space stroke into the current mesh.
void StrokeInto(DrawList& out, const std::vector<StrokePoint>& input, bool roundCaps, float feather) {
  std::vector<StrokePoint> pts;
  pts.reserve(input.size());
  for (const auto& p : input)
    if (pts.empty() || (p.p - pts.back().p).magnitude() > 0.01f)
      pts.push_back(p);
    else
      pts.back().color = p.color;  // same place: the later colour wins
  // A point inside a straight run, with the colour and width of both neighbours, adds
  // nothing but a seam: software rasterisers may leave a pixel row open along the edge
  // two segments share there. Such points are dropped.
  for (size_t i = 1; i + 1 < pts.size();) {
    const StrokePoint &a = pts[i - 1], &p = pts[i], &b = pts[i + 1];
    const Vec2 u = p.p - a.p, v = b.p - p.p;
    const bool straight = std::fabs(u.x * v.y - u.y * v.x) <= 1e-4f * u.magnitude() * v.magnitude() && Dot(u, v) > 0;
    if (straight && p.color == a.color && p.color == b.color && p.width == a.width && p.width == b.width) {
      pts.erase(pts.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  const int n = static_cast<int>(pts.size());
  if (n == 0) return;
  const float f = std::max(feather, 0.0f);
  auto capOrDot = [&](const StrokePoint& sp, Vec2 normal, Vec2 back, bool full) {
    // Half disc (or a whole one) around sp, on the `back` side of `normal`.
    const RGBA8 c = ToRGBA8(sp.color);
    const float r = sp.width * 0.5f;
    const int segs = std::max(4, CircleSegments(r) / (full ? 1 : 2));
    std::vector<Vec2> arc;
    const float span = full ? 2 * kPi : kPi;
    for (int k = 0; k <= segs; ++k) {
      const float t = span * static_cast<float>(k) / static_cast<float>(segs);
      arc.push_back(sp.p + (normal * std::cos(t) + back * std::sin(t)) * r);
    }
    if (full) arc.pop_back();
    FillPolygon(out, arc, true, sp.p, c, f);
  };
  if (n == 1) {
    if (roundCaps) capOrDot(pts[0], {1, 0}, {0, 1}, true);
    return;
  }
  std::vector<Vec2> dirs(n - 1);
  for (int i = 0; i + 1 < n; ++i) dirs[i] = Normalize(pts[i + 1].p - pts[i].p);
  const int first = static_cast<int>(out.vertices.size());
  for (int i = 0; i < n; ++i) {
    Vec2 m;
    float k = 1;
    if (i == 0) {
      m = Perp(dirs[0]);
    } else if (i == n - 1) {
      m = Perp(dirs[n - 2]);
    } else {
      const Vec2 a = Perp(dirs[i - 1]), b = Perp(dirs[i]);
      const Vec2 t = a + b;
      if (t.magnitude() < 1e-3f) {
        m = a;  // the line turns back on itself
      } else {
        m = Normalize(t);
        k = std::max(Dot(m, a), 0.25f);
      }
    }
    const Vec2 o = m / k;
    const float half = pts[i].width * 0.5f;
    const float solid = std::max(0.0f, half - f * 0.5f);
    const float edge = half + f * 0.5f;
    RGBA8 c = ToRGBA8(pts[i].color);
    if (f > 0 && pts[i].width < f) c = WithAlpha(c, pts[i].width / f);  // hairline: fade instead of thinning
    const RGBA8 clear = WithAlpha(c, 0);
    out.AddVertex(pts[i].p + o * edge, f > 0 ? clear : c);  // 0 outer left
    out.AddVertex(pts[i].p + o * solid, c);                 // 1 inner left
    out.AddVertex(pts[i].p - o * solid, c);                 // 2 inner right
    out.AddVertex(pts[i].p - o * edge, f > 0 ? clear : c);  // 3 outer right
  }
  for (int i = 0; i + 1 < n; ++i) {
    const int a = first + 4 * i, b = a + 4;
    for (int s = 0; s < 3; ++s) {
      if (f <= 0 && s != 1) continue;
      out.AddTriangle(a + s, a + s + 1, b + s + 1);
      out.AddTriangle(a + s, b + s + 1, b + s);
    }
  }
  if (roundCaps) {
    capOrDot(pts[0], Perp(dirs[0]), dirs[0] * -1.0f, false);
    capOrDot(pts[n - 1], Perp(dirs[n - 2]) * -1.0f, dirs[n - 2], false);
  }
}

// ---- unit-box shapes ----------------------------------------------------------------

// Maps unit-box points to pixels; keeps the pixel extent of the box for round parts.
struct Frame {
  const Affine2& m;
  float sx, sy;  // box size in pixels along its own axes
  Vec2 P(float u, float v) const { return m.Apply({u, v}); }
  Vec2 P(Vec2 u) const { return m.Apply(u); }
};

std::vector<Vec2> Ellipse(const Frame& fr, Vec2 c, float rx, float ry, int segs = 0) {
  if (segs <= 0) segs = CircleSegments(std::max(rx * fr.sx, ry * fr.sy));
  std::vector<Vec2> pts;
  pts.reserve(segs);
  for (int i = 0; i < segs; ++i) {
    const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(segs);
    pts.push_back(fr.P(c.x + rx * std::cos(t), c.y + ry * std::sin(t)));
  }
  return pts;
}

// Rounded rectangle from (x0, y0) to (x1, y1) in unit coordinates, radius in pixels.
std::vector<Vec2> RoundedBox(const Frame& fr, float x0, float y0, float x1, float y1, float radiusPx) {
  const float wpx = (x1 - x0) * fr.sx, hpx = (y1 - y0) * fr.sy;
  const float r = std::clamp(radiusPx, 0.0f, 0.5f * std::min(wpx, hpx));
  std::vector<Vec2> pts;
  if (r < 0.5f) {
    pts = {fr.P(x0, y0), fr.P(x1, y0), fr.P(x1, y1), fr.P(x0, y1)};
    return pts;
  }
  const float ru = fr.sx > 0 ? r / fr.sx : 0, rv = fr.sy > 0 ? r / fr.sy : 0;
  const int segs = std::clamp(static_cast<int>(r / 2.0f), 3, 16);
  const Vec2 centres[4] = {{x1 - ru, y0 + rv}, {x1 - ru, y1 - rv}, {x0 + ru, y1 - rv}, {x0 + ru, y0 + rv}};
  for (int q = 0; q < 4; ++q) {
    const float start = -kPi / 2 + q * kPi / 2;
    for (int k = 0; k <= segs; ++k) {
      const float t = start + (kPi / 2) * static_cast<float>(k) / static_cast<float>(segs);
      pts.push_back(fr.P(centres[q].x + ru * std::cos(t), centres[q].y + rv * std::sin(t)));
    }
  }
  return pts;
}

// An axis-aligned pixel box as two triangles, on whole pixels: boxes that meet share
// their edge exactly (no seams, no overlaps), and rasterisers fill them as rectangles.
void FillBox(DrawList& out, float x0, float y0, float x1, float y1, RGBA8 c) {
  x0 = std::round(x0);
  y0 = std::round(y0);
  x1 = std::round(x1);
  y1 = std::round(y1);
  if (x1 <= x0 || y1 <= y0) return;
  const int a = out.AddVertex({x0, y0}, c);
  out.AddVertex({x1, y0}, c);
  out.AddVertex({x1, y1}, c);
  out.AddVertex({x0, y1}, c);
  out.AddTriangle(a, a + 1, a + 2);
  out.AddTriangle(a, a + 2, a + 3);
}

// Upright (not turned) rectangles and rounded rectangles: a few boxes and corner fans,
// with hard edges. Software rasterisers test every pixel of a triangle's bounding box,
// so shapes made of boxes cost little more than their area; this is what boards of a
// thousand tiles are made of.
bool Upright(const Affine2& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

// Small round corners (board tiles) as steps of boxes: at a few pixels of radius this
// looks the same as a curve and stays on the rasteriser's fast path for boxes.
constexpr float kSteppedCornerLimit = 8.0f;  // pixels

void FillUprightRoundedBox(DrawList& out, const Affine2& m, float radiusPx, RGBA8 c) {
  const Vec2 p0 = m.Apply({-0.5f, -0.5f}), p1 = m.Apply({0.5f, 0.5f});
  const float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
  const float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
  const float r = std::clamp(radiusPx, 0.0f, 0.5f * std::min(x1 - x0, y1 - y0));
  if (r < 1.0f) {
    FillBox(out, x0, y0, x1, y1, c);
    return;
  }
  const int steps = std::max(1, static_cast<int>(std::lround(r / 2.0f)));
  const float h = r / static_cast<float>(steps);
  FillBox(out, x0, y0 + r, x1, y1 - r, c);
  for (int i = 0; i < steps; ++i) {
    const float dy = r - (static_cast<float>(i) + 0.5f) * h;  // from the corner circle's centre
    const float inset = r - std::sqrt(std::max(0.0f, r * r - dy * dy));
    FillBox(out, x0 + inset, y0 + i * h, x1 - inset, y0 + (i + 1) * h, c);
    FillBox(out, x0 + inset, y1 - (i + 1) * h, x1 - inset, y1 - i * h, c);
  }
}

RGBA8 Shade(Color c, float k) { return ToRGBA8({c.r * k, c.g * k, c.b * k, c.a}); }

void Arrow(DrawList& out, const Frame& fr, int side, RGBA8 c, float feather) {
  // Arrow pointing up, turned clockwise by `side` quarter turns (0 up, 1 right, 2 down, 3 left).
  auto turn = [side](float u, float v) -> Vec2 {
    switch (side & 3) {
      case 1: return {v, -u};
      case 2: return {-u, -v};
      case 3: return {-v, u};
      default: return {u, v};
    }
  };
  std::vector<Vec2> head = {fr.P(turn(-0.5f, 0.0f)), fr.P(turn(0.5f, 0.0f)), fr.P(turn(0.0f, 0.5f))};
  std::vector<Vec2> shaft = {fr.P(turn(-0.17f, -0.5f)), fr.P(turn(0.17f, -0.5f)), fr.P(turn(0.17f, 0.08f)),
                             fr.P(turn(-0.17f, 0.08f))};
  FillPolygon(out, shaft, true, {}, c, feather);
  FillPolygon(out, head, true, {}, c, feather);
}

std::vector<StrokePoint> UnitPath(const Frame& fr, std::initializer_list<Vec2> pts, Color c, float widthUnits) {
  std::vector<StrokePoint> out;
  const float w = widthUnits * std::min(fr.sx, fr.sy);
  for (Vec2 p : pts) out.push_back({fr.P(p), c, w});
  return out;
}

// ---- partial fills --------------------------------------------------------------------

struct ClipVert {
  Vec2 p;
  Color c;
};

// Keeps the part of a convex polygon where g >= 0 (g linear in p).
template <class G>
std::vector<ClipVert> ClipPoly(const std::vector<ClipVert>& in, const G& g) {
  std::vector<ClipVert> out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const ClipVert& a = in[i];
    const ClipVert& b = in[(i + 1) % n];
    const float ga = g(a.p), gb = g(b.p);
    if (ga >= 0) out.push_back(a);
    if ((ga >= 0) != (gb >= 0)) {
      const float t = ga / (ga - gb);
      out.push_back({a.p + (b.p - a.p) * t, Color::Lerp(a.c, b.c, t)});
    }
  }
  return out;
}

// Cuts the triangles of the last mesh command to the filled part of the unit box.
void ApplyFill(DrawList& out, int firstVertex, int firstIndex, const Affine2& toPixels, const ShapeStyle& st) {
  const float amount = Mathf::Clamp01(st.fillAmount);
  if (st.fill == FillMethod::None || amount >= 1.0f) return;
  std::vector<std::array<ClipVert, 3>> tris;
  for (size_t i = firstIndex; i + 2 < out.indices.size(); i += 3) {
    std::array<ClipVert, 3> t;
    for (int k = 0; k < 3; ++k) {
      const DrawVertex& v = out.vertices[out.indices[i + k]];
      t[k] = {{v.x, v.y}, FromRGBA8(v.color)};
    }
    tris.push_back(t);
  }
  out.vertices.resize(firstVertex);
  out.indices.resize(firstIndex);
  if (amount <= 0.0f) return;
  const Affine2 inv = toPixels.Inverse();
  auto unit = [&inv](Vec2 p) { return inv.Apply(p); };

  // Each region is an intersection of half-planes g >= 0 given in unit space.
  using Plane = std::function<float(Vec2)>;
  std::vector<std::vector<Plane>> regions;
  const bool rev = st.fillFromEnd;
  if (st.fill == FillMethod::Horizontal) {
    regions.push_back({rev ? Plane([=](Vec2 u) { return u.x - (0.5f - amount); })
                           : Plane([=](Vec2 u) { return (-0.5f + amount) - u.x; })});
  } else if (st.fill == FillMethod::Vertical) {
    regions.push_back({rev ? Plane([=](Vec2 u) { return u.y - (0.5f - amount); })
                           : Plane([=](Vec2 u) { return (-0.5f + amount) - u.y; })});
  } else {
    // Clockwise from the top (mirrored for counter-clockwise), in wedges of at most half a turn.
    const float total = amount * 2 * kPi;
    for (float a0 = 0; a0 < total - 1e-6f; a0 += kPi) {
      const float a1 = std::min(total, a0 + kPi);
      const Vec2 d0{std::sin(a0), std::cos(a0)}, d1{std::sin(a1), std::cos(a1)};
      const float mx = rev ? -1.0f : 1.0f;
      regions.push_back({Plane([=](Vec2 u) {
                           return -Cross(d0, {u.x * mx, u.y});
                         }),
                         Plane([=](Vec2 u) {
                           return Cross(d1, {u.x * mx, u.y});
                         })});
    }
  }
  for (const auto& region : regions) {
    for (const auto& t : tris) {
      std::vector<ClipVert> poly(t.begin(), t.end());
      for (const auto& g : region) {
        poly = ClipPoly(poly, [&](Vec2 p) { return g(unit(p)); });
        if (poly.size() < 3) break;
      }
      if (poly.size() < 3) continue;
      const int base = out.AddVertex(poly[0].p, ToRGBA8(poly[0].c));
      for (size_t k = 1; k < poly.size(); ++k) out.AddVertex(poly[k].p, ToRGBA8(poly[k].c));
      for (size_t k = 1; k + 1 < poly.size(); ++k)
        out.AddTriangle(base, base + static_cast<int>(k), base + static_cast<int>(k) + 1);
    }
  }
}

}  // namespace

void DrawShape(DrawList& out, ShapeKind kind, const Affine2& m, Color color, const ShapeStyle& st, const void* source) {
  if (color.a <= 0.0f) return;
  const Frame fr{m, m.ScaleX(), m.ScaleY()};
  if (fr.sx < 0.05f || fr.sy < 0.05f) return;
  const RGBA8 c = ToRGBA8(color);
  const float f = st.feather;
  out.BeginMesh(source);
  const int firstVertex = static_cast<int>(out.vertices.size());
  const int firstIndex = static_cast<int>(out.indices.size());
  switch (kind) {
    case ShapeKind::Rect:
      if (Upright(m))
        FillUprightRoundedBox(out, m, 0, c);
      else
        FillPolygon(out, {fr.P(-0.5f, -0.5f), fr.P(0.5f, -0.5f), fr.P(0.5f, 0.5f), fr.P(-0.5f, 0.5f)}, true, {}, c, f);
      break;
    case ShapeKind::RoundedRect:
      if (Upright(m) && st.cornerRadius * std::min(fr.sx, fr.sy) < kSteppedCornerLimit) {
        FillUprightRoundedBox(out, m, st.cornerRadius * std::min(fr.sx, fr.sy), c);
        break;
      }
      FillPolygon(out, RoundedBox(fr, -0.5f, -0.5f, 0.5f, 0.5f, st.cornerRadius * std::min(fr.sx, fr.sy)), true, {}, c,
                  f);
      break;
    case ShapeKind::Circle: FillPolygon(out, Ellipse(fr, {0, 0}, 0.5f, 0.5f), true, {}, c, f); break;
    case ShapeKind::Ring: {
      const float t = Mathf::Clamp01(st.thickness);
      const float ti = t * std::min(fr.sx, fr.sy);
      const int segs = CircleSegments(0.5f * std::max(fr.sx, fr.sy));
      auto outerPts = Ellipse(fr, {0, 0}, 0.5f, 0.5f, segs);
      auto innerPts = Ellipse(fr, {0, 0}, std::max(0.0f, 0.5f - ti / fr.sx), std::max(0.0f, 0.5f - ti / fr.sy), segs);
      FillBand(out, outerPts, innerPts, fr.P(0, 0), c, f);
      break;
    }
    case ShapeKind::Triangle:
      FillPolygon(out, {fr.P(-0.5f, -0.5f), fr.P(0.5f, -0.5f), fr.P(0.0f, 0.5f)}, true, {}, c, f);
      break;
    case ShapeKind::Diamond:
      FillPolygon(out, {fr.P(0, -0.5f), fr.P(0.5f, 0), fr.P(0, 0.5f), fr.P(-0.5f, 0)}, true, {}, c, f);
      break;
    case ShapeKind::ArrowUp:
    case ShapeKind::ArrowRight:
    case ShapeKind::ArrowDown:
    case ShapeKind::ArrowLeft:
      Arrow(out, fr, static_cast<int>(kind) - static_cast<int>(ShapeKind::ArrowUp), c, f);
      break;
    case ShapeKind::Star: {
      std::vector<Vec2> pts;
      const Vec2 centre{0, -0.04f};
      for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0) ? 0.52f : 0.21f;
        const float t = kPi / 2 + static_cast<float>(i) * kPi / 5;
        pts.push_back(fr.P(centre.x + r * std::cos(t), centre.y + r * std::sin(t)));
      }
      FillPolygon(out, pts, false, fr.P(centre), c, f);
      break;
    }
    case ShapeKind::Lock: {
      StrokeInto(out, UnitPath(fr, {{0.22f, -0.02f}, {0.22f, 0.18f}}, color, 0.12f), false, f);
      StrokeInto(out, UnitPath(fr, {{-0.22f, -0.02f}, {-0.22f, 0.18f}}, color, 0.12f), false, f);
      std::vector<StrokePoint> arc;
      for (int k = 0; k <= 16; ++k) {
        const float t = kPi * static_cast<float>(k) / 16.0f;
        arc.push_back({fr.P(0.22f * std::cos(t), 0.18f + 0.22f * std::sin(t)), color, 0.12f * std::min(fr.sx, fr.sy)});
      }
      StrokeInto(out, arc, false, f);
      FillPolygon(out, RoundedBox(fr, -0.4f, -0.5f, 0.4f, 0.06f, 0.08f * std::min(fr.sx, fr.sy)), true, {}, c, f);
      const RGBA8 dark = Shade(color, 0.45f);
      FillPolygon(out, Ellipse(fr, {0, -0.17f}, 0.075f, 0.075f), true, {}, dark, f);
      FillPolygon(out, {fr.P(-0.04f, -0.34f), fr.P(0.04f, -0.34f), fr.P(0.03f, -0.17f), fr.P(-0.03f, -0.17f)}, true, {},
                  dark, f);
      break;
    }
    case ShapeKind::Hand: {
      const float r = 0.1f * std::min(fr.sx, fr.sy);
      FillPolygon(out, RoundedBox(fr, -0.3f, -0.12f, -0.06f, 0.5f, r), true, {}, c, f);         // index finger
      FillPolygon(out, RoundedBox(fr, -0.32f, -0.5f, 0.34f, 0.08f, r * 1.4f), true, {}, c, f);  // palm
      for (int k = 0; k < 3; ++k)                                                               // folded fingers
        FillPolygon(out, Ellipse(fr, {0.03f + 0.11f * k, 0.07f}, 0.075f, 0.09f), true, {}, c, f);
      std::vector<Vec2> thumb;
      for (int i = 0; i < 20; ++i) {  // an ellipse leaning out to the left
        const float t = 2 * kPi * static_cast<float>(i) / 20.0f;
        const float x = 0.09f * std::cos(t), y = 0.2f * std::sin(t);
        const float cs = std::cos(0.6f), sn = std::sin(0.6f);
        thumb.push_back(fr.P(-0.36f + x * cs - y * sn, -0.2f + x * sn + y * cs));
      }
      FillPolygon(out, thumb, true, {}, c, f);
      const RGBA8 dark = Shade(color, 0.7f);
      StrokeInto(out, UnitPath(fr, {{-0.05f, -0.36f}, {0.22f, -0.36f}}, FromRGBA8(dark), 0.03f), false, f);
      break;
    }
    case ShapeKind::Fish: {
      FillPolygon(out, {fr.P(0.14f, 0.0f), fr.P(0.5f, -0.27f), fr.P(0.42f, 0.0f), fr.P(0.5f, 0.27f)}, false,
                  fr.P(0.36f, 0.0f), c, f);
      FillPolygon(out, Ellipse(fr, {-0.1f, 0.0f}, 0.38f, 0.27f), true, {}, c, f);
      FillPolygon(out, Ellipse(fr, {-0.28f, 0.07f}, 0.055f, 0.055f), true, {}, Shade(color, 0.25f), f);
      StrokeInto(out,
                 UnitPath(fr, {{0.02f, 0.12f}, {0.06f, 0.0f}, {0.02f, -0.12f}}, FromRGBA8(Shade(color, 0.7f)), 0.035f),
                 false, f);
      break;
    }
    case ShapeKind::Check:
      StrokeInto(out, UnitPath(fr, {{-0.38f, 0.02f}, {-0.1f, -0.27f}, {0.4f, 0.32f}}, color, 0.17f), true, f);
      break;
    case ShapeKind::Cross:
      StrokeInto(out, UnitPath(fr, {{-0.34f, -0.34f}, {0.34f, 0.34f}}, color, 0.16f), true, f);
      StrokeInto(out, UnitPath(fr, {{-0.34f, 0.34f}, {0.34f, -0.34f}}, color, 0.16f), true, f);
      break;
  }
  ApplyFill(out, firstVertex, firstIndex, m, st);
  out.EndMesh();
}

void DrawStroke(DrawList& out, const std::vector<StrokePoint>& points, bool roundCaps, float feather,
                const void* source) {
  out.BeginMesh(source);
  StrokeInto(out, points, roundCaps, feather);
  out.EndMesh();
}

void DrawHoleOverlay(DrawList& out, const PixelRect& cover, Vec2 centre, float radius, float feather, Color color,
                     const void* source) {
  if (color.a <= 0 || cover.w <= 0 || cover.h <= 0) return;
  radius = std::max(0.0f, radius);
  feather = std::max(0.0f, feather);
  const RGBA8 c = ToRGBA8(color), clear = WithAlpha(c, 0);
  const float reach = radius + feather + 1.0f;
  // The square around the hole, on whole pixels like the four plain boxes that cover the
  // rest: the boxes and the square's triangles then meet on pixel edges, so no pixel row
  // or column is darkened twice (or left out) along the seam between them.
  const float sx0 = std::round(centre.x - reach), sy0 = std::round(centre.y - reach);
  const float sx1 = std::round(centre.x + reach), sy1 = std::round(centre.y + reach);
  const float cx0 = cover.x, cy0 = cover.y, cx1 = cover.x + cover.w, cy1 = cover.y + cover.h;
  out.BeginMesh(source);
  FillBox(out, cx0, cy0, cx1, std::min(cy1, sy0), c);  // above
  FillBox(out, cx0, std::max(cy0, sy1), cx1, cy1, c);  // below
  const float my0 = std::max(cy0, sy0), my1 = std::min(cy1, sy1);
  FillBox(out, cx0, my0, std::min(cx1, sx0), my1, c);  // left
  FillBox(out, std::max(cx0, sx1), my0, cx1, my1, c);  // right
  if (sx1 > cx0 && sx0 < cx1 && sy1 > cy0 && sy0 < cy1) {
    // Inside the square: rays from the hole's edge to the square's edge.
    std::vector<float> angles;
    const int segs = CircleSegments(radius + feather);
    for (int i = 0; i < segs; ++i) angles.push_back(2 * kPi * static_cast<float>(i) / static_cast<float>(segs));
    for (Vec2 k : {Vec2{sx1, sy1}, Vec2{sx0, sy1}, Vec2{sx0, sy0}, Vec2{sx1, sy0}}) {  // the square's corners
      float a = std::atan2(k.y - centre.y, k.x - centre.x);
      angles.push_back(a < 0 ? a + 2 * kPi : a);
    }
    std::sort(angles.begin(), angles.end());
    const int first = static_cast<int>(out.vertices.size());
    for (float a : angles) {
      const Vec2 d{std::cos(a), std::sin(a)};
      // Out along the ray to the square's edge.
      float t = 4 * reach;
      if (d.x > 1e-6f) t = std::min(t, (sx1 - centre.x) / d.x);
      if (d.x < -1e-6f) t = std::min(t, (sx0 - centre.x) / d.x);
      if (d.y > 1e-6f) t = std::min(t, (sy1 - centre.y) / d.y);
      if (d.y < -1e-6f) t = std::min(t, (sy0 - centre.y) / d.y);
      out.AddVertex(centre + d * radius, clear);
      out.AddVertex(centre + d * (radius + feather), c);
      out.AddVertex(centre + d * t, c);
    }
    const int n = static_cast<int>(angles.size());
    for (int i = 0; i < n; ++i) {
      const int a = first + 3 * i, b = first + 3 * ((i + 1) % n);
      for (int k = 0; k < 2; ++k) {
        out.AddTriangle(a + k, a + k + 1, b + k + 1);
        out.AddTriangle(a + k, b + k + 1, b + k);
      }
    }
  }
  out.EndMesh();
}
