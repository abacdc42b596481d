// The game's font, found on the machine at run time (never shipped in the repo):
// Noto Sans CJK (its Korean face, which has Hangul and Latin glyphs), else DejaVu Sans.
// MAZEGAME_FONT names another file to use first. SDL_ttf itself is loaded by the
// first Get() (ttf_api.h); when it cannot be, the game runs on without texts, as it
// does when no font file is found, and the log says why once.
#pragma once
#include <string>

#include "platform/sdl/ttf_api.h"

class FontLibrary {
 public:
  // The process's library; loads and initialises SDL_ttf on first use (no video needed).
  static FontLibrary& Get();
  // A library of its own on the SDL_ttf of `soname` (tests).
  explicit FontLibrary(const char* soname);

  // The font at `pixelSize` (regular or bold); null when no font file was found.
  TTF_Font* Font(int pixelSize, bool bold);
  bool available() const { return regular_ != nullptr; }
  const std::string& path() const { return regularPath_; }
  // True when the font has a glyph for the code point (e.g. Hangul U+AC00).
  bool HasGlyph(unsigned codePoint);
  // `text` drawn white on transparent, lines broken at `wrapWidth` pixels (0: only at
  // line breaks) and aligned left, centred or right (`align` 0, 1, 2); null without a font.
  SDL_Surface* Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  // The width in pixels of `text` on one line; 0 without a font.
  int Width(const std::string& text, int pixelSize, bool bold);
  // The SDL_ttf functions in use (all null when the library could not be loaded).
  const TtfApi& ttf() const { return ttf_; }

  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

 private:
  FontLibrary();
  void Start(bool loaded, const char* soname, const std::string& why);
  TTF_Font* Open(const std::string& path, bool& found);
  TtfApi ttf_;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  std::string regularPath_;
  int regularSize_ = 0, boldSize_ = 0;
};
