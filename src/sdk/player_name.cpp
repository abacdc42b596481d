/*
 * Checks a typed player name and produces the form to show and the form to compare.
 * ParsePlayerName decodes the text, normalises it, trims it, checks length and characters, then
 * case-folds the result into the key. The order matters: length and characters are judged on the
 * normalised, trimmed name, and the key is made from the accepted display form. The first rule
 * that fails ends the work with a reason.
 */
#include "sdk/player_name.h"

#include <cstdint>

#include "platform/text/unicode.h"
#include "platform/text/utf8.h"

namespace {
std::optional<PlayerName> Refuse(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
  return std::nullopt;
}

// The code points of well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF); none for anything else.
std::optional<std::u32string> Decode(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    // The loop has no step of its own: Utf8::Next moves `i` past what it read.
    const std::optional<char32_t> c = Utf8::Next(text, i);
    if (!c) return std::nullopt;
    out.push_back(*c);
  }
  return out;
}

std::string Encode(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    // Expects valid code points, as Decode yields, and does not check them. U+00E9 takes the
    // second branch and becomes the bytes C3 A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The scripts of the game's fonts; of the characters every script shares, the digits 0-9.
bool AllowedScript(char32_t c) {
  switch (Unicode::ScriptOf(c)) {
    case Unicode::Script::Latin:
    case Unicode::Script::Greek:
    case Unicode::Script::Cyrillic:
    case Unicode::Script::Han:
    case Unicode::Script::Hiragana:
    case Unicode::Script::Katakana:
    case Unicode::Script::Hangul: return true;
    case Unicode::Script::Common: return c >= '0' && c <= '9';
    case Unicode::Script::Other: return false;
  }
  return false;
}

bool AllowedCodePoint(char32_t c) {
  // These four are let through first because Unicode counts them as Common, where AllowedScript
  // takes digits alone.
  if (c == ' ' || c == '_' || c == '-' || c == '.') return true;
  const Unicode::Kind kind = Unicode::KindOf(c);
  return (kind == Unicode::Kind::Letter || kind == Unicode::Kind::Digit) && AllowedScript(c);
}
}  // namespace

std::optional<PlayerName> ParsePlayerName(const std::string& text, std::string* why) {
  // Bounds the work before decoding. Twenty-four code points need at most 96 bytes, so the rest is
  // room for white space that gets trimmed.
  if (text.size() > 1024) return Refuse(why, "the name is too long (at most 24 characters)");
  // Only well-formed UTF-8: a bad byte is never quietly made into U+FFFD.
  if (!Decode(text)) return Refuse(why, "the name is not valid text");
  if (!Unicode::Available()) return Refuse(why, "names cannot be checked here");
  // Normalising comes before counting: "e" followed by a combining acute accent becomes one code
  // point.
  std::optional<std::string> nfc = Unicode::Nfc(text);
  std::optional<std::u32string> name = nfc ? Decode(*nfc) : std::nullopt;
  if (!name) return Refuse(why, "the name is not valid text");
  // Trimmed of white space of any kind at both ends.
  size_t begin = 0, end = name->size();
  while (begin < end && Unicode::KindOf((*name)[begin]) == Unicode::Kind::Space) ++begin;
  while (end > begin && Unicode::KindOf((*name)[end - 1]) == Unicode::Kind::Space) --end;
  *name = name->substr(begin, end - begin);
  if (name->empty()) return Refuse(why, "the name is empty");
  if (name->size() > static_cast<size_t>(kMaxPlayerNameCodePoints))
    return Refuse(why, "the name is too long (at most 24 characters)");
  for (const char32_t c : *name)
    if (!AllowedCodePoint(c)) return Refuse(why, "a name may hold letters, digits, spaces and _ - . only");
  PlayerName out;
  out.display = Encode(*name);
  std::optional<std::string> folded = Unicode::Fold(out.display);
  // Folding can leave text that is no longer in form C, so the key is normalised again; otherwise
  // equal names could differ in bytes.
  std::optional<std::string> key = folded ? Unicode::Nfc(*folded) : std::nullopt;
  if (!key) return Refuse(why, "the name is not valid text");
  out.key = *key;
  return out;
}
