// The Unicode steps from the page's own JavaScript: String.prototype.normalize, the
// locale-free case mappings and the \p{...} classes of its regular expressions.
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "platform/text/unicode.h"

namespace {
// clang-format off
EM_JS(char*, maze_unicode_nfc, (const char* text), {
  return stringToNewUTF8(UTF8ToString(text).normalize('NFC'));
});
// Full case folding as the locale-free mappings give it: upper case first, so that the
// letters whose fold is more than one (the German sharp s) or another form (a final
// sigma) meet their other cases.
EM_JS(char*, maze_unicode_fold, (const char* text), {
  return stringToNewUTF8(UTF8ToString(text).toUpperCase().toLowerCase());
});
// In the order of Unicode::Script; none of them: Other. (The backslash of \p is made
// with fromCharCode: the macro's text loses backslashes on its way to the page.)
EM_JS(int, maze_unicode_script, (int c), {
  var tests = Module.mazeScripts || (Module.mazeScripts = [
    "Latin", "Greek", "Cyrillic", "Han", "Hiragana", "Katakana", "Hangul", "Common"
  ].map(function (name) { return new RegExp("^" + String.fromCharCode(92) + "p{Script=" + name + "}$", "u"); }));
  var s = String.fromCodePoint(c);
  for (var i = 0; i < tests.length; ++i) if (tests[i].test(s)) return i;
  return tests.length;
});
EM_JS(int, maze_unicode_kind, (int c), {
  var s = String.fromCodePoint(c);
  var p = "^" + String.fromCharCode(92) + "p";
  if (new RegExp(p + "{White_Space}$", "u").test(s)) return 2;
  if (new RegExp(p + "{L}$", "u").test(s)) return 0;
  if (new RegExp(p + "{Nd}$", "u").test(s)) return 1;
  return 3;
});
// clang-format on

std::optional<std::string> Take(char* text) {
  if (text == nullptr) return std::nullopt;
  std::string out = text;
  std::free(text);
  return out;
}
}  // namespace

namespace Unicode {

bool Available(std::string*) { return true; }
std::optional<std::string> Nfc(const std::string& utf8) { return Take(maze_unicode_nfc(utf8.c_str())); }
std::optional<std::string> Fold(const std::string& utf8) { return Take(maze_unicode_fold(utf8.c_str())); }
Script ScriptOf(char32_t c) { return static_cast<Script>(maze_unicode_script(static_cast<int>(c))); }
Kind KindOf(char32_t c) { return static_cast<Kind>(maze_unicode_kind(static_cast<int>(c))); }

}  // namespace Unicode
