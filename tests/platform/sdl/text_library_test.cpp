// SDL_ttf as the game reaches it: through one table, loaded by name in the desktop
// build, and what the fonts do when the library cannot be loaded.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/ttf_api.h"

namespace {

bool SameTable(const TtfApi& a, const TtfApi& b) {
  bool same = true;
#define MAZE_TTF_SAME(name) same = same && a.name == b.name;
  MAZE_TTF_FUNCTIONS(MAZE_TTF_SAME)
#undef MAZE_TTF_SAME
  return same;
}

// The functions this program links.
TtfApi Linked() {
  TtfApi t;
#define MAZE_TTF_LINK(name) t.name = &TTF_##name;
  MAZE_TTF_FUNCTIONS(MAZE_TTF_LINK)
#undef MAZE_TTF_LINK
  return t;
}

TEST(TextLibrary, TheGameDrawsThroughTheLibraryItLoaded) {
  // Every frame test that draws text goes through this table: it must be the SDL_ttf
  // this program links, each function found.
  EXPECT_TRUE(SameTable(FontLibrary::Get().ttf(), Linked()));
  if (*TtfApi::BuiltLibrary() != '\0') {
    TtfApi byName;
    std::string why;
    ASSERT_TRUE(TtfApi::Load(TtfApi::BuiltLibrary(), byName, why)) << why;
    EXPECT_TRUE(SameTable(byName, Linked()));
  }
}

TEST(TextLibrary, ALibraryThatCannotServeIsRefusedWholeAndSaidOnce) {
  struct Case {
    const char* what;
    const char* soname;
    const char* missing;  // the function the reason names, if any
  };
  const Case cases[] = {
      {"no such library", "libmaze-no-such-text-library.so.0", nullptr},
      {"a library without SDL_ttf", "libSDL2-2.0.so.0", "TTF_WasInit"},
      {"every function but the last", MAZE_TTF_MISSING_ONE, "TTF_RenderUTF8_Blended_Wrapped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A table already held is left as it was: no half-filled table.
    TtfApi t = Linked();
    std::string why;
    EXPECT_FALSE(TtfApi::Load(c.soname, t, why));
    EXPECT_TRUE(SameTable(t, Linked()));
    EXPECT_FALSE(why.empty());
    if (c.missing != nullptr) {
      EXPECT_NE(why.find(c.missing), std::string::npos) << why;
    }

    // Fonts on such a library: none, no text drawn, and one line that says why.
    LogCapture log;
    FontLibrary fonts(c.soname);
    EXPECT_FALSE(fonts.available());
    EXPECT_EQ(fonts.Font(20, false), nullptr);
    EXPECT_EQ(fonts.Font(20, true), nullptr);
    EXPECT_FALSE(fonts.HasGlyph('A'));
    EXPECT_EQ(fonts.Render("Level 1", 20, true, 100, 1), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    const LogLine& line = log.lines()[0];
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_NE(line.text.find(c.soname), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(why), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("texts are not drawn"), std::string::npos) << line.text;
  }
}

}  // namespace
