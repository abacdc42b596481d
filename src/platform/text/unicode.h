// The Unicode steps that text rules of the game need (the player-name rule): normal form
// C, case folding, and the script and class of a code point. The desktop and the server
// take them from ICU, loaded when first asked for (so a start that checks no name never
// maps it); the page takes them from the browser's own JavaScript. The rules themselves
// live with their callers, the same on every build.
#pragma once
#include <optional>
#include <string>

namespace Unicode {

// The scripts the rules tell apart; Common holds digits, punctuation and spaces that
// every script shares.
enum class Script { Latin, Greek, Cyrillic, Han, Hiragana, Katakana, Hangul, Common, Other };
// Letter: any letter (upper, lower, title, modifier or other); Digit: a decimal digit;
// Space: white space of any kind.
enum class Kind { Letter, Digit, Space, Other };

// Whether the steps below can run on this build; `why` says why not (ICU missing).
bool Available(std::string* why = nullptr);
// `utf8` (well-formed UTF-8) in normal form C, or none when the steps cannot run.
std::optional<std::string> Nfc(const std::string& utf8);
// `utf8` case-folded (full folding, locale-free), or none when the steps cannot run.
std::optional<std::string> Fold(const std::string& utf8);
Script ScriptOf(char32_t c);
Kind KindOf(char32_t c);

}  // namespace Unicode
