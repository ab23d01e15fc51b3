#!/usr/bin/env python3
"""Checks a tone WAV file written by the audio tests, with Python's own reader.

Usage: wav_check.py FILE --frames N [--silent START:LEN]... [--tone START:LEN:HZ]...
Exits 0 when every check holds; prints what failed otherwise.
"""
import argparse
import math
import struct
import sys
import wave


def power(x, f, rate):
    w = 2 * math.pi * f / rate
    c = 2 * math.cos(w)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + c * s1 - s2, s1
    return s1 * s1 + s2 * s2 - c * s1 * s2


def main():
    p = argparse.ArgumentParser()
    p.add_argument("file")
    p.add_argument("--frames", type=int, required=True)
    p.add_argument("--silent", action="append", default=[])
    p.add_argument("--tone", action="append", default=[])
    a = p.parse_args()
    errors = []
    with wave.open(a.file, "rb") as w:
        if w.getnchannels() != 2:
            errors.append("channels %d" % w.getnchannels())
        if w.getsampwidth() != 2:
            errors.append("sample width %d" % w.getsampwidth())
        if w.getframerate() != 8000:
            errors.append("rate %d" % w.getframerate())
        if w.getnframes() != a.frames:
            errors.append("frames %d, expected %d" % (w.getnframes(), a.frames))
        raw = w.readframes(w.getnframes())
        rate = w.getframerate()
    values = struct.unpack("<%dh" % (len(raw) // 2), raw)
    left, right = values[0::2], values[1::2]
    if left != right:
        errors.append("channels differ")
    for spec in a.silent:
        start, n = map(int, spec.split(":"))
        if any(left[start:start + n]):
            errors.append("not silent at %s" % spec)
    for spec in a.tone:
        start, n, hz = map(int, spec.split(":"))
        seg = left[start:start + n]
        if max(abs(v) for v in seg) < 1000:
            errors.append("no tone at %s" % spec)
        best = max(range(100, 4000, 5), key=lambda f: power(seg, f, rate))
        if abs(best - hz) > 25:
            errors.append("tone at %s peaks at %d Hz" % (spec, best))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
