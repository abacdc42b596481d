// Whether the texts of a drawn frame fit their boxes, measured with every face the game
// may draw them in: the desktop's (the font library's: Noto Sans CJK, else DejaVu Sans)
// and the browser page's (DejaVu Sans, which the page carries, and for Han, kana and
// Hangul the CJK face it fetches, cut from Noto Sans CJK's Korean face), when their
// files are on this machine. A text that fits in one face can spill in the other.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/line_fit.h"
#include "platform/sdl/sdl_fonts.h"

struct TextFace {
  std::string name;
  FontLibrary* fonts;  // measures as the painter does, fallback faces and all
  int Width(const std::string& text, int pixelSize, bool bold) const { return fonts->Width(text, pixelSize, bold); }
  int LineSkip(int pixelSize, bool bold) const { return TTF_FontLineSkip(fonts->Font(pixelSize, bold)); }
};

// The faces to measure with; empty when this machine has none.
inline std::vector<TextFace> TextFaces() {
  std::vector<TextFace> faces;
  if (!FontLibrary::Get().available()) return faces;
  faces.push_back({"desktop", &FontLibrary::Get()});
  // The files the browser build packs and fetches (src/app/CMakeLists.txt).
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  const std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  if (std::filesystem::exists(dir + "DejaVuSans.ttf") && std::filesystem::exists(dir + "DejaVuSans-Bold.ttf")) {
    static const std::unique_ptr<FontLibrary> page = [&] {
      auto lib = std::make_unique<FontLibrary>(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf");
      if (std::filesystem::exists(cjk)) lib->AddFallback(cjk);
      return lib;
    }();
    faces.push_back({"browser", page.get()});
  }
  return faces;
}

// What a text fitted to one line (TextItem::fit) becomes in `face`, as the painter draws it.
inline FittedLine FittedIn(const TextItem& t, const TextFace& face) {
  const int size = std::clamp(static_cast<int>(std::lround(t.pixelSize)), 1, 512);
  return FitLine(t.text, size, std::floor(t.rect.w), t.fit, [&face, bold = t.bold](const std::string& s, int px) {
    return static_cast<float>(face.Width(s, px, bold));
  });
}

// Every text drawn in a frame fits its box in `face`: each of its lines is no wider than
// the box, and its lines are no taller together than the box (nothing cut, nothing
// wrapped that was laid out as one line); and a text drawn unclipped lies across the
// screen, not past its sides. A text fitted to one line is measured as fitted. Returns
// the texts it measured.
inline std::vector<std::string> ExpectTextsFit(const DrawList& list, const std::string& where, const TextFace& face) {
  std::vector<std::string> seen;
  for (const DrawCmd& cmd : list.cmds) {
    if (cmd.kind != DrawCmd::Kind::Text || cmd.text < 0) continue;
    TextItem t = list.texts[static_cast<size_t>(cmd.text)];
    if (t.text.empty()) continue;
    if (t.fit.minPixelSize > 0) {
      const FittedLine line = FittedIn(t, face);
      t.text = line.text;
      t.pixelSize = static_cast<float>(line.pixelSize);
    }
    const int px = std::clamp(static_cast<int>(std::lround(t.pixelSize)), 1, 512);
    EXPECT_NE(face.fonts->Font(px, t.bold), nullptr) << face.name;
    if (face.fonts->Font(px, t.bold) == nullptr) return seen;
    int lines = 0, widest = 0;
    size_t from = 0;
    while (from <= t.text.size()) {
      const size_t nl = t.text.find('\n', from);
      const std::string line = t.text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
      const int w = face.Width(line, px, t.bold);
      EXPECT_LE(w, t.rect.w + 1) << where << " (" << face.name << " face): \"" << line << "\" is " << w
                                 << " px in a box of " << t.rect.w;
      widest = std::max(widest, w);
      ++lines;
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
    // Glyph boxes carry the font's leading: the ink of the lines needs about 0.8 of it.
    const float tall = static_cast<float>(lines * face.LineSkip(px, t.bold)) * 0.8f;
    EXPECT_LE(tall, t.rect.h + 1) << where << " (" << face.name << " face): \"" << t.text << "\" needs " << tall
                                  << " px of " << t.rect.h;
    if (cmd.clip < 0) {
      const int column = static_cast<int>(t.align) % 3;  // left, centre, right
      const float w = std::min(static_cast<float>(widest), t.rect.w);
      const float left = column == 0 ? t.rect.x : column == 1 ? t.rect.x + (t.rect.w - w) / 2 : t.rect.x + t.rect.w - w;
      EXPECT_TRUE(left >= -1 && left + w <= list.size.x + 1)
          << where << " (" << face.name << " face): \"" << t.text << "\" runs from " << left << " to " << left + w
          << " px on a screen " << list.size.x << " px wide";
    }
    seen.push_back(t.text);
  }
  return seen;
}
