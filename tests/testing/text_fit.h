// Whether the texts of a drawn frame fit their boxes, measured with every face the game
// may draw them in: the desktop's (the font library's: Noto Sans CJK, else DejaVu Sans)
// and the browser page's (DejaVu Sans, which the page carries), when its files are on
// this machine. A text that fits in one face can spill in the other, which is wider.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/line_fit.h"
#include "platform/sdl/sdl_fonts.h"

struct TextFace {
  std::string name;
  std::function<TTF_Font*(int pixelSize, bool bold)> font;
};

// The faces to measure with; empty when this machine has none.
inline std::vector<TextFace> TextFaces() {
  std::vector<TextFace> faces;
  if (FontLibrary::Get().available())
    faces.push_back({"desktop", [](int px, bool bold) { return FontLibrary::Get().Font(px, bold); }});
  // The files the browser build packs (src/app/CMakeLists.txt).
  const std::string dir = "/usr/share/fonts/truetype/dejavu/";
  if (FontLibrary::Get().available() && std::filesystem::exists(dir + "DejaVuSans.ttf") &&
      std::filesystem::exists(dir + "DejaVuSans-Bold.ttf"))
    faces.push_back({"browser", [dir](int px, bool bold) -> TTF_Font* {
                       // Opened once per size, closed at exit (before the font library goes).
                       struct Open {
                         std::map<std::pair<int, bool>, TTF_Font*> fonts;
                         ~Open() {
                           for (auto& [key, f] : fonts)
                             if (f != nullptr) TTF_CloseFont(f);
                         }
                       };
                       static Open open;
                       TTF_Font*& f = open.fonts[{px, bold}];
                       if (f == nullptr)
                         f = TTF_OpenFont((dir + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")).c_str(), px);
                       return f;
                     }});
  return faces;
}

// What a text fitted to one line (TextItem::fit) becomes in `face`, as the painter draws it.
inline FittedLine FittedIn(const TextItem& t, const TextFace& face) {
  const int size = std::clamp(static_cast<int>(std::lround(t.pixelSize)), 1, 512);
  return FitLine(t.text, size, std::floor(t.rect.w), t.fit, [&face, bold = t.bold](const std::string& s, int px) {
    TTF_Font* font = face.font(px, bold);
    int w = 0, h = 0;
    if (font != nullptr) TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return static_cast<float>(w);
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
    TTF_Font* font = face.font(std::clamp(static_cast<int>(std::lround(t.pixelSize)), 1, 512), t.bold);
    EXPECT_NE(font, nullptr) << face.name;
    if (font == nullptr) return seen;
    int lines = 0, widest = 0;
    size_t from = 0;
    while (from <= t.text.size()) {
      const size_t nl = t.text.find('\n', from);
      const std::string line = t.text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
      int w = 0, h = 0;
      TTF_SizeUTF8(font, line.c_str(), &w, &h);
      EXPECT_LE(w, t.rect.w + 1) << where << " (" << face.name << " face): \"" << line << "\" is " << w
                                 << " px in a box of " << t.rect.w;
      widest = std::max(widest, w);
      ++lines;
      if (nl == std::string::npos) break;
      from = nl + 1;
    }
    // Glyph boxes carry the font's leading: the ink of the lines needs about 0.8 of it.
    const float tall = static_cast<float>(lines * TTF_FontLineSkip(font)) * 0.8f;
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
