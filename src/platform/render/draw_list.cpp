#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t Channel(float v) {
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
}

void DrawList::BeginMesh(const void* source) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Mesh;
  c.clip = clipStack_.empty() ? -1 : clipStack_.back();
  c.source = source;
  c.firstIndex = static_cast<int>(indices.size());
  cmds.push_back(c);
  inMesh_ = true;
  meshFirstVertex_ = vertices.size();
}

void DrawList::EndMesh() {
  if (!inMesh_) return;
  DrawCmd& c = cmds.back();
  c.indexCount = static_cast<int>(indices.size()) - c.firstIndex;
  if (c.indexCount == 0) {
    cmds.pop_back();
  } else {
    c.opaque = true;
    for (size_t i = meshFirstVertex_; i < vertices.size() && c.opaque; ++i) c.opaque = vertices[i].color.a == 255;
  }
  inMesh_ = false;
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
  clips.push_back(currentClip().Intersect(r));
  clipStack_.push_back(static_cast<int>(clips.size()) - 1);
}

void DrawList::PopClip() {
  if (!clipStack_.empty()) clipStack_.pop_back();
}
