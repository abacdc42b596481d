#include "platform/sdl/sdl_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/render/font_faces.h"

namespace {
const std::vector<std::string>& RegularCandidates() {
  static const std::vector<std::string> list = {
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
      "/system/fonts/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
  };
  return list;
}
const std::vector<std::string>& BoldCandidates() {
  static const std::vector<std::string> list = {
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
      "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
  };
  return list;
}
constexpr int kOpenSize = 32;
// What the family name of the Korean face of a collection holds.
constexpr const char* kKorean = "KR";

bool FamilyHas(const TtfApi& ttf, TTF_Font* f, const char* part) {
  const char* family = ttf.FontFaceFamilyName(f);
  return family != nullptr && std::string(family).find(part) != std::string::npos;
}
}  // namespace

FontLibrary& FontLibrary::Get() {
  static FontLibrary lib;
  return lib;
}

FontLibrary::FontLibrary() {
  std::string why;
  const bool loaded = TtfApi::LoadBuilt(ttf_, why);
  Start(loaded, TtfApi::BuiltLibrary(), why);
}

FontLibrary::FontLibrary(const char* soname) {
  std::string why;
  const bool loaded = TtfApi::Load(soname, ttf_, why);
  Start(loaded, soname, why);
}

void FontLibrary::Start(bool loaded, const char* soname, const std::string& why) {
  if (!loaded) {
    Debug::LogWarning(std::string("fonts: the text library ") + soname + " cannot be used (" + why +
                      "); texts are not drawn");
    return;
  }
  if (ttf_.WasInit() == 0 && ttf_.Init() != 0) {
    Debug::LogWarning(std::string("fonts: TTF_Init failed: ") + SDL_GetError());
    return;
  }
  std::vector<std::string> regular;
  if (const char* env = std::getenv("MAZEGAME_FONT"); env != nullptr && *env != '\0') regular.push_back(env);
  regular.insert(regular.end(), RegularCandidates().begin(), RegularCandidates().end());
  for (const auto& p : regular) {
    bool found = false;
    regular_ = Open(p, found);
    if (regular_ != nullptr) {
      regularPath_ = p;
      regularSize_ = kOpenSize;
      break;
    }
  }
  if (regular_ == nullptr) {
    Debug::LogWarning("fonts: no font found; texts are not drawn");
    return;
  }
  for (const auto& p : BoldCandidates()) {
    bool found = false;
    bold_ = Open(p, found);
    if (bold_ != nullptr) {
      boldSize_ = kOpenSize;
      break;
    }
  }
}

FontLibrary::~FontLibrary() {
  if (regular_) ttf_.CloseFont(regular_);
  if (bold_) ttf_.CloseFont(bold_);
  // TTF_Quit is left to process exit: other users of SDL_ttf may still hold fonts.
}

TTF_Font* FontLibrary::Open(const std::string& path, bool& found) {
  found = Files::Exists(path);
  if (!found) return nullptr;
  // A collection holds several faces; the Korean one draws Hangul in its own style.
  // Loading a face of a large collection takes milliseconds, so the file's name tables
  // say which face that is and only that one is loaded. When they cannot be read, or
  // the face loaded does not call itself Korean after all, every face is tried in turn.
  if (const auto faces = FontFaces::ReadFile(path)) {
    const int korean = FontFaces::FirstFaceNamed(*faces, kKorean);
    if (korean < 0) return ttf_.OpenFontIndex(path.c_str(), kOpenSize, 0);
    TTF_Font* f = ttf_.OpenFontIndex(path.c_str(), kOpenSize, korean);
    if (f != nullptr && FamilyHas(ttf_, f, kKorean)) return f;
    if (f != nullptr) ttf_.CloseFont(f);
  }
  TTF_Font* first = ttf_.OpenFontIndex(path.c_str(), kOpenSize, 0);
  if (first == nullptr) return nullptr;
  const long faces = ttf_.FontFaces(first);
  for (long i = 0; i < faces && i < long(FontFaces::kMaxFaces); ++i) {
    TTF_Font* f = i == 0 ? first : ttf_.OpenFontIndex(path.c_str(), kOpenSize, i);
    if (f == nullptr) continue;
    if (FamilyHas(ttf_, f, kKorean)) {
      if (f != first) ttf_.CloseFont(first);
      return f;
    }
    if (f != first) ttf_.CloseFont(f);
  }
  return first;
}

TTF_Font* FontLibrary::Font(int pixelSize, bool bold) {
  TTF_Font* f = (bold && bold_) ? bold_ : regular_;
  if (f == nullptr) return nullptr;
  int& current = (f == bold_) ? boldSize_ : regularSize_;
  if (pixelSize < 1) pixelSize = 1;
  if (pixelSize > 512) pixelSize = 512;
  if (current != pixelSize) {
    ttf_.SetFontSize(f, pixelSize);
    current = pixelSize;
  }
  // A regular face drawn bold when there is no bold file.
  ttf_.SetFontStyle(f, (bold && f != bold_) ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  return f;
}

bool FontLibrary::HasGlyph(unsigned codePoint) {
  TTF_Font* f = Font(32, false);
  return f != nullptr && ttf_.GlyphIsProvided32(f, codePoint) != 0;
}

int FontLibrary::Width(const std::string& text, int pixelSize, bool bold) {
  TTF_Font* f = Font(pixelSize, bold);
  int w = 0, h = 0;
  if (f == nullptr || ttf_.SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

SDL_Surface* FontLibrary::Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  TTF_Font* f = Font(pixelSize, bold);
  if (f == nullptr) return nullptr;
  ttf_.SetFontWrappedAlign(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                              : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                           : TTF_WRAPPED_ALIGN_RIGHT);
  const SDL_Color white{255, 255, 255, 255};
  return ttf_.RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
}
