/*
 * Collects a frame's drawing as commands that refer by index to shared arrays of vertices,
 * indices, texts and clip rectangles. Reset starts a frame; meshes and texts are then appended in
 * drawing order, each taking the clip on top of the stack at that moment. MarkBase records how
 * much has been added so far, and that leading part can be compared or copied apart from what
 * follows.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
uint8_t Channel(float v) {
  // The negated test also sends NaN to 0. A value of 0.5 gives 127.5, which rounds to 128.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

RGBA8 ToRGBA8(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
Color FromRGBA8(RGBA8 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rectangles that do not overlap give a zero width or height, never a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawList::Reset(Vec2 s, Color clear) {
  size = s;
  clearColor = clear;
  vertices.clear();
  indices.clear();
  cmds.clear();
  texts.clear();
  clips.clear();
  clipStack_.clear();
  inMesh_ = false;
  baseCmds = baseVertices = baseIndices = 0;
}

void DrawList::BeginMesh(const void* source) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Mesh;
  c.clip = clipStack_.empty() ? -1 : clipStack_.back();
  c.source = source;
  c.firstIndex = static_cast<int>(indices.size());
  cmds.push_back(c);
  inMesh_ = true;
  // Remembered so that EndMesh can test the alpha of this mesh's vertices alone.
  meshFirstVertex_ = vertices.size();
}

void DrawList::EndMesh() {
  if (!inMesh_) return;
  DrawCmd& c = cmds.back();
  c.indexCount = static_cast<int>(indices.size()) - c.firstIndex;
  // A mesh without indices leaves no command behind.
  if (c.indexCount == 0) {
    cmds.pop_back();
  } else {
    c.opaque = true;
    // One vertex with alpha below 255 makes the whole mesh not opaque, and the loop stops there.
    for (size_t i = meshFirstVertex_; i < vertices.size() && c.opaque; ++i) c.opaque = vertices[i].color.a == 255;
  }
  inMesh_ = false;
}

void DrawList::AddMesh(const void* source, const std::vector<DrawVertex>& meshVertices,
                       const std::vector<int>& meshIndices) {
  BeginMesh(source);
  const int first = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
  if (first == 0) {
    indices.insert(indices.end(), meshIndices.begin(), meshIndices.end());
  } else {
    const size_t at = indices.size();
    indices.resize(at + meshIndices.size());
    // Indices arrive relative to their own mesh and must be shifted to the shared vertex array:
    // with 100 vertices already present, index 2 becomes 102.
    for (size_t i = 0; i < meshIndices.size(); ++i) indices[at + i] = meshIndices[i] + first;
  }
  EndMesh();
}

void DrawList::AddText(TextItem item, const void* source) {
  if (item.text.empty() || item.color.a == 0) return;
  DrawCmd c;
  c.kind = DrawCmd::Kind::Text;
  c.clip = clipStack_.empty() ? -1 : clipStack_.back();
  c.source = source;
  c.text = static_cast<int>(texts.size());
  texts.push_back(std::move(item));
  cmds.push_back(c);
}

PixelRect DrawList::currentClip() const {
  if (clipStack_.empty()) return {0, 0, size.x, size.y};
  return clips[clipStack_.back()];
}

void DrawList::PushClip(const PixelRect& r) {
  // Intersecting with the current clip means a nested clip can only narrow the area. The size set
  // by Reset bounds the outermost one.
  clips.push_back(currentClip().Intersect(r));
  clipStack_.push_back(static_cast<int>(clips.size()) - 1);
}

void DrawList::PopClip() {
  // The rectangle itself stays in clips, because commands already added refer to it by index.
  if (!clipStack_.empty()) clipStack_.pop_back();
}

// ---- comparing frames --------------------------------------------------------------

namespace {
// Vertices and indices are plain bytes (no padding): compared as such. A -0 against a
// 0 counts as a change, which only costs a redraw.
static_assert(sizeof(DrawVertex) == 2 * sizeof(float) + sizeof(RGBA8), "DrawVertex has no padding");
template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b, size_t n) {
  // With n of 0 memcmp is skipped, since data() of an empty vector may be null.
  return a.size() >= n && b.size() >= n && (n == 0 || std::memcmp(a.data(), b.data(), n * sizeof(T)) == 0);
}
}  // namespace

void DrawList::MarkBase() {
  // An open mesh is closed first, so that its command has its index count before it is counted
  // into the base.
  if (inMesh_) EndMesh();
  baseCmds = static_cast<int>(cmds.size());
  baseVertices = static_cast<int>(vertices.size());
  baseIndices = static_cast<int>(indices.size());
}

bool DrawList::SameBase(const DrawList& o) const {
  if (size != o.size || !(clearColor == o.clearColor) || baseCmds != o.baseCmds || baseVertices != o.baseVertices ||
      baseIndices != o.baseIndices)
    return false;
  if (!SameBytes(vertices, o.vertices, static_cast<size_t>(baseVertices)) ||
      !SameBytes(indices, o.indices, static_cast<size_t>(baseIndices)))
    return false;
  for (int i = 0; i < baseCmds; ++i) {
    const DrawCmd& a = cmds[i];
    const DrawCmd& b = o.cmds[i];
    if (!(a == b)) return false;
    // Clips and texts are compared by content through the commands that use them, so entries used
    // only after the base do not matter.
    if (a.clip >= 0 && !(clips[a.clip] == o.clips[b.clip])) return false;
    if (a.kind == DrawCmd::Kind::Text && !(texts[a.text] == o.texts[b.text])) return false;
  }
  return true;
}

void DrawList::CopyBaseTo(DrawList& out) const {
  // Reset empties the target, so it must be a different list from this one.
  out.Reset(size, clearColor);
  out.vertices.assign(vertices.begin(), vertices.begin() + baseVertices);
  out.indices.assign(indices.begin(), indices.begin() + baseIndices);
  out.cmds.assign(cmds.begin(), cmds.begin() + baseCmds);
  // Clips and texts are copied whole, which keeps the indices in the copied commands valid; some
  // may belong to commands after the base.
  out.clips = clips;
  out.texts = texts;
  out.baseCmds = baseCmds;
  out.baseVertices = baseVertices;
  out.baseIndices = baseIndices;
}

// Stricter than SameBase: the whole lists must match, including the base marks and clips that no
// command uses.
bool DrawList::operator==(const DrawList& o) const {
  return size == o.size && clearColor == o.clearColor && baseCmds == o.baseCmds && baseVertices == o.baseVertices &&
         baseIndices == o.baseIndices && vertices.size() == o.vertices.size() && indices.size() == o.indices.size() &&
         SameBytes(vertices, o.vertices, vertices.size()) && SameBytes(indices, o.indices, indices.size()) &&
         cmds == o.cmds && texts == o.texts && clips == o.clips;
}
