// Fallback faces: a code point the first face lacks is drawn and measured from the next
// face that has it, the way the browser page draws a Han, kana or Hangul name with its
// Latin face first (DejaVu Sans here) and the CJK face it fetched (Noto Sans CJK).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/sdl_fonts.h"

namespace {

const std::string kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const std::string kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kKoreanFace = 1;  // of the collection: the face the library opens

struct TtfFont {
  TTF_Font* f;
  TtfFont(const std::string& path, int px, long index = 0) : f(TTF_OpenFontIndex(path.c_str(), px, index)) {}
  ~TtfFont() {
    if (f != nullptr) TTF_CloseFont(f);
  }
  int Width(const std::string& s, bool bold = false) const {
    TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
  }
};

class FontFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& p : {kLatin, kLatinBold, kCjk})
      if (!std::filesystem::exists(p)) GTEST_SKIP() << p << " is not on this machine";
    lib = std::make_unique<FontLibrary>(kLatin, kLatinBold);
    ASSERT_TRUE(lib->available());
  }
  std::unique_ptr<FontLibrary> lib;
};

// The alpha of each pixel of a rendered text, row by row, from column `x0` on.
std::string Coverage(SDL_Surface* s, int x0, int w) {
  std::string out;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    for (int x = x0; x < x0 + w && x < s->w; ++x) {
      const Uint32 px = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
      Uint8 r, g, b, a;
      SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
      out += static_cast<char>(a);
    }
  SDL_UnlockSurface(s);
  return out;
}

