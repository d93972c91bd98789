#!/usr/bin/env python3
"""Writes Data/Engine/BillboardedShadows/billboarded_shadows_atlas.tga and .xml, the pictures the
far pedestrians are drawn with.

64 x 32 texels, 32-bit uncompressed, top row first, two cells of 32 x 32 in one row. Every texel
is white: the pedestrian's colour tints it and the alpha gives the shape.
  cell 0  a standing figure: a round head over a body that narrows to the feet, filling the cell's
          height (the icon quad is as high as the pedestrian, its feet at the bottom);
  cell 1  a soft round blob, opaque at the middle and clear at the rim.
Run from the repository root: python3 tools/make_billboarded_shadows_atlas.py
"""
import math
import os
import struct

CELL = 32
CELLS = 2
WIDTH, HEIGHT = CELL * CELLS, CELL


def figure(x, y):
    u = (x + 0.5) / CELL - 0.5  # -0.5 to 0.5 across
    v = (y + 0.5) / CELL  # 0 at the top, 1 at the feet
    # The head: a disc of radius 0.1 centred 0.12 from the top.
    if u * u + (v - 0.12) ** 2 <= 0.1 * 0.1:
        return 255
    # The body: from the shoulders at 0.24 down to the feet, 0.36 wide narrowing to 0.2.
    if 0.24 <= v <= 1.0:
        half = 0.18 - 0.08 * (v - 0.24) / 0.76
        return 255 if abs(u) <= half else 0
    return 0


def blob(x, y):
    u = (x + 0.5) / CELL - 0.5
    v = (y + 0.5) / CELL - 0.5
    r = math.sqrt(u * u + v * v) / 0.5
    return round(255 * max(0.0, 1.0 - r * r)) if r < 1.0 else 0


def main():
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    pixels = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            a = (figure if x < CELL else blob)(x % CELL, y)
            pixels += bytes((255, 255, 255, a) if a else (0, 0, 0, 0))
    folder = os.path.join("Data", "Engine", "BillboardedShadows")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "billboarded_shadows_atlas.tga"), "wb") as f:
        f.write(header + bytes(pixels))
    with open(os.path.join(folder, "billboarded_shadows_atlas.xml"), "w", newline="\n") as f:
        f.write(
            '<?xml version="1.0"?>\n<Atlas>\n'
            f"  <TextureWidth>{WIDTH}</TextureWidth>\n  <TextureHeight>{HEIGHT}</TextureHeight>\n"
            f"  <IconMaxCountWidth>{CELLS}</IconMaxCountWidth>\n  <IconMaxCountHeight>1</IconMaxCountHeight>\n"
            "  <IconNames>Character;Shadow</IconNames>\n"
            "</Atlas>\n"
        )


if __name__ == "__main__":
    main()
