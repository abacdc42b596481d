// Draws a DrawList with an SDL_Renderer: the same code for the window (accelerated or
// software) and for offscreen frames (a software renderer on a surface).
#pragma once
#include <string>
#include <unordered_map>

#include <SDL.h>

#include "platform/render/draw_list.h"

class SdlPainter {
 public:
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // Clears to the list's colour and draws every command (no present).
  void Paint(const DrawList& list);

  // What the last Paint did (benchmarks).
  int geometryCalls() const { return geometryCalls_; }
  int textDraws() const { return textDraws_; }
  size_t cachedTexts() const { return cache_.size(); }

 private:
  struct CachedText {
    SDL_Texture* texture;
    int w, h;
    long long lastUsed;
  };
  const CachedText* TextTexture(const TextItem& t);
  void DrawText(const TextItem& t);
  void Trim();

  SDL_Renderer* r_;
  std::unordered_map<std::string, CachedText> cache_;
  long long frame_ = 0;
  int geometryCalls_ = 0;
  int textDraws_ = 0;
};
