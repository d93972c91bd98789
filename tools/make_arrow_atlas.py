#!/usr/bin/env python3
"""Writes Data/Engine/Arrow/arrow_atlas.tga and .xml, the pictures the display's arrows are cut from.

256 x 64 texels, 32-bit uncompressed, top row first, four cells of 64 x 64 in one row. Every
texel is white: the arrow's colour tints it and the alpha gives the shape. The top of a cell is
the end of a segment, the bottom its start, across is the width of the arrow.
  cell 0  the head: a triangle with its tip at the top, as wide as the cell at the bottom;
  cell 1  unused, clear;
  cell 2  the body: a band over the middle 60 % of the width;
  cell 3  the tail: the same band, clear at the start and opaque towards the end.
Run from the repository root: python3 tools/make_arrow_atlas.py
"""
import os
import struct

CELL = 64
CELLS = 4
WIDTH, HEIGHT = CELL * CELLS, CELL
BAND = 0.6


def alpha(cell, x, y):
    across = abs((x + 0.5) / CELL - 0.5) * 2.0  # 0 on the middle line, 1 at the sides
    if cell == 0:
        return 255 if across <= (y + 0.5) / CELL else 0
    if cell == 2:
        return 255 if across <= BAND else 0
    if cell == 3:
        return round(255 * (CELL - 0.5 - y) / CELL) if across <= BAND else 0
    return 0


def main():
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    pixels = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            a = alpha(x // CELL, x % CELL, y)
            pixels += bytes((255, 255, 255, a) if a else (0, 0, 0, 0))
    folder = os.path.join("Data", "Engine", "Arrow")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "arrow_atlas.tga"), "wb") as f:
        f.write(header + bytes(pixels))
    with open(os.path.join(folder, "arrow_atlas.xml"), "w", newline="\n") as f:
        f.write(
            '<?xml version="1.0"?>\n<Atlas>\n'
            f"  <TextureWidth>{WIDTH}</TextureWidth>\n  <TextureHeight>{HEIGHT}</TextureHeight>\n"
            f"  <IconMaxCountWidth>{CELLS}</IconMaxCountWidth>\n  <IconMaxCountHeight>1</IconMaxCountHeight>\n"
            "</Atlas>\n"
        )


if __name__ == "__main__":
    main()
