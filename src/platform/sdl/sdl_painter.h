// Draws a DrawList with an SDL_Renderer: the same code for the window (accelerated or
// software) and for offscreen frames (a software renderer on a surface).
//
// Two savings, both invisible in the picture:
//   - the list's base (the board) is kept in a texture and drawn again only when it
//     differs from the one the texture holds; frames copy the texture instead of
//     clearing, then draw the rest. Where the renderer has no render targets, or the
//     cache is off, every frame clears and draws its base as it draws the rest.
//   - PaintIfChanged skips a frame whose list equals the one it painted last.
#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "platform/render/draw_list.h"

class SdlPainter {
 public:
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // Clears to the list's colour and draws every command (no present).
  void Paint(const DrawList& list);
  // Paints `list` unless it equals the list painted last and that picture is still on
  // the target (see Invalidate). True when it painted.
  bool PaintIfChanged(const DrawList& list);
  // The picture on the target is gone (a window exposed or resized, render targets or
  // the device reset): the next PaintIfChanged paints, and the base is drawn anew.
  void Invalidate();

  // Keeping the base in a texture; on by default. Off, every frame draws its base.
  void SetBaseCache(bool on);
  // The base comes from a texture: the cache is on and the renderer has render targets.
  bool baseCacheActive() const;

  // What the last Paint did (benchmarks, tests).
  int geometryCalls() const { return geometryCalls_; }
  int textDraws() const { return textDraws_; }
  // The code points the texts of the last Paint drew as boxes: no face had them (yet).
  int missingGlyphs() const { return missingGlyphs_; }
  size_t cachedTexts() const { return cache_.size(); }
  // Counts since the painter was made: frames painted, and bases drawn into the texture.
  long long framesPainted() const { return frame_; }
  long long basesDrawn() const { return basesDrawn_; }

 private:
  struct CachedText {
    SDL_Texture* texture;
    int w, h;
    long long lastUsed;
    int missing;  // code points drawn as boxes
  };
  void Clear(const DrawList& list);
  void DrawCommands(const DrawList& list, size_t from, size_t to);
  bool DrawBaseFromTexture(const DrawList& list);
  void DropBaseTexture();
  const CachedText* TextTexture(const TextItem& t);
  void DrawText(const TextItem& t);
  void Trim();
  // A face added to the fonts: every text is laid out anew, the picture painted again.
  void FollowFonts();

  SDL_Renderer* r_;
  std::unordered_map<std::string, CachedText> cache_;
  long long frame_ = 0;
  int geometryCalls_ = 0;
  int textDraws_ = 0;
  int missingGlyphs_ = 0;
  int fontGeneration_ = 0;

  bool baseCache_ = true;
  SDL_Texture* baseTexture_ = nullptr;
  int baseW_ = 0, baseH_ = 0;
  bool baseValid_ = false;
  DrawList base_;  // the base the texture holds
  long long basesDrawn_ = 0;

  bool lastValid_ = false;
  DrawList last_;  // the list painted last
};
