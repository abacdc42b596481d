#include "platform/render/line_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text/utf8.h"

namespace {
// Where each code point of `s` starts, and its end.
std::vector<size_t> CodePointStarts(const std::string& s) {
  std::vector<size_t> at;
  for (size_t i = 0; i < s.size(); i += Utf8::SequenceLength(static_cast<unsigned char>(s[i]))) at.push_back(i);
  at.push_back(s.size());
  return at;
}
std::string TrimEnd(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string TrimStart(std::string s) {
  const size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}
}  // namespace

FittedLine FitLine(const std::string& text, int pixelSize, float width, const LineFit& fit,
                   const MeasureLine& measure) {
  std::string line = text;
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  FittedLine out{line, pixelSize, false};
  const auto fits = [&](const std::string& s, int size) { return measure(s, size) <= width; };
  if (fits(line, pixelSize)) return out;

  // Smaller: widths follow the size nearly in step, so the first guess is close.
  const int floor = fit.minPixelSize > 0 ? std::min(fit.minPixelSize, pixelSize) : pixelSize;
  if (floor < pixelSize) {
    const float wide = measure(line, pixelSize);
    int s = wide > 0 ? static_cast<int>(std::floor(static_cast<float>(pixelSize) * width / wide)) : floor;
    s = std::clamp(s, floor, pixelSize - 1);
    while (s > floor && !fits(line, s)) --s;
    while (s + 1 < pixelSize && fits(line, s + 1)) ++s;
    out.pixelSize = s;
    if (fits(line, s)) return out;
  }

  // Still too wide at the floor: as much of it as fits, with "…" where it is cut.
  out.pixelSize = floor;
  out.cut = true;
  const std::vector<size_t> at = CodePointStarts(line);
  const int n = static_cast<int>(at.size()) - 1;
  const int keep = fit.cutStart ? 0 : std::clamp(fit.keepEnd, 0, n);
  const std::string tail = line.substr(at[static_cast<size_t>(n - keep)]);
  // The line with `k` code points of its cuttable part left.
  const auto cutTo = [&](int k) {
    if (fit.cutStart) return kEllipsis + TrimStart(line.substr(at[static_cast<size_t>(n - k)]));
    return TrimEnd(line.substr(0, at[static_cast<size_t>(k)])) + kEllipsis + tail;
  };
  int lo = 0, hi = n - keep - 1;  // the whole cuttable part does not fit: that is the line
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(cutTo(mid), floor))
      lo = mid;
    else
      hi = mid - 1;
  }
  out.text = cutTo(std::max(lo, 0));
  return out;
}
