// Stepping through UTF-8 text: the one reading of its bytes that the painter, the text
// fitting, the text inputs and the player-name rule share.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace Utf8 {

// The length of the sequence that byte `lead` starts, as far as the byte says (1 for a
// byte that starts none: a stray continuation byte, or one past the last form).
inline size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// How many code points `s` holds, stepping as SequenceLength says.
inline size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// The code point of the well-formed sequence at `at`, and `at` moved past it; none, and
// `at` where it was, for bytes that are not one (a stray or cut-short sequence, an overlong
// form, a surrogate, a value past U+10FFFF).
inline std::optional<char32_t> Next(const std::string& text, size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const auto b = static_cast<unsigned char>(text[at]);
  const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || at + static_cast<size_t>(extra) >= text.size()) return std::nullopt;
  char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
    if ((n & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (n & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += static_cast<size_t>(extra) + 1;
  return c;
}

}  // namespace Utf8
