#!/usr/bin/env python3
"""Writes the particle textures of Data/Gfx/Particles/Textures/.

point.png, the texture of the default particle emitter: 32 x 32 texels, 8-bit RGBA, white
everywhere. Alpha is a disc around the centre: opaque out to a radius of 8 texels, then falling
linearly to transparent at a radius of 16 (distances taken from texel centres), so the corners
are clear.
square.png: 8 x 8 opaque white texels, a particle whose outline is its quad's.
tile_red.png, tile_green.png, tile_blue.png, tile_yellow.png: 8 x 8 opaque texels of one
colour, the four tiles of an atlas.
Run from the repository root: python3 tools/make_particle_textures.py
"""
import math
import os
import struct
import zlib

SIZE = 32
INNER, OUTER = 8.0, 16.0
TILES = {
    "square": (255, 255, 255),
    "tile_red": (255, 0, 0),
    "tile_green": (0, 255, 0),
    "tile_blue": (0, 0, 255),
    "tile_yellow": (255, 255, 0),
}


def alpha(x, y):
    d = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2)
    a = (OUTER - d) / (OUTER - INNER)
    return round(255 * min(1.0, max(0.0, a)))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size, texel):
    rows = b"".join(b"\x00" + b"".join(bytes(texel(x, y)) for x in range(size)) for y in range(size))
    # Colour type 6 (RGBA), 8 bits per sample, no interlace.
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def write(name, data):
    path = os.path.join("Data", "Gfx", "Particles", "Textures", name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write("point", png(SIZE, lambda x, y: (255, 255, 255, alpha(x, y))))
    for name, rgb in TILES.items():
        write(name, png(8, lambda x, y, rgb=rgb: rgb + (255,)))


if __name__ == "__main__":
    main()
