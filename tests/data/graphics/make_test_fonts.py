#!/usr/bin/env python3
"""Writes twin_a.ttf and twin_b.ttf: one tiny family, "Ombrix Twin", from two foundries (OS/2
vendor ids TWNA and TWNB), as fontconfig lists a family that two packages install; and
slant.ttf: "Ombrix Slant", a family with an italic face only (as the script face Z003); and gap.ttf:
"Ombrix Gap", a family whose lines keep half an em of leading between them. Every
printable ASCII character draws a filled box, so a test sees at once whether the family drew.
Needs python3-fonttools; run it in this folder."""

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(left, bottom, right, top):
    pen = TTGlyphPen(None)
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    return pen.glyph()


def write(path, vendor, family="Ombrix Twin", italic=False, line_gap=0):
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "space", "box"])
    builder.setupCharacterMap({0x20: "space", **{c: "box" for c in range(0x21, 0x7F)}})
    builder.setupGlyf({".notdef": box(50, 0, 450, 700), "space": TTGlyphPen(None).glyph(),
                       "box": box(50, 0, 550, 700)})
    builder.setupHorizontalMetrics({".notdef": (500, 50), "space": (600, 0), "box": (600, 50)})
    builder.setupHorizontalHeader(ascent=800, descent=-200, lineGap=line_gap)
    builder.setupNameTable({"familyName": family, "styleName": "Italic" if italic else "Regular"})
    # fsSelection bit 0 and macStyle bit 1 mark the face italic; bit 6 regular.
    builder.setupOS2(achVendID=vendor, sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=line_gap,
                     usWinAscent=800, usWinDescent=200, fsSelection=0x01 if italic else 0x40)
    if italic:
        builder.font["head"].macStyle = 0x02
    builder.setupPost(italicAngle=-12 if italic else 0)
    builder.save(path)


write("twin_a.ttf", "TWNA")
write("twin_b.ttf", "TWNB")
write("slant.ttf", "SLNT", family="Ombrix Slant", italic=True)
write("gap.ttf", "OGAP", family="Ombrix Gap", line_gap=500)
