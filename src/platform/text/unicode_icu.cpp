// The Unicode steps from ICU's C functions, found in libicuuc when first needed. ICU is
// large (its data alone 30 MB) and brings the shared C++ runtime, which the game's
// program otherwise links statically: a start that checks no name maps none of it.
#include <dlfcn.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <mutex>
#include <vector>

#include "platform/text/unicode.h"

namespace Unicode {
namespace {
// ICU names every C function with its major version (u_charType_72); the library is the
// one the headers came with.
#define MAZE_ICU_STRINGIFY2(x) #x
// Two steps, because # takes its argument unexpanded: a single step would give the text
// "U_ICU_VERSION_MAJOR_NUM". With headers of version 72 the outer macro expands the number first,
// and kLibrary becomes "libicuuc.so.72".
#define MAZE_ICU_STRINGIFY(x) MAZE_ICU_STRINGIFY2(x)
constexpr const char* kLibrary = "libicuuc.so." MAZE_ICU_STRINGIFY(U_ICU_VERSION_MAJOR_NUM);

// The C functions by the names the headers give them (each a macro for the versioned name,
// which is what the library holds).
#define MAZE_ICU_FUNCTIONS(X)                                                                             \
  X(charType, u_charType)                                                                                 \
  X(isUWhiteSpace, u_isUWhiteSpace)                                                                       \
  X(getScript, uscript_getScript) X(getNFCInstance, unorm2_getNFCInstance) X(normalize, unorm2_normalize) \
      X(strFoldCase, u_strFoldCase) X(strFromUTF8, u_strFromUTF8) X(strToUTF8, u_strToUTF8)
// The table of looked-up functions. `nfc` is set last, so a non-null `nfc` means that every
// pointer here is usable; otherwise `why` holds the reason.
struct Icu {
#define MAZE_ICU_MEMBER(member, function) decltype(&function) member = nullptr;
  MAZE_ICU_FUNCTIONS(MAZE_ICU_MEMBER)
#undef MAZE_ICU_MEMBER
  const UNormalizer2* nfc = nullptr;
  std::string why;
};

// Loads ICU on the first call and returns the same table from then on. Threads arriving during the
// load wait for it in call_once. A failure is kept as well: the lambda returns normally, so the
// load is not tried again in this process.
const Icu& Loaded() {
  static Icu icu;
  static std::once_flag once;
  std::call_once(once, [] {
    // Never unloaded: ICU keeps its data mapped for the rest of the process.
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      // dlerror clears its message when read, so it is called once and the result kept; it may be
      // null, and then the library's name stands in.
      const char* e = dlerror();
      icu.why = std::string("ICU cannot be loaded: ") + (e != nullptr ? e : kLibrary);
      return;
    }
    // Built in a local table and copied to `icu` only when complete. On failure `icu` receives
    // just the reason, and its `nfc` stays null.
    Icu t;
    bool all = true;
// The function's name goes through the same two-step macro, so dlsym is asked for the versioned
// name, such as u_charType_72. The first name not found ends the search and is the one reported.
#define MAZE_ICU_FIND(member, function)                                        \
  if (all) {                                                                   \
    const std::string name = MAZE_ICU_STRINGIFY(function);                     \
    t.member = reinterpret_cast<decltype(t.member)>(dlsym(lib, name.c_str())); \
    if (t.member == nullptr) {                                                 \
      all = false;                                                             \
      t.why = "ICU's " + name + " is missing from " + kLibrary;                \
    }                                                                          \
  }
    MAZE_ICU_FUNCTIONS(MAZE_ICU_FIND)
#undef MAZE_ICU_FIND
    if (all) {
      UErrorCode status = U_ZERO_ERROR;
      // ICU owns this shared instance; it must not be closed or freed here.
      t.nfc = t.getNFCInstance(&status);
      if (U_FAILURE(status) || t.nfc == nullptr) {
        all = false;
        t.why = "ICU's normal forms cannot be loaded";
      }
    }
    if (!all) {
      icu.why = t.why;
      return;
    }
    icu = t;
  });
  return icu;
}

bool Ready() { return Loaded().nfc != nullptr; }

// Converts in two passes: the first, with no buffer, only measures, and the second writes. A
// two-byte "é" measures as one UTF-16 unit. Ill-formed UTF-8 gives nullopt.
std::optional<std::u16string> ToUtf16(const Icu& icu, const std::string& utf8) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  icu.strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  // Overflow is the expected answer when measuring into no buffer; only other failures end the
  // conversion.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::u16string out(static_cast<size_t>(length), u'\0');
  // ICU functions return at once when handed a failed status, so the overflow must be cleared
  // before the second pass.
  status = U_ZERO_ERROR;
  // The buffer has no room counted for a terminator. ICU reports that as a warning, which
  // U_FAILURE does not count as a failure.
  icu.strFromUTF8(out.data(), length, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

// The way back, with the same two passes; an unpaired surrogate in `text` gives nullopt.
std::optional<std::string> ToUtf8(const Icu& icu, const std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  icu.strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::string out(static_cast<size_t>(length), '\0');
  status = U_ZERO_ERROR;
  icu.strToUTF8(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::nullopt;
  return out;
}

// `step` run into a buffer large enough for its answer (ICU says how large when it is not).
template <typename Step>
std::optional<std::u16string> Grow(const std::u16string& in, Step step) {
  // A first guess meant to spare the second try: 5 units of input get 23 of room. The 8 keeps the
  // buffer from being empty for empty input.
  std::u16string out(in.size() * 3 + 8, u'\0');
  for (int tries = 0; tries < 2; ++tries) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = step(in.data(), static_cast<int32_t>(in.size()), out.data(), static_cast<int32_t>(out.size()),
                           &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow `n` is the full length needed, so the second try has exactly enough room. A
      // second overflow would end the loop with nullopt.
      out.assign(static_cast<size_t>(n), u'\0');
      continue;
    }
    if (U_FAILURE(status)) return std::nullopt;
    // Cuts the spare room off, leaving just the units written.
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return std::nullopt;
}
}  // namespace

// `why` is written only on failure; on success the caller's string keeps what it held.
bool Available(std::string* why) {
  if (Ready()) return true;
  if (why != nullptr) *why = Loaded().why;
  return false;
}

std::optional<std::string> Nfc(const std::string& utf8) {
  if (!Ready()) return std::nullopt;
  const Icu& icu = Loaded();
  std::optional<std::u16string> in = ToUtf16(icu, utf8);
  if (!in) return std::nullopt;
  // Normalised as UTF-16, then converted back: "e" followed by U+0301, 3 bytes of UTF-8, comes out
  // as the single "é", 2 bytes.
  std::optional<std::u16string> out = Grow(*in, [&](const UChar* s, int32_t n, UChar* d, int32_t cap, UErrorCode* e) {
    return icu.normalize(icu.nfc, s, n, d, cap, e);
  });
  return out ? ToUtf8(icu, *out) : std::nullopt;
}

std::optional<std::string> Fold(const std::string& utf8) {
  if (!Ready()) return std::nullopt;
  const Icu& icu = Loaded();
  std::optional<std::u16string> in = ToUtf16(icu, utf8);
  if (!in) return std::nullopt;
  // u_strFoldCase takes the destination first, unlike normalize, so the lambda reorders Grow's
  // arguments. Folding can lengthen a text: "Straße", 6 units, becomes "strasse", 7.
  std::optional<std::u16string> out = Grow(*in, [&](const UChar* s, int32_t n, UChar* d, int32_t cap, UErrorCode* e) {
    return icu.strFoldCase(d, cap, s, n, U_FOLD_CASE_DEFAULT, e);
  });
  return out ? ToUtf8(icu, *out) : std::nullopt;
}

// Other is also the answer when ICU is not loaded or the lookup fails, so a caller that must tell
// these apart asks Available first.
Script ScriptOf(char32_t c) {
  if (!Ready()) return Script::Other;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode code = Loaded().getScript(static_cast<UChar32>(c), &status);
  if (U_FAILURE(status)) return Script::Other;
  switch (code) {
    case USCRIPT_LATIN: return Script::Latin;
    case USCRIPT_GREEK: return Script::Greek;
    case USCRIPT_CYRILLIC: return Script::Cyrillic;
    case USCRIPT_HAN: return Script::Han;
    case USCRIPT_HIRAGANA: return Script::Hiragana;
    case USCRIPT_KATAKANA: return Script::Katakana;
    case USCRIPT_HANGUL: return Script::Hangul;
    case USCRIPT_COMMON: return Script::Common;
    // Scripts without a value of their own, such as Arabic or Thai, end here, as do combining
    // marks whose script is Inherited.
    default: return Script::Other;
  }
}

Kind KindOf(char32_t c) {
  if (!Ready()) return Kind::Other;
  const Icu& icu = Loaded();
  // Asked before the category, because a tab is a control character by category and would
  // otherwise come out as Other.
  if (icu.isUWhiteSpace(static_cast<UChar32>(c))) return Kind::Space;
  switch (icu.charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: return Kind::Letter;
    // Decimal digits of any script count, but the Roman numeral U+2167 is a letter number and
    // falls to Other.
    case U_DECIMAL_DIGIT_NUMBER: return Kind::Digit;
    default: return Kind::Other;
  }
}

}  // namespace Unicode
