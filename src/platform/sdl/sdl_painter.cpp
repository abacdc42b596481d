/*
 * Turns a draw list into SDL renderer calls, command by command, switching the clip rectangle as
 * they ask. A frame first follows the fonts and counts itself, then lays down the base, from its
 * texture or by clearing and drawing it like the rest, and ends by trimming old texts. Text
 * textures, the base texture and the list painted last carry over between frames; a new font
 * generation empties the first and invalidates the others. The textures belong to the renderer, so
 * the painter must be destroyed before it.
 */
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/sdl_fonts.h"

static_assert(sizeof(RGBA8) == sizeof(SDL_Color), "a draw-list colour is read as an SDL_Color");

SdlPainter::SdlPainter(SDL_Renderer* renderer) : r_(renderer) {}

SdlPainter::~SdlPainter() {
  for (auto& [key, t] : cache_) SDL_DestroyTexture(t.texture);
  DropBaseTexture();
}

namespace {
// Rounds outward so that no partly covered pixel is cut off: x 10.4 with width 5.2 spans 10 to 16,
// width 6. A negative size becomes 0.
SDL_Rect ToSdl(const PixelRect& p) {
  const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
  const int x1 = static_cast<int>(std::ceil(p.x + p.w)), y1 = static_cast<int>(std::ceil(p.y + p.h));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Both helpers rely on TextAlign listing its values row by row, three to a row: value 5 gives 5 %
// 3 = 2, right, and 5 / 3 = 1, middle.
int HorizontalPart(TextAlign a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalPart(TextAlign a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower
}  // namespace

void SdlPainter::Paint(const DrawList& list) {
  FollowFonts();
  // Counted before any text is drawn, since texts are stamped with this number and Trim measures
  // their age by it.
  ++frame_;
  geometryCalls_ = 0;
  textDraws_ = 0;
  missingGlyphs_ = 0;
  size_t first = 0;
  if (list.baseCmds > 0 && DrawBaseFromTexture(list))
    first = static_cast<size_t>(list.baseCmds);
  else
    Clear(list);
  DrawCommands(list, first, list.cmds.size());
  SDL_RenderSetClipRect(r_, nullptr);
  Trim();
}

bool SdlPainter::PaintIfChanged(const DrawList& list) {
  // Must come before the comparison: a new font generation clears lastValid_, so even an equal
  // list is painted again.
  FollowFonts();
  if (lastValid_ && list == last_) return false;
  Paint(list);
  last_ = list;
  lastValid_ = true;
  return true;
}

void SdlPainter::Invalidate() {
  lastValid_ = false;
  baseValid_ = false;
}

void SdlPainter::FollowFonts() {
  if (fontGeneration_ == FontLibrary::Generation()) return;
  fontGeneration_ = FontLibrary::Generation();
  for (auto& [key, t] : cache_) SDL_DestroyTexture(t.texture);
  cache_.clear();
  Invalidate();
}

void SdlPainter::SetBaseCache(bool on) {
  baseCache_ = on;
  if (!on) DropBaseTexture();
}

bool SdlPainter::baseCacheActive() const { return baseCache_ && SDL_RenderTargetSupported(r_) == SDL_TRUE; }

void SdlPainter::DropBaseTexture() {
  if (baseTexture_ != nullptr) SDL_DestroyTexture(baseTexture_);
  baseTexture_ = nullptr;
  baseW_ = baseH_ = 0;
  baseValid_ = false;
}

void SdlPainter::Clear(const DrawList& list) {
  SDL_RenderSetClipRect(r_, nullptr);
  const RGBA8 bg = ToRGBA8(list.clearColor);
  SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(r_);
}

// False means that nothing was drawn on the frame's target, and Paint then clears and draws the
// base itself.
bool SdlPainter::DrawBaseFromTexture(const DrawList& list) {
  if (!baseCacheActive()) return false;
  const int w = static_cast<int>(std::ceil(list.size.x)), h = static_cast<int>(std::ceil(list.size.y));
  if (w <= 0 || h <= 0) return false;
  if (baseTexture_ == nullptr || baseW_ != w || baseH_ != h) {
    DropBaseTexture();
    baseTexture_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (baseTexture_ == nullptr) return false;
    SDL_SetTextureBlendMode(baseTexture_, SDL_BLENDMODE_NONE);  // opaque: it replaces the clear
    SDL_SetTextureScaleMode(baseTexture_, SDL_ScaleModeNearest);
    baseW_ = w;
    baseH_ = h;
  }
  if (!baseValid_ || !list.SameBase(base_)) {
    if (SDL_SetRenderTarget(r_, baseTexture_) != 0) {
      DropBaseTexture();
      return false;
    }
    Clear(list);
    DrawCommands(list, 0, static_cast<size_t>(list.baseCmds));
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderTarget(r_, nullptr);
    // Recorded only once the base is drawn; if the switch to the texture fails, baseValid_ stays
    // false and the next frame tries again.
    list.CopyBaseTo(base_);
    baseValid_ = true;
    ++basesDrawn_;
  }
  SDL_RenderSetClipRect(r_, nullptr);
  const SDL_Rect all{0, 0, w, h};
  SDL_RenderCopy(r_, baseTexture_, &all, &all);
  return true;
}

void SdlPainter::DrawCommands(const DrawList& list, size_t from, size_t to) {
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  int clip = -2;  // unknown: set by the first command
  const auto& cmds = list.cmds;
  const int numVertices = static_cast<int>(list.vertices.size());
  // No step here: a text advances by one, a run of meshes jumps to its end.
  for (size_t i = from; i < to;) {
    const DrawCmd& c = cmds[i];
    if (c.clip != clip) {
      clip = c.clip;
      if (clip < 0) {
        SDL_RenderSetClipRect(r_, nullptr);
      } else {
        const SDL_Rect rc = ToSdl(list.clips[clip]);
        SDL_RenderSetClipRect(r_, &rc);
      }
    }
    if (c.kind == DrawCmd::Kind::Text) {
      DrawText(list.texts[c.text]);
      ++i;
      continue;
    }
    // Consecutive meshes under the same clip go to the renderer in one call; opaque
    // ones without blending, which software rasterisers fill much faster.
    size_t j = i + 1;
    // One call takes one unbroken range of indices, so a run ends where the next mesh doesn't
    // start at the previous one's end. Meshes at 0 with 6 indices and at 6 with 12 become one call
    // with 18.
    while (j < to && cmds[j].kind == DrawCmd::Kind::Mesh && cmds[j].clip == clip && cmds[j].opaque == c.opaque &&
           cmds[j].firstIndex == cmds[j - 1].firstIndex + cmds[j - 1].indexCount)
      ++j;
    SDL_SetRenderDrawBlendMode(r_, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int first = c.firstIndex;
    const int count = cmds[j - 1].firstIndex + cmds[j - 1].indexCount - first;
    if (count > 0 && numVertices > 0) {
      const DrawVertex* v = list.vertices.data();
      // The whole vertex array is passed because the indices count from its start, not from the
      // mesh's own first vertex.
      SDL_RenderGeometryRaw(r_, nullptr, &v->x, sizeof(DrawVertex), reinterpret_cast<const SDL_Color*>(&v->color),
                            sizeof(DrawVertex), nullptr, 0, numVertices, list.indices.data() + first, count,
                            sizeof(int));
      ++geometryCalls_;
    }
    i = j;
  }
}

// The pointer stays good until its entry is erased, by Trim at the end of Paint or by FollowFonts.
// A failure returns null and isn't cached, so the next draw tries again.
const SdlPainter::CachedText* SdlPainter::TextTexture(const TextItem& t) {
  const int size = std::clamp(static_cast<int>(std::lround(t.pixelSize)), 1, 512);
  // 0 stands for no wrapping, so a wrapped text in a very narrow box gets at least 1.
  const int wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::floor(t.rect.w))) : 0;
  const int h = HorizontalPart(t.align);
  const bool fitted = t.fit.minPixelSize > 0;
  std::string key = t.text;
  key += '\x1f';
  // Bold, centred, unwrapped text at size 24 adds "24/0/1b". Colour is left out on purpose: texts
  // differing only in colour share a texture.
  key += std::to_string(size) + "/" + std::to_string(wrapWidth) + "/" + std::to_string(h) + (t.bold ? "b" : "r");
  if (fitted)  // the box's width and the fit decide what is drawn
    key += "/" + std::to_string(static_cast<int>(std::floor(t.rect.w))) + "/" + std::to_string(t.fit.minPixelSize) +
           "/" + std::to_string(t.fit.keepEnd) + (t.fit.cutStart ? "s" : "e");
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  FontLibrary& fonts = FontLibrary::Get();
  FittedLine line{t.text, size, false};
  if (fitted)
    line = FitLine(t.text, size, std::floor(t.rect.w), t.fit, [&fonts, bold = t.bold](const std::string& s, int px) {
      return static_cast<float>(fonts.Width(s, px, bold));
    });
  int missing = 0;
  SDL_Surface* s = fonts.Render(line.text, line.pixelSize, t.bold, fitted ? 0 : wrapWidth, h, &missing);
  if (s == nullptr) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, s);
  const int w = s->w, hgt = s->h;
  SDL_FreeSurface(s);
  if (tex == nullptr) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // The missing count is stored with the texture so that later frames, which skip the rendering,
  // still report it.
  auto [ins, ok] = cache_.emplace(std::move(key), CachedText{tex, w, hgt, frame_, missing});
  return &ins->second;
}

void SdlPainter::DrawText(const TextItem& t) {
  const CachedText* ct = TextTexture(t);
  if (ct == nullptr) return;
  const int h = HorizontalPart(t.align), v = VerticalPart(t.align);
  float x = t.rect.x, y = t.rect.y;
  // A text of 60 in a box of 100 moves right by 20; one wider than its box gets a negative shift
  // and sticks out equally on both sides.
  if (h == 1)
    x += (t.rect.w - ct->w) * 0.5f;
  else if (h == 2)
    x += t.rect.w - ct->w;
  if (v == 1)
    y += (t.rect.h - ct->h) * 0.5f;
  else if (v == 2)
    y += t.rect.h - ct->h;
  const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), ct->w, ct->h};
  // Set before every copy, as the shared texture still has the colour and alpha of its last draw.
  SDL_SetTextureColorMod(ct->texture, t.color.r, t.color.g, t.color.b);
  SDL_SetTextureAlphaMod(ct->texture, t.color.a);
  SDL_RenderCopy(r_, ct->texture, nullptr, &dst);
  ++textDraws_;
  missingGlyphs_ += ct->missing;
}

void SdlPainter::Trim() {
  // Texts not drawn for a while (a clock's old readings) are let go.
  if (cache_.size() < 64) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // A text last drawn in frame 10 goes in frame 131 at the earliest. Only painted frames count,
    // so a still screen ages nothing.
    if (frame_ - it->second.lastUsed > 120) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}
