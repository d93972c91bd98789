#!/usr/bin/env python3
"""Writes Data/Engine/LineGradient.tga, the shading across the 3D shape drawer's path ribbons.

64 x 4 texels, 32-bit uncompressed, top row first. Every row is the same: grey from half
brightness at both edges of the ribbon to full brightness along its middle, opaque.
Run from the repository root: python3 tools/make_line_gradient.py
"""
import os
import struct

WIDTH, HEIGHT = 64, 4


def level(x):
    u = (x + 0.5) / WIDTH
    return round(255 * (0.5 + 0.5 * (1.0 - (2.0 * u - 1.0) ** 2)))


def main():
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    row = b"".join(bytes((level(x), level(x), level(x), 255)) for x in range(WIDTH))
    path = os.path.join("Data", "Engine", "LineGradient.tga")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + row * HEIGHT)


if __name__ == "__main__":
    main()
