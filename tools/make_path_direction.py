#!/usr/bin/env python3
"""Writes Data/Engine/PathDirection.tga, the texture of the route and path direction lines.

32 x 32 texels, 32-bit uncompressed, top row first. White and opaque, so that a line shows its
vertex colour, with a chevron three texels thick in light grey that points down the texture's
rows: lines drawn with the forward or reversed renderer show which way they run.
Run from the repository root: python3 tools/make_path_direction.py
"""
import os
import struct

SIZE = 32
LEVEL = 176


def texel(x, y):
    # The chevron's two arms meet at row 22 in the middle column.
    arm = abs(x + 0.5 - SIZE / 2.0)
    if 6 <= y <= 24 and abs((y - 8) - (14 - arm)) <= 1.5 and arm <= 14:
        return LEVEL
    return 255


def main():
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    pixels = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            v = texel(x, y)
            pixels += bytes((v, v, v, 255))
    path = os.path.join("Data", "Engine", "PathDirection.tga")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + bytes(pixels))


if __name__ == "__main__":
    main()
