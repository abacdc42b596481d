// What one frame draws, as a list that no backend owns: coloured triangle meshes (every
// filled shape, polyline and the dark mask end up as these), texts, and clip rectangles.
// Producers (world renderers, the UI) append in back-to-front order; the SDL painter
// draws the list into a window or onto an offscreen surface.
//
// The first commands may be marked as the frame's base: what lies right on the cleared
// screen and seldom changes (the board). A painter may keep the cleared screen with the
// base in a texture, draw it again only when the base differs from the one it holds,
// and draw just the rest over it.
//
// Coordinates are pixels with the origin at the top-left corner, y growing downwards,
// like every raster surface. (Input and the UI work with the origin bottom-left; the
// producers flip when they append.)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render/line_fit.h"

struct RGBA8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const RGBA8&) const = default;
};
RGBA8 ToRGBA8(Color c);
Color FromRGBA8(RGBA8 c);

// One mesh vertex.
struct DrawVertex {
  float x, y;
  RGBA8 color;
  bool operator==(const DrawVertex&) const = default;
};

// An axis-aligned pixel rectangle, top-left origin.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  PixelRect Intersect(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

// Where a text sits inside its rectangle.
enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextItem {
  std::string text;  // UTF-8
  PixelRect rect;    // the box the text is laid out in
  float pixelSize;   // font size in pixels
  RGBA8 color;
  TextAlign align = TextAlign::MiddleCenter;
  bool wrap = true;  // break lines at the box width (else one line per '\n')
  bool bold = false;
  // fit.minPixelSize above 0: one line fitted to the box's width (FitLine), not wrapped.
  LineFit fit;
  bool operator==(const TextItem&) const = default;
};

struct DrawCmd {
  enum class Kind { Mesh, Text };
  Kind kind = Kind::Mesh;
  int clip = -1;                 // index into DrawList::clips, -1: none
  const void* source = nullptr;  // the component that drew it (tests, debugging)
  int firstIndex = 0;            // Mesh: range of DrawList::indices
  int indexCount = 0;
  bool opaque = false;  // Mesh: every vertex fully opaque (no blending needed)
  int text = -1;        // Text: index into DrawList::texts
  bool operator==(const DrawCmd&) const = default;
};

class DrawList {
 public:
  // Starts a new frame of `size` pixels cleared to `clear`.
  void Reset(Vec2 size, Color clear);

  Vec2 size;
  Color clearColor = Color::Black();
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<DrawCmd> cmds;
  std::vector<TextItem> texts;
  std::vector<PixelRect> clips;

  // Meshes: BeginMesh, then vertices and triangles, then EndMesh.
  void BeginMesh(const void* source);
  int AddVertex(Vec2 p, RGBA8 c) {
    vertices.push_back({p.x, p.y, c});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int i0, int i1, int i2) {
    indices.push_back(i0);
    indices.push_back(i1);
    indices.push_back(i2);
  }
  void EndMesh();
  // A whole mesh at once: `meshIndices` count from its own first vertex.
  void AddMesh(const void* source, const std::vector<DrawVertex>& meshVertices, const std::vector<int>& meshIndices);

  void AddText(TextItem item, const void* source);

  // Clipping: later commands are cut to the intersection of every pushed rectangle.
  void PushClip(const PixelRect& r);
  void PopClip();
  // The rectangle later commands are cut to (the whole surface when nothing is pushed).
  PixelRect currentClip() const;

  // Number of triangles in the list (benchmarks).
  size_t triangleCount() const { return indices.size() / 3; }

  // The base: the commands appended so far (none when nothing was). Call at most once,
  // before anything else is appended.
  void MarkBase();
  int baseCmds = 0;      // commands [0, baseCmds) are the base
  int baseVertices = 0;  // ... using vertices [0, baseVertices)
  int baseIndices = 0;   // ... and indices [0, baseIndices)
  // Both lists have the same size, clear colour and base (equal commands, geometry,
  // clips and texts); what follows the base does not matter.
  bool SameBase(const DrawList& other) const;
  // The copy of the base alone (what a painter keeps to compare later frames with).
  void CopyBaseTo(DrawList& out) const;

  // Everything equal: the same picture, drawn the same way.
  bool operator==(const DrawList& other) const;

 private:
  std::vector<int> clipStack_;
  bool inMesh_ = false;
  size_t meshFirstVertex_ = 0;
};
