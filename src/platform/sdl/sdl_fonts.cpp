#include "platform/sdl/sdl_fonts.h"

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

bool FamilyHas(TTF_Font* f, const char* part) {
  const char* family = TTF_FontFaceFamilyName(f);
  return family != nullptr && std::string(family).find(part) != std::string::npos;
}
}  // namespace

FontLibrary& FontLibrary::Get() {
  static FontLibrary lib;
  return lib;
}

FontLibrary::FontLibrary() {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Debug::LogWarning(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
    return;
  }
  ttf_ = true;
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
  if (regular_) TTF_CloseFont(regular_);
  if (bold_) TTF_CloseFont(bold_);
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
    if (korean < 0) return TTF_OpenFontIndex(path.c_str(), kOpenSize, 0);
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), kOpenSize, korean);
    if (f != nullptr && FamilyHas(f, kKorean)) return f;
    if (f != nullptr) TTF_CloseFont(f);
  }
  TTF_Font* first = TTF_OpenFontIndex(path.c_str(), kOpenSize, 0);
  if (first == nullptr) return nullptr;
  const long faces = TTF_FontFaces(first);
  for (long i = 0; i < faces && i < long(FontFaces::kMaxFaces); ++i) {
    TTF_Font* f = i == 0 ? first : TTF_OpenFontIndex(path.c_str(), kOpenSize, i);
    if (f == nullptr) continue;
    if (FamilyHas(f, kKorean)) {
      if (f != first) TTF_CloseFont(first);
      return f;
    }
    if (f != first) TTF_CloseFont(f);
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
    TTF_SetFontSize(f, pixelSize);
    current = pixelSize;
  }
  // A regular face drawn bold when there is no bold file.
  TTF_SetFontStyle(f, (bold && f != bold_) ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  return f;
}

bool FontLibrary::HasGlyph(unsigned codePoint) {
  TTF_Font* f = Font(32, false);
  return f != nullptr && TTF_GlyphIsProvided32(f, codePoint) != 0;
}
