// Frames drawn in software with the window's painter, checked pixel by pixel.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/render/camera.h"
#include "platform/render/font_faces.h"
#include "platform/render/shapes.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_builder.h"
#include "scenes/gallery_scene.h"

namespace {

int Diff(RGBA8 a, Color b) {
  const RGBA8 c = ToRGBA8(b);
  return std::max({std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b)});
}
int Brightness(RGBA8 c) { return c.r + c.g + c.b; }

struct GalleryFrame : ::testing::Test {
  GalleryFrame() : engine(std::make_unique<HeadlessBackend>(Vec2{540, 960})), off(540, 960) {
    engine.RegisterScene("Gallery", BuildGalleryScene);
    engine.LoadSceneNow("Gallery");
    engine.RunFrames(3);
    off.RenderFrame();
  }
  // A board point's pixel (top-left origin).
  std::pair<int, int> PixelOf(Vec3 world) {
    const Vec2 s = Camera::main()->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(960 - s.y)};
  }
  std::pair<int, int> CentreOf(const char* name) {
    GameObject* o = FindObjectByName(name);
    Vec2 w[4];
    UI::Rect(o)->GetWorldCorners(w);
    const Vec2 c = (w[0] + w[2]) * 0.5f;
    return {static_cast<int>(c.x), static_cast<int>(960 - c.y)};
  }
  Engine engine;
  OffscreenRenderer off;
};

TEST_F(GalleryFrame, ThePieceShowsInItsOwnColourWhereItStands) {
  ASSERT_TRUE(off.ok()) << off.error();
  GameObject* piece = FindObjectByName("Piece");
  ASSERT_NE(piece, nullptr);
  const auto [x, y] = PixelOf(piece->transform().position());
  EXPECT_LE(Diff(off.Pixel(x, y), Gallery::kPieceColor), 3);
  EXPECT_LE(Diff(off.Pixel(x + 5, y - 4), Gallery::kPieceColor), 3);
}

TEST_F(GalleryFrame, TheDarkMaskDimsTheBoardAwayFromThePiece) {
  // Two tiles of the same colour, away from walls and the trail: one beside the piece
  // (inside the view hole), one in the far corner (under the mask).
  GameObject* nearTile = FindObjectByName("Floor_10");  // column 3, row 1: right of the piece
  GameObject* farTile = FindObjectByName("Floor_33");   // column 5, row 4
  ASSERT_NE(nearTile, nullptr);
  ASSERT_NE(farTile, nullptr);
  const auto [nx, ny] = PixelOf(nearTile->transform().position() + Vec3{0.2f, 0, 0.2f});
  const auto [fx, fy] = PixelOf(farTile->transform().position() + Vec3{0.2f, 0, 0.2f});
  const RGBA8 lit = off.Pixel(nx, ny), dim = off.Pixel(fx, fy);
  EXPECT_LE(Diff(lit, {0.86f, 0.89f, 0.95f, 1}), 30) << "the tile beside the piece is seen nearly as it is";
  EXPECT_LT(Brightness(dim) * 2, Brightness(lit)) << "a far tile is in the dark";
}

TEST_F(GalleryFrame, CanvasGroupAtHalfAlphaBlendsItsImageOverThePanel) {
  const auto [x, y] = CentreOf("GroupSwatch");
  const Color want = Color::Lerp(Gallery::kPanelColor, Gallery::kSwatchColor, Gallery::kGroupAlpha);
  EXPECT_LE(Diff(off.Pixel(x, y), want), 3);
  // The same swatch at full alpha would be plainly different.
  EXPECT_GT(Diff(off.Pixel(x, y), Gallery::kSwatchColor), 60);
}

TEST_F(GalleryFrame, TextsAreDrawnAndTheScrollViewClipsItsItems) {
  if (!FontLibrary::Get().available()) GTEST_SKIP() << "no font on this machine";
  // The title: white glyphs on the dark background within its box.
  GameObject* title = FindObjectByName("Title");
  Vec2 w[4];
  UI::Rect(title)->GetWorldCorners(w);
  int bright = 0;
  for (int y = static_cast<int>(960 - w[1].y); y < static_cast<int>(960 - w[0].y); ++y)
    for (int x = static_cast<int>(w[0].x); x < static_cast<int>(w[2].x); ++x)
      if (Brightness(off.Pixel(x, y)) > 600) ++bright;
  EXPECT_GT(bright, 200);
  // Item 5 lies below the scroll view's bottom edge: the panel shows there, not the item.
  GameObject* view = FindObjectByName("ScrollView");
  UI::Rect(view)->GetWorldCorners(w);
  const int below = static_cast<int>(960 - w[0].y) + 6;
  EXPECT_LE(Diff(off.Pixel(static_cast<int>((w[0].x + w[2].x) / 2), below), Gallery::kPanelColor), 3);
}

