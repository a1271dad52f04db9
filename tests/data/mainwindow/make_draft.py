#!/usr/bin/env python3
"""Writes two_rectangles.txt: the draft text of a three-frame document with two rectangles
(a red one in frames 1-2, a blue one in frames 2-3), put together from the format's grammar.
The identifiers are those the designer stamps when it opens the draft (serial 2 and 3).
The main-window tests pack it into a draft file and open it through the menu."""
import os

SECTION = b"|*&$!#*|"
BLOCK = b"\\*&|*/"
PART = b"\\/"
TRUE = "真".encode("gbk")
FALSE = "假".encode("gbk")


def props(*values):
    return b"".join(v + b";" for v in values)


def rectangle(element_id, first, last, left, top, colour):
    text = props("矩形".encode("gbk"), b"2", b"100", b"50", b"0", str(element_id).encode(), b"0", b"0", b"0",
                 b"0", str(first).encode(), str(last).encode(), b"50", b"25", b"0", b"200", b"2", b"0", b"1",
                 FALSE, b"0", b"0", FALSE, b"0", FALSE, FALSE, FALSE, FALSE)
    text += BLOCK
    for _ in range(first, last + 1):
        text += b"%d;%d;100;50;%d;%d;1;0,0 |" % (left, top, colour, colour)
    return text + PART + b"1,0"  # filled with the brush colour, solid pen


text = b"v1000"
# Header: 14 numbers, "|", current frame, frame count, frame-rate text; no background picture.
text += b"184,385,518,422,0,0,550,400,16777215,0,0,0,0,0|1,3,5" + BLOCK + SECTION
text += rectangle(131073, 1, 2, 20, 30, 0x0000FF) + SECTION
text += rectangle(196610, 2, 3, 200, 100, 0xFF0000) + SECTION

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "two_rectangles.txt"), "wb") as f:
    f.write(text)
