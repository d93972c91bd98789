#!/usr/bin/env python3
"""Writes Data/Engine/minigrid.tga, the grid the Layer table's test display lays over the map.

64 x 64 texels, 32-bit uncompressed, top row first. Transparent black, with opaque white lines
one texel wide every 8 texels along both axes, so that the layer display's placement over the
terrain shows as a regular grid.
Run from the repository root: python3 tools/make_minigrid.py
"""
import os
import struct

SIZE = 64
STEP = 8


def texel(x, y):
    if x % STEP == 0 or y % STEP == 0:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def main():
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    pixels = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            b, g, r, a = texel(x, y)
            pixels += bytes((b, g, r, a))
    path = os.path.join("Data", "Engine", "minigrid.tga")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + bytes(pixels))


if __name__ == "__main__":
    main()