TEST(Fonts, TheGameFontHasHangul) {
  FontLibrary& f = FontLibrary::Get();
  if (f.path().find("NotoSansCJK") == std::string::npos) GTEST_SKIP() << "Noto Sans CJK is not installed";
  EXPECT_TRUE(f.HasGlyph(0xB9F5));  // 맵
  EXPECT_TRUE(f.HasGlyph('A'));
  // The collection's Korean face, regular and bold.
  for (bool bold : {false, true}) {
    const char* family = TTF_FontFaceFamilyName(f.Font(32, bold));
    ASSERT_NE(family, nullptr);
    EXPECT_NE(std::string(family).find("KR"), std::string::npos) << family;
  }
}

// A player's name may hold letters of Latin, Greek, Cyrillic, Han, the kana and Hangul
// (sdk/player_name.h): the game's font draws a letter of each.
TEST(Fonts, TheGameFontDrawsEveryScriptOfPlayerNames) {
  FontLibrary& f = FontLibrary::Get();
  if (f.path().find("NotoSansCJK") == std::string::npos) GTEST_SKIP() << "Noto Sans CJK is not installed";
  for (const char32_t c : {U'\u00e9', U'\u03a9', U'\u0416', U'\u6771', U'\u3072', U'\u30ab', U'\ud55c'})
    EXPECT_TRUE(f.HasGlyph(c)) << static_cast<uint32_t>(c);
}

TEST(Fonts, FaceNamesReadFromTheFileAreTheLoadersOwn) {
  FontLibrary::Get();  // starts SDL_ttf
  int checked = 0;
  for (const char* path :
       {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
    if (!Files::Exists(path)) continue;
    const auto faces = FontFaces::ReadFile(path);
    ASSERT_TRUE(faces) << path;
    TTF_Font* first = TTF_OpenFontIndex(path, 16, 0);
    ASSERT_NE(first, nullptr) << path;
    EXPECT_EQ(faces->size(), std::min<size_t>(TTF_FontFaces(first), FontFaces::kMaxFaces)) << path;
    TTF_CloseFont(first);
    for (size_t i = 0; i < faces->size(); ++i) {
      TTF_Font* face = TTF_OpenFontIndex(path, 16, static_cast<long>(i));
      ASSERT_NE(face, nullptr) << path << " face " << i;
      const std::string family = TTF_FontFaceFamilyName(face);
      const auto& names = (*faces)[i].families;
      EXPECT_NE(std::find(names.begin(), names.end(), family), names.end()) << path << " face " << i << ": " << family;
      TTF_CloseFont(face);
    }
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "none of the fonts is installed";
}

TEST(Offscreen, PngHoldsTheFrameAsDrawn) {
  Engine engine(std::make_unique<HeadlessBackend>(Vec2{64, 32}));
  GameObject* canvas = UI::NewCanvas("Canvas", {.referenceSize = {64, 32}});
  GameObject* left = UI::NewShape(canvas, "Left", UI::Centre({0, 0}, {0, 0}), {.color = {0, 1, 0, 1}})->gameObject();
  UI::Rect(left)->anchorMin = {0, 0};
  UI::Rect(left)->anchorMax = {0.5f, 1};
  OffscreenRenderer off(64, 32);
  ASSERT_TRUE(off.ok()) << off.error();
  off.RenderFrame();
  const std::string path = ::testing::TempDir() + "offscreen_frame.png";
  std::string error;
  ASSERT_TRUE(off.SavePNG(path, error)) << error;
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->h, 32);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  const auto* px = static_cast<const uint8_t*>(rgba->pixels);
  EXPECT_EQ(px[16 * rgba->pitch + 8 * 4 + 1], 255);                             // green on the left half
  EXPECT_EQ(px[16 * rgba->pitch + 48 * 4 + 1], ToRGBA8(kDefaultClearColor).g);  // cleared on the right
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  std::remove(path.c_str());
  // A folder that does not exist is an error, not a crash.
  EXPECT_FALSE(off.SavePNG("/nonexistent-folder/frame.png", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {
// The dark mask's overlay on a plain surface: away from the light, every pixel shows
// the same darkness (no seam where the parts of the overlay meet), and the darkness
// falls off evenly round the light, as much in the diagonals as along the axes.
TEST(Offscreen, TheDarkMaskHasNoSeam) {
  Engine engine(std::make_unique<HeadlessBackend>(Vec2{300, 260}));
  OffscreenRenderer off(300, 260);
  ASSERT_TRUE(off.ok()) << off.error();
  const struct {
    Vec2 centre;
    float radius, feather;
  } cases[] = {{{150, 130}, 40, 20}, {{101.3f, 77.7f}, 33.3f, 12.5f}, {{10, 250}, 60, 30}, {{150.5f, 130.5f}, 0, 8}};
  const Color dark{0.0f, 0.0f, 0.02f, 0.94f};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.centre.x) + "," + std::to_string(c.centre.y));
    DrawList list;
    list.Reset({300, 260}, Color::White());
    DrawHoleOverlay(list, {0, 0, 300, 260}, c.centre, c.radius, c.feather, dark);
    off.Paint(list);
    const RGBA8 far = off.Pixel(c.centre.x < 150 ? 299 : 0, c.centre.y < 130 ? 259 : 0);
    int odd = 0;
    for (int y = 0; y < 260; ++y)
      for (int x = 0; x < 300; ++x) {
        const float d = std::hypot(x + 0.5f - c.centre.x, y + 0.5f - c.centre.y);
        if (d < c.radius + c.feather + 1.5f) continue;
        const RGBA8 p = off.Pixel(x, y);
        if (std::abs(p.r - far.r) + std::abs(p.g - far.g) + std::abs(p.b - far.b) > 3) {
          if (odd < 5)
            ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p.r) << "," << int(p.g) << "," << int(p.b);
          ++odd;
        }
      }
    EXPECT_EQ(odd, 0);
    // Half-way through the feather the darkness is the same along an axis and a diagonal.
    const float mid = c.radius + c.feather / 2;
    const int ax = static_cast<int>(c.centre.x + mid), ay = static_cast<int>(c.centre.y);
    const int dx = static_cast<int>(c.centre.x + mid * 0.7071f), dy = static_cast<int>(c.centre.y + mid * 0.7071f);
    if (ax < 300 && dy < 260 && c.feather >= 10) EXPECT_NEAR(off.Pixel(ax, ay).r, off.Pixel(dx, dy).r, 40);
  }
}
}  // namespace

