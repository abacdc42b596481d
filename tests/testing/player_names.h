// One table of player names for every platform's sign-in: what each name signs in as, or
// that it is refused, and which names are one player (the same `player` group: the same
// letters in another case or another Unicode form).
#pragma once
#include <string>
#include <vector>

struct PlayerNameCase {
  const char* typed;
  const char* shown;          // the name signed in as; nullptr: refused
  int player;                 // names of one group are one player (0 for a refused one)
  const char* key = nullptr;  // the name as compared, where the case shows it
};

inline const std::vector<PlayerNameCase>& PlayerNameCases() {
  static const std::vector<PlayerNameCase> cases = {
      {"Alice", "Alice", 1, "alice"},
      {"  ALICE ", "ALICE", 1, "alice"},
      {"Zo\u00eb", "Zo\u00eb", 2},
      {"Zoe\u0308", "Zo\u00eb", 2, "zo\u00eb"},  // decomposed: the same name in normal form C
      {"ZO\u00cb", "ZO\u00cb", 2},
      {"Stra\u00dfe", "Stra\u00dfe", 3, "strasse"},
      {"STRASSE", "STRASSE", 3, "strasse"},  // full case folding: the sharp s is "ss"
      {"\u03a9\u03bc\u03ad\u03b3\u03b1", "\u03a9\u03bc\u03ad\u03b3\u03b1", 4},
      {"\u041f\u0451\u0442\u0440", "\u041f\u0451\u0442\u0440", 5},
      {"\u041f\u0401\u0422\u0420", "\u041f\u0401\u0422\u0420", 5, "\u043f\u0451\u0442\u0440"},
      {"\u6771\u4eac 7", "\u6771\u4eac 7", 6},
      {"\u3072\u3089\u304c\u306a\u30ab\u30bf\u30ab\u30ca", "\u3072\u3089\u304c\u306a\u30ab\u30bf\u30ab\u30ca", 7},
      {"\ud55c\uad6d\uc5b4", "\ud55c\uad6d\uc5b4", 8},
      {"a_b-c.d 9", "a_b-c.d 9", 9},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       10},  // 24 code points, 48 bytes
      {"", nullptr, 0},
      {"   ", nullptr, 0},
      {"a/b", nullptr, 0},
      {"tab\there", nullptr, 0},
      {"smile \U0001F600", nullptr, 0},
      {"\u0639\u0631\u0628\u064a", nullptr, 0},  // a script the fonts do not draw
      {"\u0661\u0662\u0663", nullptr, 0},        // digits of such a script
      {"bad \xff byte", nullptr, 0},
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       nullptr, 0},  // 25 code points
  };
  return cases;
}
