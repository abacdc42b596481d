// A stand-in text library with every SDL_ttf function the game's table takes but the
// last one. Nothing here is ever called: the loader must refuse the library whole.
extern "C" {
void TTF_WasInit() {}
void TTF_Init() {}
void TTF_OpenFontIndex() {}
void TTF_CloseFont() {}
void TTF_FontFaces() {}
void TTF_FontFaceFamilyName() {}
void TTF_SetFontSize() {}
void TTF_SetFontStyle() {}
void TTF_GlyphIsProvided32() {}
void TTF_FontAscent() {}
void TTF_FontLineSkip() {}
void TTF_SetFontWrappedAlign() {}
void TTF_SizeUTF8() {}
}