namespace {
// Translucent filled shapes (a fading title, a tinted button) blend each pixel of their
// inside once: no lighter dots where the shape's triangles meet.
TEST(Offscreen, TranslucentShapesHaveNoSeams) {
  Engine engine(std::make_unique<HeadlessBackend>(Vec2{420, 200}));
  OffscreenRenderer off(420, 200);
  ASSERT_TRUE(off.ok()) << off.error();
  const struct {
    ShapeKind kind;
    Vec2 centre, size;
    float corner;
  } cases[] = {{ShapeKind::RoundedRect, {210, 40}, {360, 50}, 0.5f},
               {ShapeKind::RoundedRect, {150.3f, 130.6f}, {240.7f, 77.3f}, 0.25f},
               {ShapeKind::Circle, {310, 140}, {44, 44}, 0},
               {ShapeKind::Circle, {370.5f, 140.2f}, {70, 60}, 0}};
  const Color bg{0.11f, 0.12f, 0.15f, 1};
  for (float alpha : {0.2f, 0.45f, 0.8f}) {
    DrawList list;
    list.Reset({420, 200}, bg);
    for (const auto& c : cases) {
      ShapeStyle style;
      style.cornerRadius = c.corner;
      // The unit box to pixels: size and place, y down.
      const Affine2 m = Affine2::Translate(c.centre.x, c.centre.y) * Affine2::Scale(c.size.x, -c.size.y);
      DrawShape(list, c.kind, m, Color{0.93f, 0.91f, 0.86f, alpha}, style);
    }
    off.Paint(list);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " at alpha " + std::to_string(alpha));
      const RGBA8 mid = off.Pixel(static_cast<int>(c.centre.x), static_cast<int>(c.centre.y));
      int odd = 0;
      // Every pixel well inside the shape: the inner box of the rounded rectangle, the
      // inner ellipse of the circle.
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 420; ++x) {
          const float dx = x + 0.5f - c.centre.x, dy = y + 0.5f - c.centre.y;
          const float u = dx / (c.size.x * 0.5f - 3), v = dy / (c.size.y * 0.5f - 3);
          const float r = c.corner * std::min(c.size.x, c.size.y);
          const bool inside = c.kind == ShapeKind::Circle
                                  ? u * u + v * v < 1
                                  : std::fabs(dx) < c.size.x * 0.5f - r - 1 && std::fabs(dy) < c.size.y * 0.5f - 3;
          if (!inside) continue;
          const RGBA8 p = off.Pixel(x, y);
          if (std::abs(p.r - mid.r) + std::abs(p.g - mid.g) + std::abs(p.b - mid.b) > 3) {
            if (odd < 5)
              ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p.r) << "," << int(p.g) << "," << int(p.b)
                            << ", the middle " << int(mid.r) << "," << int(mid.g) << "," << int(mid.b);
            ++odd;
          }
        }
      EXPECT_EQ(odd, 0);
    }
  }
}
}  // namespace
