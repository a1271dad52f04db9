#!/usr/bin/python3
"""Walks the tags of an SWF movie and prints what a player would see, as JSON: the header, the
pictures in the order they are placed with the movie frames each one stays on screen, the
bitmaps' sizes and first pixels, and the sound. Written from the file format alone, so that it
checks the movie independently of the program that wrote it. Exit status 1: not a movie it can
read (the reason on stderr)."""

import json
import struct
import sys
import zlib


class Bits:
    def __init__(self, data, pos):
        self.data, self.byte, self.bit = data, pos, 0

    def ub(self, n):
        v = 0
        for _ in range(n):
            v = v << 1 | (self.data[self.byte] >> (7 - self.bit)) & 1
            self.bit += 1
            if self.bit == 8:
                self.byte, self.bit = self.byte + 1, 0
        return v

    def sb(self, n):
        v = self.ub(n)
        return v - (1 << n) if n and v >> (n - 1) else v

    def end(self):
        return self.byte + (1 if self.bit else 0)


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def main(path):
    raw = open(path, 'rb').read()
    if len(raw) < 8 or raw[:3] not in (b'FWS', b'CWS'):
        fail('no SWF signature')
    version = raw[3]
    length = struct.unpack_from('<I', raw, 4)[0]
    body = zlib.decompress(raw[8:]) if raw[:1] == b'C' else raw[8:]
    if 8 + len(body) != length:
        fail('file length %d in the header, %d in the file' % (length, 8 + len(body)))
    bits = Bits(body, 0)
    n = bits.ub(5)
    rect = [bits.sb(n) for _ in range(4)]
    pos = bits.end()
    rate = struct.unpack_from('<H', body, pos)[0] / 256.0
    count = struct.unpack_from('<H', body, pos + 2)[0]
    pos += 4
    out = {'signature': raw[:3].decode(), 'version': version, 'width': rect[1] // 20,
           'height': rect[3] // 20, 'rate': rate, 'frame_count': count, 'background': None,
           'tags': [], 'frames_per_picture': [], 'bitmaps': {}, 'sounds': [], 'sound_starts': []}
    shown, placed, shown_frames, ended = None, {}, 0, False
    while pos < len(body):
        code_len = struct.unpack_from('<H', body, pos)[0]
        code, size = code_len >> 6, code_len & 0x3F
        pos += 2
        if size == 0x3F:
            size = struct.unpack_from('<I', body, pos)[0]
            pos += 4
        data = body[pos:pos + size]
        if len(data) != size:
            fail('tag %d runs past the end' % code)
        pos += size
        out['tags'].append(code)
        if code == 0:
            ended = True
            break
        if code == 9:
            out['background'] = '%02X%02X%02X' % tuple(data[:3])
        elif code == 1:
            shown_frames += 1
            if shown is not None:
                out['frames_per_picture'][-1] += 1
        elif code == 36:
            cid, fmt, w, h = struct.unpack_from('<HBHH', data)
            if fmt != 5:
                fail('bitmap format %d' % fmt)
            pixels = zlib.decompress(data[7:])
            if len(pixels) != w * h * 4:
                fail('bitmap %d holds %d bytes for %dx%d' % (cid, len(pixels), w, h))
            out['bitmaps'][cid] = {'width': w, 'height': h, 'argb': pixels[:4].hex().upper()}
        elif code == 2:
            sid = struct.unpack_from('<H', data)[0]
            b = Bits(data, 2)
            nb = b.ub(5)
            bounds = [b.sb(nb) for _ in range(4)]
            p = b.end()
            fills = data[p]
            kind, bitmap = struct.unpack_from('<BH', data, p + 1)
            placed[sid] = {'bitmap': bitmap, 'fill': kind, 'bounds': bounds}
        elif code == 26:
            flags, depth = struct.unpack_from('<BH', data)
            if flags & 2:
                cid = struct.unpack_from('<H', data, 3)[0]
                if cid not in placed:
                    fail('placing character %d that was not defined' % cid)
                if shown is not None and not flags & 1:
                    fail('a second picture placed at depth %d without replacing' % depth)
                shown = cid
                out['frames_per_picture'].append(0)
        elif code == 14:
            sid, info, samples = struct.unpack_from('<HBI', data)
            sound = data[7:]
            entry = {'id': sid, 'format': info >> 4, 'rate_code': info >> 2 & 3,
                     'sixteen_bit': bool(info & 2), 'stereo': bool(info & 1),
                     'samples': samples, 'bytes': len(sound)}
            if info >> 4 == 2:
                entry['seek'] = struct.unpack_from('<h', sound)[0]
                entry['head'] = sound[2:6].hex().upper()
                entry['tail'] = sound[-128:-125].hex().upper()
            out['sounds'].append(entry)
        elif code == 15:
            sid, flags = struct.unpack_from('<HB', data)
            out['sound_starts'].append({'id': sid, 'stop': bool(flags & 0x20),
                                        'after_frame': shown_frames})
    if not ended:
        fail('no end tag')
    out['shown_frames'] = shown_frames
    print(json.dumps(out))


if __name__ == '__main__':
    main(sys.argv[1])
