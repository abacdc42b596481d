// The game's font, found on the machine at run time (never shipped in the repo):
// Noto Sans CJK (its Korean face, which has Hangul and Latin glyphs), else DejaVu Sans.
// MAZEGAME_FONT names another file to use first. SDL_ttf itself is loaded by the
// first Get() (ttf_api.h); when it cannot be, the game runs on without texts, as it
// does when no font file is found, and the log says why once.
//
// Fallback faces draw what the first face lacks: each code point of a text is drawn
// from the first face that has it (the bold file for a bold text, then each fallback in
// the order added, drawn bold by style), and one no face has is the first face's box.
// Widths are measured the same way, so a line fitted is the line drawn. The first time a
// text needs a Han, kana or Hangul letter no face has, the library asks its fallback
// source for a face of that letter's script, once for each script: on the desktop it
// opens Noto Sans CJK when the first face was another; the browser page fetches the CJK
// face of that script and adds it when it has come (web_page.h). Generation() then
// changes, and what was laid out before is laid out anew.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/ttf_api.h"

class FontLibrary {
 public:
  // The process's library; loads and initialises SDL_ttf on first use (no video needed).
  static FontLibrary& Get();
  // A library of its own on the SDL_ttf of `soname` (tests).
  explicit FontLibrary(const char* soname);
  // A library of its own on the build's SDL_ttf with these two files and no fallback
  // source (tests); `bold` may be "".
  FontLibrary(const std::string& regular, const std::string& bold);

  // The font at `pixelSize` (regular or bold); null when no font file was found.
  TTF_Font* Font(int pixelSize, bool bold);
  bool available() const { return regular_ != nullptr; }
  const std::string& path() const { return regularPath_; }
  // True when a face has a glyph for the code point (e.g. Hangul U+AC00).
  bool HasGlyph(unsigned codePoint);
  // The code points of `text` that no face has: drawn as boxes.
  int Missing(const std::string& text, bool bold);

  // Adds a face (the first of a collection named Korean, else its first) after those
  // there; false when it cannot be opened.
  bool AddFallback(const std::string& path);
  size_t fallbacks() const { return fallbacks_.size(); }
  // Asked once for each of Han, Hiragana, Katakana and Hangul, with the first letter of
  // that script a text needs that no face has: for a face of the letter's script. It may
  // add a face at once or later. Replaces the desktop's source.
  using FallbackSource = std::function<void(FontLibrary&, char32_t letter)>;
  void SetFallbackSource(FallbackSource source);
  // Changes whenever a library gains a face: texts laid out before may draw otherwise.
  static int Generation();
  // `text` drawn white on transparent, lines broken at `wrapWidth` pixels (0: only at
  // line breaks) and aligned left, centred or right (`align` 0, 1, 2); null without a font.
  // `missing`, when given, counts the code points drawn as boxes.
  SDL_Surface* Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align,
                      int* missing = nullptr);
  // The width in pixels of `text` on one line; 0 without a font.
  int Width(const std::string& text, int pixelSize, bool bold);
  // The SDL_ttf functions in use (all null when the library could not be loaded).
  const TtfApi& ttf() const { return ttf_; }

  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

 private:
  FontLibrary();
  struct Face {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  // A stretch of a text drawn from one face.
  struct Run {
    size_t from, to;  // bytes of the text
    TTF_Font* font;   // at the size and style asked for
  };
  void Start(bool loaded, const char* soname, const std::string& why, const std::vector<std::string>& regular,
             const std::vector<std::string>& bold);
  TTF_Font* Open(const std::string& path, bool& found);
  TTF_Font* Sized(Face& face, int pixelSize, bool bold);
  // `text` cut where the face drawing it changes; `missing` counts the code points no
  // face has. Asks the fallback source when one of them may be had from it.
  std::vector<Run> Runs(const std::string& text, int pixelSize, bool bold, int* missing = nullptr);
  int RunsWidth(const std::string& text, const std::vector<Run>& runs);
  SDL_Surface* RenderRuns(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align);
  TtfApi ttf_;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  std::string regularPath_;
  int regularSize_ = 0, boldSize_ = 0;
  std::vector<Face> fallbacks_;
  FallbackSource source_;
  unsigned asked_ = 0;  // the scripts the source was asked for: bit 1 << script
};
