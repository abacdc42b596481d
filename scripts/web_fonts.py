#!/usr/bin/env python3
"""Cuts a font down to the glyphs the browser page can draw (python3-fonttools).

  web_fonts.py FONT OUT SOURCE_DIR   the page's face: printable ASCII, every character
      of the game's own texts (the non-ASCII characters of its sources, written as they
      are or as escapes such as \\u2022: the password field's dots) and the letters and
      digits of the scripts a player's name may use (sdk/player_name.h: Latin, Greek,
      Cyrillic, Han, Hiragana, Katakana, Hangul) that the font has;
  web_fonts.py --cjk COLLECTION DIR  the faces fetched only once a text needs one of
      their scripts (LATER_FACES): the letters of a name in those scripts from the Korean
      face of a CJK collection, with their outlines turned quadratic (TrueType), the only
      outlines the page's FreeType draws. Each is DIR/NAME.ttf, and DIR/faces.json names
      them with their scripts (ISO 15924 codes) for the page (package_page.py
      --later-faces).

Prints what it kept."""
import json
import os
import re
import sys
import unicodedata

from fontTools import subset, ttLib
from fontTools import unicodedata as fontdata

NAME_SCRIPTS = {"Latn", "Grek", "Cyrl", "Hani", "Hira", "Kana", "Hang"}
# The page's CJK faces and the scripts of each: kana and Hangul are a few thousand
# letters, Han most of the bytes, so a Korean or a kana name fetches only the first.
LATER_FACES = {"Noto-KanaHangul": ["Hira", "Kana", "Hang"], "Noto-Han": ["Hani"]}
NAME_CATEGORIES = {"Lu", "Ll", "Lt", "Lm", "Lo", "Nd"}
# The face of a CJK collection the desktop draws with too (platform/sdl/sdl_fonts.cpp).
CJK_FAMILY = "KR"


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


def name_letters(cmap, scripts):
    return {c for c in cmap
            if fontdata.script(chr(c)) in scripts and unicodedata.category(chr(c)) in NAME_CATEGORIES}


def options():
    o = subset.Options()
    o.hinting = True  # drawn as the whole font draws them
    o.desubroutinize = True
    o.name_IDs = ["*"]  # the font's names and licence stay with it
    o.notdef_outline = True
    return o


def cut(font, keep, o):
    subsetter = subset.Subsetter(o)
    subsetter.populate(unicodes=keep)
    subsetter.subset(font)


def to_truetype(font):
    """CFF outlines as quadratic glyf ones (fontTools' otf2ttf, unhinted)."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    order = font.getGlyphOrder()
    glyphs = font.getGlyphSet()
    quadratic = {}
    for name in order:
        pen = TTGlyphPen(glyphs)
        glyphs[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        quadratic[name] = pen.glyph()
    font["loca"] = ttLib.newTable("loca")
    glyf = font["glyf"] = ttLib.newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = quadratic
    for name in ("CFF ", "VORG"):
        if name in font:
            del font[name]
    maxp = font["maxp"] = ttLib.newTable("maxp")
    maxp.tableVersion = 0x00010000
    maxp.maxZones = 1
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs", "maxStackElements",
                  "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    # Left side bearings as the new outlines' boxes say.
    font.recalcBBoxes = True
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in quadratic.items():
        if hasattr(glyph, "xMin"):
            hmtx[name] = (hmtx[name][0], glyph.xMin)
    font["head"].indexToLocFormat = 0
    font["head"].glyphDataFormat = 0
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font.sfntVersion = "\x00\x01\x00\x00"


def cut_cjk(collection, out_dir):
    faces = ttLib.TTCollection(collection).fonts
    index = next((i for i, f in enumerate(faces) if CJK_FAMILY in f["name"].getDebugName(1).split()), 0)
    os.makedirs(out_dir, exist_ok=True)
    for name, scripts in LATER_FACES.items():
        o = options()
        o.hinting = False  # CFF hints do not carry over to quadratic outlines
        o.font_number = index
        font = subset.load_font(collection, o)
        cmap = font.getBestCmap()
        keep = name_letters(cmap, set(scripts))
        cut(font, keep, o)
        to_truetype(font)
        out_path = os.path.join(out_dir, name + ".ttf")
        font.save(out_path)
        print(f"{name}.ttf: {len(keep)} of {len(cmap)} characters ({' '.join(scripts)}) of face {index}, "
              f"{os.path.getsize(collection)} -> {os.path.getsize(out_path)} bytes")
    with open(os.path.join(out_dir, "faces.json"), "w") as f:
        json.dump(LATER_FACES, f, indent=1)


def main():
    if sys.argv[1] == "--cjk":
        cut_cjk(*sys.argv[2:4])
        return
    font_path, out_path, source_dir = sys.argv[1:4]
    cmap = ttLib.TTFont(font_path).getBestCmap()
    keep = {c for c in game_characters(source_dir) if c in cmap} | name_letters(cmap, NAME_SCRIPTS)
    o = options()
    font = subset.load_font(font_path, o)
    cut(font, keep, o)
    subset.save_font(font, out_path, o)
    print(f"{os.path.basename(out_path)}: {len(keep)} of {len(cmap)} characters, "
          f"{os.path.getsize(font_path)} -> {os.path.getsize(out_path)} bytes")


if __name__ == "__main__":
    main()
