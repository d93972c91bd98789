#!/usr/bin/env python3
"""Writes the two colour ramps of the simulation overlays.

Data/Engine/SimInfosGradient.tga: the ramp of the intensity layers, 256 x 4 texels, 32-bit
uncompressed, top row first, every row the same. Column x is the layer value x / 255: green at
the low end through yellow to red at the high end; alpha grows with the value, so a zero value
leaves the ground as it is.

Data/Engine/StaticLayersGradiants.png: the ramp of the static layers (radii and areas), 256 x 4
texels, 8-bit RGBA, every row the same: from transparent blue to opaque light blue.
Run from the repository root: python3 tools/make_siminfo_gradients.py
"""
import os
import struct
import zlib

WIDTH, HEIGHT = 256, 4


def sim_info(x):
    t = x / (WIDTH - 1)
    if t < 0.5:
        r, g = round(255 * 2 * t), 200 + round(55 * 2 * t)
    else:
        r, g = 255, round(255 * 2 * (1 - t))
    return r, g, 0, x


def static_layer(x):
    t = x / (WIDTH - 1)
    return round(40 + 120 * t), round(90 + 130 * t), 255, x


def write_tga(path):
    # Image type 2 (true colour), 32 bits, 8 alpha bits, origin at the top left; BGRA texels.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    row = b"".join(bytes((b, g, r, a)) for r, g, b, a in map(sim_info, range(WIDTH)))
    with open(path, "wb") as f:
        f.write(header + row * HEIGHT)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path):
    row = b"\0" + b"".join(bytes(static_layer(x)) for x in range(WIDTH))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * HEIGHT, 9))
    with open(path, "wb") as f:
        f.write(data + chunk(b"IEND", b""))


def main():
    folder = os.path.join("Data", "Engine")
    os.makedirs(folder, exist_ok=True)
    write_tga(os.path.join(folder, "SimInfosGradient.tga"))
    write_png(os.path.join(folder, "StaticLayersGradiants.png"))


if __name__ == "__main__":
    main()
