/*
 * Draws frames into a memory surface through a software renderer, reads single pixels back and
 * writes the surface as PNG. The constructor builds surface, renderer and painter in that order
 * and stops at the first failure with the reason in error_; drawing then does nothing and SavePNG
 * hands that reason on. RenderFrame fills list_ and paints it, so the list stays readable until
 * the next frame.
 */
#include "platform/sdl/offscreen.h"

#if !defined(__EMSCRIPTEN__)
#include <png.h>
#endif

#include <cstring>

#include "platform/ui/frame.h"

OffscreenRenderer::OffscreenRenderer(int width, int height) {
  // Pixel reads 4 bytes per pixel and depends on this 32-bit format.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) {
    error_ = std::string("offscreen surface: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_ == nullptr) {
    error_ = std::string("software renderer: ") + SDL_GetError();
    return;
  }
  painter_ = std::make_unique<SdlPainter>(renderer_);
}

OffscreenRenderer::~OffscreenRenderer() {
  // The reverse of construction: the painter uses the renderer, and the renderer draws into the
  // surface.
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::RenderFrame() {
  if (!ok()) return;
  BuildFrame(list_, {static_cast<float>(surface_->w), static_cast<float>(surface_->h)});
  painter_->Paint(list_);
}

void OffscreenRenderer::Paint(const DrawList& list) {
  if (ok()) painter_->Paint(list);
}

bool SaveSurfacePNG(SDL_Surface* s, const std::string& path, std::string& error) {
  if (s == nullptr) {
    error = "no frame to write";
    return false;
  }
#if defined(__EMSCRIPTEN__)
  error = "cannot write \"" + path + "\": the browser build has no PNG writer";
  return false;
#else
  // libpng's simple API takes rows of R, G, B, A bytes.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) {
    error = std::string("cannot convert the frame: ") + SDL_GetError();
    return false;
  }
  png_image image;
  // libpng wants the struct zeroed and the version set before the write call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgba->w);
  image.height = static_cast<png_uint_32>(rgba->h);
  image.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba->pixels, rgba->pitch, nullptr) != 0;
  if (!ok) error = "cannot write \"" + path + "\": " + image.message;
  // The error text lives inside image, so it is copied out above before this.
  png_image_free(&image);
  SDL_FreeSurface(rgba);
  return ok;
#endif
}

bool OffscreenRenderer::SavePNG(const std::string& path, std::string& error) const {
  if (!ok()) {
    error = error_;
    return false;
  }
  return SaveSurfacePNG(surface_, path, error);
}

RGBA8 OffscreenRenderer::Pixel(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  // Rows are pitch bytes apart, which can be more than width * 4. With a pitch of 400, pixel (3,
  // 2) starts at byte 2 * 400 + 3 * 4 = 812.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
  Uint32 px;
  std::memcpy(&px, row + static_cast<size_t>(x) * 4, 4);
  RGBA8 c;
  SDL_GetRGBA(px, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}
