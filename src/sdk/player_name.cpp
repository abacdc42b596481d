#include "sdk/player_name.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace {
std::optional<PlayerName> Refuse(std::string* why, const char* text) {
  if (why != nullptr) *why = text;
  return std::nullopt;
}

bool AllowedScript(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  switch (uscript_getScript(c, &status)) {
    case USCRIPT_LATIN:
    case USCRIPT_GREEK:
    case USCRIPT_CYRILLIC:
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_HANGUL: return U_SUCCESS(status);
    case USCRIPT_COMMON: return U_SUCCESS(status) && u_charType(c) == U_DECIMAL_DIGIT_NUMBER && c < 0x80;
    default: return false;
  }
}

bool AllowedCodePoint(UChar32 c) {
  if (c == ' ' || c == '_' || c == '-' || c == '.') return true;
  const int8_t type = u_charType(c);
  const bool letterOrDigit = type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
                             type == U_MODIFIER_LETTER || type == U_OTHER_LETTER || type == U_DECIMAL_DIGIT_NUMBER;
  return letterOrDigit && AllowedScript(c);
}
}  // namespace

std::optional<PlayerName> ParsePlayerName(const std::string& text, std::string* why) {
  // Only well-formed UTF-8: ICU would quietly turn a bad byte into U+FFFD.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  if (text.size() > 1024) return Refuse(why, "the name is too long (at most 24 characters)");
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return Refuse(why, "the name is not valid text");
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return Refuse(why, "names cannot be checked on this server");
  icu::UnicodeString name = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return Refuse(why, "the name is not valid text");
  // Trimmed of white space of any kind at both ends.
  int32_t begin = 0, end = name.length();
  while (begin < end && u_isUWhiteSpace(name.char32At(begin))) begin = name.moveIndex32(begin, 1);
  while (end > begin && u_isUWhiteSpace(name.char32At(name.moveIndex32(end, -1)))) end = name.moveIndex32(end, -1);
  name = icu::UnicodeString(name, begin, end - begin);
  const int32_t count = name.countChar32();
  if (count == 0) return Refuse(why, "the name is empty");
  if (count > kMaxPlayerNameCodePoints) return Refuse(why, "the name is too long (at most 24 characters)");
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    if (!AllowedCodePoint(name.char32At(i)))
      return Refuse(why, "a name may hold letters, digits, spaces and _ - . only");
  }
  PlayerName out;
  name.toUTF8String(out.display);
  icu::UnicodeString folded = name;
  folded.foldCase();
  folded = nfc->normalize(folded, status);
  if (U_FAILURE(status)) return Refuse(why, "the name is not valid text");
  folded.toUTF8String(out.key);
  return out;
}
