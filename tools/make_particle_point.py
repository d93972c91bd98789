#!/usr/bin/env python3
"""Writes Data/Gfx/Particles/Textures/point.png, the texture of the default particle emitter.

32 x 32 texels, 8-bit RGBA, white everywhere. Alpha is a disc around the centre: opaque out to
a radius of 8 texels, then falling linearly to transparent at a radius of 16 (distances taken
from texel centres), so the corners are clear.
Run from the repository root: python3 tools/make_particle_point.py
"""
import math
import os
import struct
import zlib

SIZE = 32
INNER, OUTER = 8.0, 16.0


def alpha(x, y):
    d = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2)
    a = (OUTER - d) / (OUTER - INNER)
    return round(255 * min(1.0, max(0.0, a)))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = b"".join(b"\x00" + b"".join(bytes((255, 255, 255, alpha(x, y))) for x in range(SIZE)) for y in range(SIZE))
    # Colour type 6 (RGBA), 8 bits per sample, no interlace.
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path = os.path.join("Data", "Gfx", "Particles", "Textures", "point.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
