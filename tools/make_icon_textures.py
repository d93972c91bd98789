#!/usr/bin/env python3
"""Writes the icon atlas textures of Data/Interface/Icons, 32-bit uncompressed TGA, top row first.

icon_bus.tga, 256 x 128 in 8 x 4 cells of 32 texels (the cells of icon_bus.xml): cells 0 to 9
hold the digits 0 to 9 as white seven-segment strokes on clear texels; the badge background
spans two cells by two from cell 10 (columns 2 and 3 of rows 1 and 2) and is opaque white, so
that the badge colour shows as it is. icon_atlas.tga, 256 x 128 in 4 x 2 cells of 64 texels (the
cells of icon_atlas.xml): each cell a disc of its own colour with a white ring, clear around it.
placement_atlas.tga, 256 x 64 in 4 x 1 cells of 64 texels (the cells of placement_atlas.xml): the
placement feedback icons FeedbackError, FeedbackWarning and FeedbackInfo, each a disc of its own
colour (red, amber, blue) with a white ring and a white sign, a cross for the error, an
exclamation mark for the warning and a letter i for the information, clear around it; the fourth
cell is clear.
Run from the repository root: python3 tools/make_icon_textures.py
"""
import os
import struct

# Segments a to g of each digit: top, upper right, lower right, bottom, lower left, upper left, middle.
SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def digit_texel(digit, x, y):
    """Texel (x, y) of a 32 x 32 digit cell: strokes 4 texels thick inside a 16 x 24 box."""
    left, right, top, bottom, middle, t = 8, 24, 4, 28, 16, 4
    on = SEGMENTS[digit]
    inside_x = left <= x < right
    if "a" in on and inside_x and top <= y < top + t:
        return WHITE
    if "g" in on and inside_x and middle - t // 2 <= y < middle + t // 2:
        return WHITE
    if "d" in on and inside_x and bottom - t <= y < bottom:
        return WHITE
    upper = top <= y < middle + t // 2
    lower = middle - t // 2 <= y < bottom
    if "f" in on and left <= x < left + t and upper:
        return WHITE
    if "b" in on and right - t <= x < right and upper:
        return WHITE
    if "e" in on and left <= x < left + t and lower:
        return WHITE
    if "c" in on and right - t <= x < right and lower:
        return WHITE
    return CLEAR


def bus_texel(x, y):
    column, row = x // 32, y // 32
    if row == 0 or (row == 1 and column < 2):
        return digit_texel(row * 8 + column, x % 32, y % 32)
    if 1 <= row <= 2 and 2 <= column <= 3:
        return WHITE
    return CLEAR


ICON_COLOURS = [(90, 90, 90), (240, 200, 30), (40, 110, 230), (230, 60, 30),
                (140, 40, 160), (60, 180, 80), (200, 120, 40), (120, 90, 60)]


def icon_texel(x, y):
    cell = (y // 64) * 4 + x // 64
    dx, dy = x % 64 - 31.5, y % 64 - 31.5
    d2 = dx * dx + dy * dy
    if d2 > 28 * 28:
        return CLEAR
    if d2 > 24 * 24:
        return WHITE
    return ICON_COLOURS[cell] + (255,)


PLACEMENT_COLOURS = [(220, 40, 40), (240, 170, 20), (40, 120, 230)]


def placement_sign(cell, dx, dy):
    """Whether the texel at (dx, dy) from the cell's centre lies on the white sign of the cell."""
    if cell == 0:
        # A cross: two bars of 8 texels across the diagonals, 30 long.
        return abs(dx - dy) <= 5.5 and abs(dx + dy) <= 21 or abs(dx + dy) <= 5.5 and abs(dx - dy) <= 21
    # The exclamation mark and the letter i: a bar and a dot, the dot above for the i.
    top, bottom = (-15, 5) if cell == 1 else (-3, 16)
    dot = 11.5 if cell == 1 else -11.5
    bar = abs(dx) <= 3.5 and top <= dy <= bottom
    return bar or dx * dx + (dy - dot) ** 2 <= 4.5 * 4.5


def placement_texel(x, y):
    cell = x // 64
    if cell >= len(PLACEMENT_COLOURS):
        return CLEAR
    dx, dy = x % 64 - 31.5, y % 64 - 31.5
    d2 = dx * dx + dy * dy
    if d2 > 30 * 30:
        return CLEAR
    if d2 > 26 * 26 or placement_sign(cell, dx, dy):
        return WHITE
    return PLACEMENT_COLOURS[cell] + (255,)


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
    folder = os.path.join("Data", "Interface", "Icons")
    os.makedirs(folder, exist_ok=True)
    write_tga(os.path.join(folder, "icon_bus.tga"), 256, 128, bus_texel)
    write_tga(os.path.join(folder, "icon_atlas.tga"), 256, 128, icon_texel)
    write_tga(os.path.join(folder, "placement_atlas.tga"), 256, 64, placement_texel)


if __name__ == "__main__":
    main()
