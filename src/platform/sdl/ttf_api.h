// The SDL_ttf functions the game calls, reached through one table.
// The desktop game loads SDL_ttf when it first needs a font (FontLibrary), so a start
// that draws no text never maps it, nor FreeType, HarfBuzz and GLib behind it. The
// browser build, and a build with MAZE_TTF_ON_DEMAND off, link it and fill the table
// from the linked functions. Everything else of the game goes through this table.
#pragma once
#include <SDL_ttf.h>

#include <string>

#define MAZE_TTF_FUNCTIONS(X)                                                                                       \
  X(WasInit)                                                                                                        \
  X(Init)                                                                                                           \
  X(OpenFontIndex)                                                                                                  \
  X(CloseFont) X(FontFaces) X(FontFaceFamilyName) X(SetFontSize) X(SetFontStyle) X(GlyphIsProvided32) X(FontAscent) \
      X(FontLineSkip) X(SetFontWrappedAlign) X(SizeUTF8) X(RenderUTF8_Blended_Wrapped)

struct TtfApi {
  // TTF_Init is `Init`, and so on: each pointer has the type of the function it stands for.
#define MAZE_TTF_MEMBER(name) decltype(&TTF_##name) name = nullptr;
  MAZE_TTF_FUNCTIONS(MAZE_TTF_MEMBER)
#undef MAZE_TTF_MEMBER

  // The library the build loads (its soname), or "" when the build links SDL_ttf.
  static const char* BuiltLibrary();
  // The build's table: the linked functions, or those of BuiltLibrary(), loaded now.
  static bool LoadBuilt(TtfApi& out, std::string& why);
  // The table of the library named `soname`, loaded now. Every function must be found;
  // when the library or any one function cannot be, `out` is left as it was and `why`
  // says what was missing (SDL's message). A library once loaded stays for the process.
  static bool Load(const char* soname, TtfApi& out, std::string& why);
};
