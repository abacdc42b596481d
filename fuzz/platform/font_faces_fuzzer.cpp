// Any bytes as a font file: they read as one to kMaxFaces faces whose names are valid
// UTF-8, or as nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/font_faces.h"

namespace {
bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 matches no case and gives 0.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Tested before the inner loop, so a sequence cut short at the end is refused before s[i + k]
    // could read past it.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto faces = FontFaces::ReadBytes(bytes);
  if (!faces) return 0;
  if (faces->empty() || faces->size() > FontFaces::kMaxFaces) std::abort();
  for (const FontFaces::Face& f : *faces)
    for (const std::string& name : f.families)
      if (name.empty() || !ValidUtf8(name)) std::abort();
  const int first = FontFaces::FirstFaceNamed(*faces, "KR");
  // A negative index passes; the cast keeps the comparison signed, since -1 against a size_t would
  // turn into a huge value.
  if (first >= static_cast<int>(faces->size())) std::abort();
  return 0;
}
