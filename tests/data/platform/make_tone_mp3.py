#!/usr/bin/env python3
"""Writes the MP3 fixtures of the sound tests: half a second of a cosine sweep from 300 Hz to
1500 Hz at amplitude 16000 (16-bit mono), encoded by ffmpeg's libmp3lame at 64 kb/s, once at
22050 Hz (MPEG 2) and once at 44100 Hz (MPEG 1), with the length tag ffmpeg writes; and one at
22050 Hz without it. The tests compute the same sweep (ToneSample in the decoder test) and compare
the decoded samples with it. Run from this folder: python3 make_tone_mp3.py"""
import math
import struct
import subprocess

SECONDS = 0.5
LOW, HIGH, AMPLITUDE = 300.0, 1500.0, 16000


def tone(rate):
    count = int(rate * SECONDS)
    length = count / rate
    samples = []
    for i in range(count):
        t = i / rate
        phase = 2 * math.pi * (LOW * t + (HIGH - LOW) * t * t / (2 * length))
        samples.append(int(round(AMPLITUDE * math.cos(phase))))
    return struct.pack("<%dh" % count, *samples)


def encode(rate, name, extra=()):
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "s16le", "-ar", str(rate), "-ac", "1", "-i", "-",
                    "-c:a", "libmp3lame", "-b:a", "64k", "-map_metadata", "-1", "-fflags", "+bitexact",
                    *extra, name], input=tone(rate), check=True)


encode(22050, "tone_22050.mp3")
encode(44100, "tone_44100.mp3")
encode(22050, "tone_22050_no_length_tag.mp3", ["-write_xing", "0"])
