// One line of text fitted into a box's width: drawn at its own size when it fits; else at
// the largest size, down to a floor, at which it fits; else at the floor, cut at a code
// point and marked with "…". The painters fit a text this way when they lay it out, and
// the text-fit tests measure it the same way in each face.
#pragma once
#include <functional>
#include <string>

struct LineFit {
  int minPixelSize = 0;   // the floor; 0 or at least the size: the size is kept
  int keepEnd = 0;        // code points at the end kept whole when the text is cut (" (you)")
  bool cutStart = false;  // cut at the start instead ("…end of it", a field being typed in)
  bool operator==(const LineFit&) const = default;
};

struct FittedLine {
  std::string text;   // what is drawn, on one line
  int pixelSize = 0;  // at this size
  bool cut = false;   // with "…" in it
};

// The width in pixels of `line` drawn at `pixelSize`.
using MeasureLine = std::function<float(const std::string& line, int pixelSize)>;

// `text` (its line breaks as spaces) fitted into `width` pixels, from `pixelSize` down.
FittedLine FitLine(const std::string& text, int pixelSize, float width, const LineFit& fit, const MeasureLine& measure);

inline constexpr const char* kEllipsis = "\u2026";
