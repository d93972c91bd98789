#!/usr/bin/env python3
"""Writes the balloon and miniquad atlases of Data/Engine, 32-bit uncompressed TGA, top row first.

Balloon/balloon_atlas.tga, 64 x 384 in 4 x 24 cells of 16 texels (the cells of
balloon_atlas.xml, cell index = row x 4 + column). Rows 3k to 3k+2 hold frame style k (0 white,
1 yellow, 2 blue), each with a dark outline: in row 3k the top-left corner (column 0), the centre
(column 1), the corner read for the bottom corners (column 2) and the tail (column 3); rows 3k+1
and 3k+2 hold the edge, outline at the bottom, in every column so that a repeated edge stays an
edge. Cells 36 to 95 are the icons: a disc of its own colour with a white ring, clear around it.
Miniquads/MiniquadsAtlas.tga, 64 x 32 in 2 x 1 cells of 32 texels: the vehicles' ground shadow
(a soft dark rounded rectangle) and the pedestrians' (a soft dark disc).
Run from the repository root: python3 tools/make_balloon_textures.py
"""
import colorsys
import math
import os
import struct

CELL = 16
CLEAR = (0, 0, 0, 0)
STYLES = [((255, 255, 255), (40, 40, 40)), ((255, 240, 170), (120, 80, 20)), ((200, 225, 255), (20, 40, 110))]


def corner_texel(fill, line, x, y):
    """Top-left corner: a quarter disc round the cell's bottom-right texel corner."""
    d = math.hypot(CELL - (x + 0.5), CELL - (y + 0.5))
    if d > 15:
        return CLEAR
    return line if d > 12 else fill


def edge_texel(fill, line, y):
    """The bottom edge: fill above, three rows of outline, a clear row at the bottom."""
    if y >= 15:
        return CLEAR
    return line if y >= 12 else fill


def tail_texel(fill, line, x, y):
    """A point downwards: full width at the top, narrowing to the bottom row."""
    half = 8.0 * (1.0 - y / 16.0)
    d = abs(x + 0.5 - 8.0)
    if d > half:
        return CLEAR
    return line if d > half - 2.0 else fill


def icon_texel(cell, x, y):
    r, g, b = colorsys.hsv_to_rgb((cell * 0.137) % 1.0, 0.8, 0.9)
    d = math.hypot(x + 0.5 - 8.0, y + 0.5 - 8.0)
    if d > 7:
        return CLEAR
    if d > 5.5:
        return (255, 255, 255, 255)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


def balloon_texel(x, y):
    column, row = x // CELL, y // CELL
    cx, cy = x % CELL, y % CELL
    cell = row * 4 + column
    if row >= 9:
        return icon_texel(cell, cx, cy)
    fill, line = STYLES[row // 3]
    fill, line = fill + (255,), line + (255,)
    if row % 3 != 0:
        return edge_texel(fill, line, cy)
    if column in (0, 2):
        return corner_texel(fill, line, cx, cy)
    if column == 1:
        return fill
    return tail_texel(fill, line, cx, cy)


def miniquad_texel(x, y):
    cx, cy = x % 32 + 0.5 - 16.0, y % 32 + 0.5 - 16.0
    if x < 32:
        # Rounded rectangle 24 x 12 texels, fading over its last 4 texels.
        qx, qy = max(abs(cx) - 8.0, 0.0), max(abs(cy) - 2.0, 0.0)
        d = math.hypot(qx, qy)
    else:
        d = math.hypot(cx, cy) - 6.0
    alpha = 1.0 - min(max(d / 4.0, 0.0), 1.0)
    return (0, 0, 0, int(round(alpha * 160)))


def write_tga(path, width, height, texel):
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left; B, G, R, A.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = texel(x, y)
            rows += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(rows))


def main():
    balloon = os.path.join("Data", "Engine", "Balloon")
    miniquads = os.path.join("Data", "Engine", "Miniquads")
    os.makedirs(balloon, exist_ok=True)
    os.makedirs(miniquads, exist_ok=True)
    write_tga(os.path.join(balloon, "balloon_atlas.tga"), 64, 384, balloon_texel)
    write_tga(os.path.join(miniquads, "MiniquadsAtlas.tga"), 64, 32, miniquad_texel)


if __name__ == "__main__":
    main()
