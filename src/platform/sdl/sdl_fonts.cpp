#include "platform/sdl/sdl_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/render/font_faces.h"
#include "platform/text/unicode.h"
#include "platform/text/utf8.h"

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
// Where the desktop finds a face for Han, kana and Hangul when its first face is another.
const std::vector<std::string>& CjkCandidates() {
  static const std::vector<std::string> list = {
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
      "/system/fonts/NotoSansCJK-Regular.ttc",
  };
  return list;
}
constexpr int kOpenSize = 32;
int g_generation = 0;

constexpr unsigned Bit(Unicode::Script s) { return 1u << static_cast<unsigned>(s); }
// The scripts a fallback source may have a face for (those of a player's name that the
// first faces may lack).
constexpr unsigned kSourceScripts = Bit(Unicode::Script::Han) | Bit(Unicode::Script::Hiragana) |
                                    Bit(Unicode::Script::Katakana) | Bit(Unicode::Script::Hangul);

// The code point at `at` of UTF-8 text, and `at` moved past it; a byte that starts no
// well-formed sequence is U+FFFD on its own.
char32_t NextCodePoint(const std::string& text, size_t& at) {
  if (std::optional<char32_t> c = Utf8::Next(text, at)) return *c;
  ++at;
  return 0xFFFD;
}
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

namespace {
std::vector<std::string> RegularFiles() {
  std::vector<std::string> regular;
  if (const char* env = std::getenv("MAZEGAME_FONT"); env != nullptr && *env != '\0') regular.push_back(env);
  regular.insert(regular.end(), RegularCandidates().begin(), RegularCandidates().end());
  return regular;
}
}  // namespace

FontLibrary::FontLibrary() {
  std::string why;
  const bool loaded = TtfApi::LoadBuilt(ttf_, why);
  Start(loaded, TtfApi::BuiltLibrary(), why, RegularFiles(), BoldCandidates());
}

FontLibrary::FontLibrary(const char* soname) {
  std::string why;
  const bool loaded = TtfApi::Load(soname, ttf_, why);
  Start(loaded, soname, why, RegularFiles(), BoldCandidates());
}

FontLibrary::FontLibrary(const std::string& regular, const std::string& bold) {
  std::string why;
  const bool loaded = TtfApi::LoadBuilt(ttf_, why);
  Start(loaded, TtfApi::BuiltLibrary(), why, {regular}, bold.empty() ? std::vector<std::string>{} : std::vector{bold});
  source_ = nullptr;
}

void FontLibrary::Start(bool loaded, const char* soname, const std::string& why,
                        const std::vector<std::string>& regular, const std::vector<std::string>& bold) {
  if (!loaded) {
    Debug::LogWarning(std::string("fonts: the text library ") + soname + " cannot be used (" + why +
                      "); texts are not drawn");
    return;
  }
  if (ttf_.WasInit() == 0 && ttf_.Init() != 0) {
    Debug::LogWarning(std::string("fonts: TTF_Init failed: ") + SDL_GetError());
    return;
  }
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
  for (const auto& p : bold) {
    bool found = false;
    bold_ = Open(p, found);
    if (bold_ != nullptr) {
      boldSize_ = kOpenSize;
      break;
    }
  }
  // The desktop's Han, kana and Hangul: Noto Sans CJK, opened once a text needs it.
  const auto& cjk = CjkCandidates();
  if (std::find(cjk.begin(), cjk.end(), regularPath_) == cjk.end())
    source_ = [](FontLibrary& lib, char32_t) {
      for (const auto& p : CjkCandidates())
        if (Files::Exists(p) && lib.AddFallback(p)) return;
    };
}

