#!/usr/bin/python3
"""Builds gif_split.gif (a small animation with sub-rectangle frames, the three disposal methods
and a transparent index) byte by byte, then decodes it with Pillow into gif_split_frames.txt:
per frame its duration in ms and every composed pixel as RGBA hex. The split test compares our
frames with Pillow's. Run from this folder with Debian's Python: /usr/bin/python3 make_gif_split_fixture.py"""
import struct
from PIL import Image

W, H = 8, 6
PALETTE = [(255, 0, 0), (0, 0, 255), (0, 255, 0), (255, 255, 0)]  # red blue green yellow
TRANSPARENT = 3  # yellow is the see-through index


def lzw(indices):
    # Min code size 2: clear 4, end 5. A clear code before every second pixel keeps codes 3 bits.
    codes, out, acc, bits = [], bytearray(), 0, 0
    for i, v in enumerate(indices):
        if i % 2 == 0:
            codes.append(4)
        codes.append(v)
    codes.append(5)
    for c in codes:
        acc |= c << bits
        bits += 3
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    data = bytearray([2])
    for k in range(0, len(out), 255):
        chunk = out[k:k + 255]
        data += bytes([len(chunk)]) + chunk
    return bytes(data + b"\x00")


def frame(left, top, w, h, pixels, delay_cs, disposal, transparent):
    flags = (disposal << 2) | (1 if transparent else 0)
    gce = b"\x21\xF9\x04" + bytes([flags]) + struct.pack("<H", delay_cs) + bytes([TRANSPARENT if transparent else 0, 0])
    desc = b"\x2C" + struct.pack("<HHHH", left, top, w, h) + b"\x00"
    return gce + desc + lzw(pixels)


gif = bytearray(b"GIF89a" + struct.pack("<HH", W, H) + bytes([0x81, 0, 0]))
for r, g, b in PALETTE:
    gif += bytes([r, g, b])
gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
# 1: the whole screen red with a blue square, left in place.
first = [1 if 2 <= x < 5 and 1 <= y < 4 else 0 for y in range(H) for x in range(W)]
gif += frame(0, 0, W, H, first, 10, 1, False)
# 2: a green 3x3 block with a see-through centre; its area is cleared afterwards.
gif += frame(4, 2, 3, 3, [2, 2, 2, 2, 3, 2, 2, 2, 2], 5, 2, True)
# 3: a blue 2x2 block; what was there before comes back afterwards.
gif += frame(0, 0, 2, 2, [1, 1, 1, 1], 20, 3, True)
# 4: a green pixel in the corner.
gif += frame(7, 5, 1, 1, [2], 3, 1, False)
gif += b"\x3B"
open("gif_split.gif", "wb").write(gif)

# An opaque GIF whose background index (green) is also used by its pixels: nothing is see-through.
opaque = bytearray(b"GIF89a" + struct.pack("<HH", 2, 1) + bytes([0x81, 2, 0]))
for r, g, b in PALETTE:
    opaque += bytes([r, g, b])
opaque += b"\x2C" + struct.pack("<HHHH", 0, 0, 2, 1) + b"\x00" + lzw([2, 0]) + b"\x3B"
open("gif_split_opaque.gif", "wb").write(opaque)

with Image.open("gif_split.gif") as im, open("gif_split_frames.txt", "w") as out:
    n = 0
    while True:
        try:
            im.seek(n)
        except EOFError:
            break
        rgba = im.convert("RGBA")
        out.write("frame %d %d\n" % (n + 1, im.info.get("duration", 0)))
        for y in range(H):
            out.write(" ".join("%02x%02x%02x%02x" % rgba.getpixel((x, y)) for x in range(W)) + "\n")
        n += 1
