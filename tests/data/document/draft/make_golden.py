#!/usr/bin/env python3
"""Writes golden.txt: a draft text put together by hand, piece by piece, from the format's
grammar (not by the program's writer). draft_text_test.cpp builds the same document in code and
expects the writer to produce exactly these bytes."""
import os
import struct

SECTION = b"|*&$!#*|"
BLOCK = b"\\*&|*/"
PART = b"\\/"
PICTURE_PROPERTIES = b")+_*("
FRAME_END = b"|\\*-&+|*/|"
TRUE = "真".encode("gbk")
FALSE = "假".encode("gbk")


def bmp(b, g, r):
    """A 1 x 1 24-bit BMP file."""
    pixels = bytes([b, g, r, 0])
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def props(*values):
    return b"".join(v + b";" for v in values)


def n(value):
    return str(value).encode()


def gbk(text):
    return text.encode("gbk")


RED, GREEN, BLUE, WHITE = bmp(0, 0, 255), bmp(0, 255, 0), bmp(255, 0, 0), bmp(255, 255, 255)

text = b"v1000"
# Header: 14 numbers, "|", current frame, frame count, frame-rate text; then the background.
text += b"180,250,518,422,-16,11,550,400,16777215,1,1,1,1,1|2,3,12.5" + BLOCK + WHITE + SECTION

# 1: rectangle, two states with fractional points and exponent forms.
text += props(gbk("矩形"), b"2", b"100", b"50", b"0", b"65537", b"0", b"0", b"0", b"0", b"1", b"2",
              b"50", b"25", b"0", b"200", b"2", b"0", b"1", FALSE, b"0", b"0", FALSE, b"0", FALSE,
              FALSE, FALSE, TRUE)
text += BLOCK
text += b"10;20;100;50;255;65280;2;10.5,20.25 110,70 |"
text += b"-5;0;100;50;255;65280;2;1.2e-005,1e+006 |"
text += PART + b"1,3" + SECTION

# 2: path on layer 1 with three path points.
text += props(gbk("路径"), b"5", b"30", b"40", b"45.5", b"131074", b"0", b"0", b"1", b"0", b"1", b"1",
              b"15", b"20", b"0", b"200", b"2", b"0", b"1", FALSE, b"0", b"0", FALSE, b"0", FALSE,
              FALSE, FALSE, FALSE)
text += BLOCK + b"0;0;30;40;0;0;1;0,0 |" + PART + b"0,0" + PART
text += b"1.5,2,0;30,40.75,1;1000.13,-3,3;" + SECTION

# 3: a released slot: kind 0, NoHitTest true, one state with one point, old range kept.
text += props(gbk("椭圆"), b"0", b"0", b"0", b"0", b"196611", b"0", b"0", b"0", b"0", b"2", b"3",
              b"0", b"0", b"0", b"200", b"2", b"0", b"1", FALSE, b"0", b"0", FALSE, b"0", FALSE,
              TRUE, FALSE, FALSE)
text += BLOCK + b"0;0;0;0;0;0;0;0,0 |" + PART + b"2,0" + SECTION

# 4: picture in frame 3.
text += props(gbk("图片"), b"12", b"1", b"1", b"0", b"262148", b"0", b"0", b"0", b"0", b"3", b"3",
              b"0", b"0", b"0", b"200", b"2", b"0", b"1", FALSE, b"0", b"0", FALSE, b"0", FALSE,
              FALSE, FALSE, FALSE)
text += BLOCK + b"1;2;1;1;100|" + PART + b"-1,0.5,0,1,1" + BLOCK + RED + SECTION

# 5: animation segment over frames 1 to 3 with two pictures.
text += props(gbk("动画段"), b"13", b"1", b"1", b"0", b"327685", b"2", b"300", b"0", b"0", b"1", b"3",
              b"0", b"0", b"0", b"200", b"2", b"0", b"1", TRUE, b"100", b"7.5", FALSE, b"0", FALSE,
              FALSE, FALSE, FALSE)
text += BLOCK + b"0;0;1;1;100|0;0;1;1;75|0;0;1;1;50|" + PART + b"16777215,0,0,0,0" + BLOCK
text += GREEN + PICTURE_PROPERTIES + b"0,0,100" + FRAME_END
text += BLUE + PICTURE_PROPERTIES + b"3,-4,200" + FRAME_END + SECTION

# 6: text with typing effect; its name and text hold characters whose second byte is "|" or "\".
text += props(gbk("文本") + b"\x81\x7c", b"15", b"80", b"20", b"0", b"393222", b"0", b"0", b"0", b"0",
              b"2", b"2", b"40", b"10", b"0", b"200", b"2", b"0", b"1", FALSE, b"0", b"0", FALSE, b"0",
              FALSE, FALSE, FALSE, FALSE)
text += BLOCK + b"5;6;80;20;255;12;4|" + PART
text += gbk("宋体") + b",12,,1,255,5,6,80.5,20," + TRUE + b",1" + PART + b"\x81\x5c/ok" + SECTION

# 7: control text with points and an empty text.
text += props(gbk("控制文本"), b"16", b"0", b"0", b"0", b"458759", b"0", b"0", b"0", b"1", b"1", b"1",
              b"0", b"0", b"0", b"200", b"2", b"0", b"1", FALSE, b"0", b"0", FALSE, b"-90", FALSE,
              FALSE, FALSE, FALSE)
text += BLOCK + b"7;8;9;10;0;20;0;1,2 3.25,4 |" + PART
text += b"Arial,20,x,0,0,0,0,0,0," + FALSE + b",0" + PART + SECTION

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden.txt"), "wb") as f:
    f.write(text)
