#!/usr/bin/env python3
"""Cuts a font down to the glyphs the browser page can draw (python3-fonttools):
printable ASCII, every character of the game's own texts (the non-ASCII characters of
its sources, written as they are or as escapes such as \\u2022: the password field's
dots) and the letters and digits of the scripts a player's name may use
(sdk/player_name.h: Latin, Greek, Cyrillic, Han, Hiragana, Katakana, Hangul) that the
font has. Usage: web_fonts.py FONT OUT SOURCE_DIR; prints what it kept."""
import os
import re
import sys
import unicodedata

from fontTools import subset, ttLib
from fontTools import unicodedata as fontdata

NAME_SCRIPTS = {"Latn", "Grek", "Cyrl", "Hani", "Hira", "Kana", "Hang"}
NAME_CATEGORIES = {"Lu", "Ll", "Lt", "Lm", "Lo", "Nd"}


# A character the sources spell as an escape: \u2022, \U0001F600, \u{2022}.
ESCAPE = re.compile(r"\\u\{([0-9a-fA-F]{1,6})\}|\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def game_characters(source_dir):
    chars = set(range(0x20, 0x7F))
    for folder, _, names in os.walk(source_dir):
        for name in names:
            if not name.endswith((".cpp", ".h", ".js", ".html")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                text = f.read()
            chars.update(ord(c) for c in text if ord(c) > 0x7F)
            for m in ESCAPE.finditer(text):
                c = int(next(g for g in m.groups() if g), 16)
                if c > 0x7F and c <= 0x10FFFF:
                    chars.add(c)
    return chars


def main():
    font_path, out_path, source_dir = sys.argv[1:4]
    cmap = ttLib.TTFont(font_path).getBestCmap()
    keep = {c for c in game_characters(source_dir) if c in cmap}
    for c in cmap:
        if fontdata.script(chr(c)) in NAME_SCRIPTS and unicodedata.category(chr(c)) in NAME_CATEGORIES:
            keep.add(c)
    options = subset.Options()
    options.hinting = True  # drawn as the whole font draws them
    options.desubroutinize = True
    options.name_IDs = ["*"]  # the font's names and licence stay with it
    options.notdef_outline = True
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=keep)
    subsetter.subset(font)
    subset.save_font(font, out_path, options)
    print(f"{os.path.basename(out_path)}: {len(keep)} of {len(cmap)} characters, "
          f"{os.path.getsize(font_path)} -> {os.path.getsize(out_path)} bytes")


if __name__ == "__main__":
    main()