FontLibrary::~FontLibrary() {
  if (regular_) ttf_.CloseFont(regular_);
  if (bold_) ttf_.CloseFont(bold_);
  for (Face& f : fallbacks_) ttf_.CloseFont(f.font);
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

bool FontLibrary::AddFallback(const std::string& path) {
  if (regular_ == nullptr) return false;
  bool found = false;
  TTF_Font* f = Open(path, found);
  if (f == nullptr) {
    Debug::LogWarning("fonts: " + path + (found ? " cannot be opened" : " is missing"));
    return false;
  }
  fallbacks_.push_back({f, kOpenSize});
  ++g_generation;
  return true;
}

void FontLibrary::SetFallbackSource(FallbackSource source) {
  source_ = std::move(source);
  asked_ = 0;
}

int FontLibrary::Generation() { return g_generation; }

TTF_Font* FontLibrary::Sized(Face& face, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  if (face.size != pixelSize) {
    ttf_.SetFontSize(face.font, pixelSize);
    face.size = pixelSize;
  }
  ttf_.SetFontStyle(face.font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  return face.font;
}

std::vector<FontLibrary::Run> FontLibrary::Runs(const std::string& text, int pixelSize, bool bold, int* missing) {
  std::vector<Run> runs;
  TTF_Font* first = Font(pixelSize, bold);
  if (first == nullptr) return runs;
  unsigned ask = 0;     // a script the source has not been asked for, as its bit
  char32_t letter = 0;  // the first of that script
  int lacking = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t from = at;
    const char32_t c = NextCodePoint(text, at);
    TTF_Font* f = first;
    // Line breaks and other controls are the first face's: it lays the lines out.
    if (c >= 0x20 && ttf_.GlyphIsProvided32(first, c) == 0) {
      f = nullptr;
      for (Face& face : fallbacks_)
        if (ttf_.GlyphIsProvided32(face.font, c) != 0) {
          f = Sized(face, pixelSize, bold);
          break;
        }
      if (f == nullptr) {
        f = first;
        ++lacking;
        if (ask == 0 && source_ && (asked_ & kSourceScripts) != kSourceScripts) {
          ask = Bit(Unicode::ScriptOf(c)) & kSourceScripts & ~asked_;
          letter = c;
        }
      }
    }
    if (!runs.empty() && runs.back().font == f)
      runs.back().to = at;
    else
      runs.push_back({from, at, f});
  }
  // One script at a time: the face it adds may have the text's other scripts too.
  if (ask != 0) {
    asked_ |= ask;
    FallbackSource source = source_;
    source(*this, letter);
    return Runs(text, pixelSize, bold, missing);
  }
  if (missing != nullptr) *missing = lacking;
  return runs;
}

bool FontLibrary::HasGlyph(unsigned codePoint) {
  TTF_Font* f = Font(32, false);
  if (f == nullptr) return false;
  if (ttf_.GlyphIsProvided32(f, codePoint) != 0) return true;
  for (const Face& face : fallbacks_)
    if (ttf_.GlyphIsProvided32(face.font, codePoint) != 0) return true;
  return false;
}

int FontLibrary::Missing(const std::string& text, bool bold) {
  int missing = 0;
  Runs(text, kOpenSize, bold, &missing);
  return missing;
}

int FontLibrary::RunsWidth(const std::string& text, const std::vector<Run>& runs) {
  int total = 0;
  for (const Run& r : runs) {
    int w = 0, h = 0;
    if (ttf_.SizeUTF8(r.font, text.substr(r.from, r.to - r.from).c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

int FontLibrary::Width(const std::string& text, int pixelSize, bool bold) {
  return RunsWidth(text, Runs(text, pixelSize, bold));
}

SDL_Surface* FontLibrary::Render(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align,
                                 int* missing) {
  TTF_Font* f = Font(pixelSize, bold);
  if (f == nullptr) return nullptr;
  const std::vector<Run> runs = Runs(text, pixelSize, bold, missing);
  if (std::any_of(runs.begin(), runs.end(), [f](const Run& r) { return r.font != f; }))
    return RenderRuns(text, pixelSize, bold, wrapWidth, align);
  ttf_.SetFontWrappedAlign(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                              : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                           : TTF_WRAPPED_ALIGN_RIGHT);
  const SDL_Color white{255, 255, 255, 255};
  return ttf_.RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
}

// A text drawn from more than one face: SDL_ttf lays out one face at a time, so the
// lines are broken here (at the last space that keeps a line within `wrapWidth`, else
// between two code points), each line drawn run by run on a shared baseline.
SDL_Surface* FontLibrary::RenderRuns(const std::string& text, int pixelSize, bool bold, int wrapWidth, int align) {
  std::vector<std::string> lines;
  for (size_t from = 0;;) {
    const size_t nl = text.find('\n', from);
    const std::string para = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    std::string line;
    size_t afterSpace = 0;  // where `line` may break: just past its last space
    for (size_t at = 0; at < para.size();) {
      const size_t start = at;
      const char32_t c = NextCodePoint(para, at);
      line += para.substr(start, at - start);
      if (c == ' ') afterSpace = line.size();
      if (wrapWidth <= 0 || Width(line, pixelSize, bold) <= wrapWidth) continue;
      const size_t cut = afterSpace > 0 ? afterSpace : (line.size() > at - start ? line.size() - (at - start) : 0);
      if (cut == 0) continue;  // one code point wider than the line: it stands alone
      std::string head = line.substr(0, cut);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      lines.push_back(head);
      line.erase(0, cut);
      afterSpace = 0;
    }
    lines.push_back(line);
    if (nl == std::string::npos) break;
    from = nl + 1;
  }

  struct Piece {
    SDL_Surface* surface;
    int x, y;
    size_t line;
  };
  std::vector<Piece> pieces;
  std::vector<int> lineWidths;
  const SDL_Color white{255, 255, 255, 255};
  int y = 0, width = 0;
  for (const std::string& line : lines) {
    TTF_Font* first = Font(pixelSize, bold);
    int height = ttf_.FontLineSkip(first), ascent = ttf_.FontAscent(first);
    const std::vector<Run> runs = Runs(line, pixelSize, bold);
    for (const Run& r : runs) ascent = std::max(ascent, ttf_.FontAscent(r.font));
    int x = 0;
    for (const Run& r : runs) {
      SDL_Surface* s = ttf_.RenderUTF8_Blended_Wrapped(r.font, line.substr(r.from, r.to - r.from).c_str(), white, 0);
      if (s == nullptr) continue;
      const int top = y + ascent - ttf_.FontAscent(r.font);
      height = std::max(height, top - y + s->h);
      pieces.push_back({s, x, top, lineWidths.size()});
      x += s->w;
    }
    lineWidths.push_back(x);
    width = std::max(width, x);
    y += height;
  }
  SDL_Surface* out = width > 0 && y > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, y, 32, SDL_PIXELFORMAT_ARGB8888)
                                        : nullptr;
  for (const Piece& p : pieces) {
    if (out != nullptr) {
      const int spare = width - lineWidths[p.line];
      SDL_Rect dst{p.x + (align == 0 ? 0 : align == 1 ? spare / 2 : spare), p.y, p.surface->w, p.surface->h};
      // Runs never overlap: each is copied as it is, its edges' coverage kept.
      SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(p.surface, nullptr, out, &dst);
    }
    SDL_FreeSurface(p.surface);
  }
  return out;
}
