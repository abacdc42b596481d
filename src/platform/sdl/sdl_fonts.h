// The game's font, found on the machine at run time (never shipped in the repo):
// Noto Sans CJK (its Korean face, which has Hangul and Latin glyphs), else DejaVu Sans.
// MAZEGAME_FONT names another file to use first.
#pragma once
#include <string>

#include <SDL_ttf.h>

class FontLibrary {
 public:
  // The process's library; initialises SDL_ttf on first use (no video needed).
  static FontLibrary& Get();

  // The font at `pixelSize` (regular or bold); null when no font file was found.
  TTF_Font* Font(int pixelSize, bool bold);
  bool available() const { return regular_ != nullptr; }
  const std::string& path() const { return regularPath_; }
  // True when the font has a glyph for the code point (e.g. Hangul U+AC00).
  bool HasGlyph(unsigned codePoint);

  ~FontLibrary();

 private:
  FontLibrary();
  TTF_Font* Open(const std::string& path, bool& found);
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  std::string regularPath_;
  int regularSize_ = 0, boldSize_ = 0;
  bool ttf_ = false;
};
