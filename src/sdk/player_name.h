// The rule for player names, the same on every game-services platform: trimmed, in Unicode
// normal form C, 1 to 24 code points, each a letter or digit of a script the game's fonts
// draw (Latin, Greek, Cyrillic, Han, Hiragana, Katakana, Hangul) or one of space, '_', '-'
// and '.'. Two names are the same player when their keys (the case-folded form) are equal.
#pragma once
#include <optional>
#include <string>

struct PlayerName {
  std::string display;  // the name as shown: trimmed, NFC, UTF-8
  std::string key;      // the name as compared: display case-folded, NFC, UTF-8
};

inline constexpr int kMaxPlayerNameCodePoints = 24;

// The name `text` stands for, or none with `why` set to words a player can read.
std::optional<PlayerName> ParsePlayerName(const std::string& text, std::string* why = nullptr);
