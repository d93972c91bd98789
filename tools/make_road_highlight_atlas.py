#!/usr/bin/env python3
"""Writes Data/Engine/Road/road_highlight_atlas.tga and .xml, the road highlight strip.

256 x 4 texels, 32-bit uncompressed, top row first, every row the same. The strip is cut into
13 cells of 19 texels, one per highlight colour in the order of the colour table below (the
atlas file names them); inside its cell a colour runs from fully transparent on the left to
opaque on the right, so that an opacity walks across the cell. RAINBOW runs through the hues and
TRAFFICCONGESTION from green through yellow to red. The 9 texels past the last cell are clear.
Run from the repository root: python3 tools/make_road_highlight_atlas.py
"""
import colorsys
import os
import struct

WIDTH, HEIGHT = 256, 4
COLOURS = [
    ("NONE", (255, 255, 255)),
    ("GREEN", (40, 200, 60)),
    ("RED", (220, 40, 30)),
    ("BLUE", (40, 90, 230)),
    ("WHITE", (255, 255, 255)),
    ("RAINBOW", None),
    ("BLACK", (0, 0, 0)),
    ("YELLOW", (245, 215, 40)),
    ("PURPLE", (150, 60, 200)),
    ("ORANGE", (245, 140, 30)),
    ("LIGHTBLUE", (110, 190, 245)),
    ("TRAFFICCONGESTION", None),
    ("GREY", (128, 128, 128)),
]
CELL = WIDTH // len(COLOURS)


def texel(x):
    cell = x // CELL
    if cell >= len(COLOURS):
        return (0, 0, 0, 0)
    u = (x % CELL + 0.5) / CELL
    name, rgb = COLOURS[cell]
    if name == "RAINBOW":
        rgb = tuple(round(255 * c) for c in colorsys.hsv_to_rgb(u * 0.83, 1.0, 1.0))
    elif name == "TRAFFICCONGESTION":
        rgb = (round(255 * min(1.0, 2 * u)), round(255 * min(1.0, 2 * (1 - u))), 0)
    alpha = 0 if name == "NONE" else round(255 * u)
    return rgb + (alpha,)


def main():
    folder = os.path.join("Data", "Engine", "Road")
    os.makedirs(folder, exist_ok=True)
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left; B, G, R, A.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    row = b"".join(bytes((b, g, r, a)) for (r, g, b, a) in (texel(x) for x in range(WIDTH)))
    with open(os.path.join(folder, "road_highlight_atlas.tga"), "wb") as f:
        f.write(header + row * HEIGHT)
    names = ",".join(name for name, _ in COLOURS)
    with open(os.path.join(folder, "road_highlight_atlas.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<Atlas>\n')
        f.write("  <TextureWidth>%d</TextureWidth>\n  <TextureHeight>%d</TextureHeight>\n" % (WIDTH, HEIGHT))
        f.write("  <IconMaxCountWidth>%d</IconMaxCountWidth>\n  <IconMaxCountHeight>1</IconMaxCountHeight>\n" % len(COLOURS))
        f.write("  <IconNames>%s</IconNames>\n</Atlas>\n" % names)


if __name__ == "__main__":
    main()