TEST_F(FontFallback, ALetterTheFirstFaceLacksIsMeasuredAndDrawnFromTheNext) {
  const std::string text = "Ab \uAC00\u3042\u4E2D";  // Hangul, Hiragana, Han after Latin
  EXPECT_EQ(lib->Missing(text, false), 3);
  EXPECT_FALSE(lib->HasGlyph(0xAC00));
  const int before = FontLibrary::Generation();
  ASSERT_TRUE(lib->AddFallback(kCjk));
  EXPECT_NE(FontLibrary::Generation(), before);  // painters lay their texts out anew
  EXPECT_TRUE(lib->HasGlyph(0xAC00));
  EXPECT_EQ(lib->Missing(text, false), 0);
  EXPECT_EQ(lib->Missing(text, true), 0);

  for (const int px : {18, 37}) {
    for (const bool bold : {false, true}) {
      SCOPED_TRACE(std::to_string(px) + (bold ? " bold" : " regular"));
      // The Latin part in the first face (the bold file for bold), the rest in the CJK
      // face (drawn bold by style): measured as drawn.
      TtfFont latin(bold ? kLatinBold : kLatin, px), cjk(kCjk, px, kKoreanFace);
      ASSERT_NE(latin.f, nullptr);
      ASSERT_NE(cjk.f, nullptr);
      const int latinWidth = latin.Width("Ab "), cjkWidth = cjk.Width("\uAC00\u3042\u4E2D", bold);
      EXPECT_EQ(lib->Width(text, px, bold), latinWidth + cjkWidth);

      SDL_Surface* drawn = lib->Render(text, px, bold, 0, 0);
      ASSERT_NE(drawn, nullptr);
      EXPECT_EQ(drawn->w, latinWidth + cjkWidth);
      // The CJK letters' pixels are the CJK face's own (not its box, not the Latin face's).
      TTF_SetFontStyle(cjk.f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
      SDL_Surface* alone = TTF_RenderUTF8_Blended(cjk.f, "\uAC00\u3042\u4E2D", SDL_Color{255, 255, 255, 255});
      ASSERT_NE(alone, nullptr);
      const int shift = std::max(0, TTF_FontAscent(latin.f) - TTF_FontAscent(cjk.f));
      std::string want;
      SDL_Surface* placed = SDL_CreateRGBSurfaceWithFormat(0, alone->w, drawn->h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_SetSurfaceBlendMode(alone, SDL_BLENDMODE_NONE);
      SDL_Rect at{0, shift, alone->w, alone->h};
      SDL_BlitSurface(alone, nullptr, placed, &at);
      EXPECT_EQ(Coverage(drawn, latinWidth, cjkWidth), Coverage(placed, 0, cjkWidth));
      SDL_FreeSurface(placed);
      SDL_FreeSurface(alone);
      SDL_FreeSurface(drawn);
    }
  }
}

TEST_F(FontFallback, MixedTextsBreakWithinTheirWidthAndKeepTheirLines) {
  ASSERT_TRUE(lib->AddFallback(kCjk));
  const int px = 24;
  struct Case {
    const char* what;
    std::string text;
    int wrap;  // 0: only at line breaks
    int lines;
  };
  const int word = lib->Width("Kim \uAE40\uBBFC\uC900", px, false);
  const Case cases[] = {
      {"one line", "Kim \uAE40\uBBFC\uC900", 0, 1},
      {"a line break", "Kim\n\uAE40\uBBFC\uC900", 0, 2},
      {"broken at the space", "Kim \uAE40\uBBFC\uC900 Kim \uAE40\uBBFC\uC900", word + 4, 2},
      {"Han without spaces, between letters", "\u4E2D\u6587\u540D\u5B57\u4E2D\u6587\u540D\u5B57", px * 3, 3},
  };
  TtfFont latin(kLatin, px);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* s = lib->Render(c.text, px, false, c.wrap, 1);
    ASSERT_NE(s, nullptr);
    if (c.wrap > 0) EXPECT_LE(s->w, c.wrap);
    // Each line at least the first face's line height, and no more than the taller face's.
    EXPECT_GE(s->h, c.lines * TTF_FontLineSkip(latin.f));
    EXPECT_LT(s->h, (c.lines + 1) * TTF_FontLineSkip(latin.f));
    SDL_FreeSurface(s);
  }
}

TEST_F(FontFallback, TheSourceIsAskedOnceForEachScriptItMayHave) {
  // As the page's source: a face for kana and Hangul, another for Han, each fetched on
  // its own. This one adds a face only for Han, at once.
  std::u32string asked;  // the letters it was asked with
  lib->SetFallbackSource([&asked](FontLibrary& l, char32_t letter) {
    asked += letter;
    if (letter == U'\u4E2D') l.AddFallback(kCjk);
  });
  TtfFont cjk(kCjk, 30, kKoreanFace);
  struct Step {
    const char* what;
    std::string text;
    std::u32string asked;  // after it
    int missing;           // in it, after it
  };
  const Step steps[] = {
      {"Latin the first face has", "Anna", U"", 0},
      {"a letter of no script a source serves", "\u0915", U"", 1},
      {"Hangul: asked once, with its first letter", "\uAC00\uAC01", U"\uAC00", 2},
      {"Hangul again: not asked again", "\uAC01", U"\uAC00", 1},
      {"Hiragana and Katakana: each asked once", "\u3042\u30AB\u3044\u30AD", U"\uAC00\u3042\u30AB", 4},
      {"Han: asked, and measured at once in the face it added", "\u4E2D", U"\uAC00\u3042\u30AB\u4E2D", 0},
      {"Hangul after: drawn from that face, not asked again", "\uAC00", U"\uAC00\u3042\u30AB\u4E2D", 0},
      {"Devanagari still missing: never asked", "\u0915", U"\uAC00\u3042\u30AB\u4E2D", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int w = lib->Width(s.text, 30, false);
    EXPECT_TRUE(asked == s.asked);
    EXPECT_EQ(lib->Missing(s.text, false), s.missing);
    if (!s.asked.empty() && s.missing == 0) EXPECT_EQ(w, cjk.Width(s.text));
  }
  EXPECT_EQ(lib->fallbacks(), 1u);
}

}  // namespace
