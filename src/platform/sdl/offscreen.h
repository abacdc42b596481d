// Frames drawn in software onto a surface, with no display: `--headless --screenshot`,
// tests that look at pixels, and benchmarks. The same painter as the window.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/sdl/sdl_painter.h"

class OffscreenRenderer {
 public:
  OffscreenRenderer(int width, int height);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }

  // Draws the current scene (world and UI) for this surface's size.
  void RenderFrame();
  // Draws a given list.
  void Paint(const DrawList& list);
  const DrawList& lastList() const { return list_; }

  bool SavePNG(const std::string& path, std::string& error) const;
  // The colour of one pixel (top-left origin).
  RGBA8 Pixel(int x, int y) const;
  // The frame (ARGB8888, top row first); null when !ok().
  const SDL_Surface* surface() const { return surface_; }
  SdlPainter& painter() { return *painter_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
  DrawList list_;
  std::string error_;
};

// Writes an SDL surface as PNG; false with `error` set when it cannot.
bool SaveSurfacePNG(SDL_Surface* s, const std::string& path, std::string& error);
