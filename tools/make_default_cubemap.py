#!/usr/bin/env python3
"""Writes Data/Engine/DefaultCubemap.dds, the cube map served by reflection holders that were never given one.

Six faces of 4 x 4 texels, one mip level, 32-bit BGRA (legacy DDS header with the cube-map caps), one opaque
colour per face in the order +X, -X, +Y, -Y, +Z, -Z.
Run from the repository root: python3 tools/make_default_cubemap.py
"""
import os
import struct

SIZE = 4
# (red, green, blue) per face.
FACES = [(255, 0, 0), (0, 255, 255), (0, 255, 0), (255, 0, 255), (0, 0, 255), (255, 255, 0)]


def bgra_header(size, caps, caps2=0):
    """The legacy DDS header of a size x size texture of one mip level, 32-bit BGRA (also used by
    make_water_draft.py)."""
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000  # caps, height, width, pitch, pixel format
    pixel_format = struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    return (b"DDS " + struct.pack("<IIIIIII", 124, flags, size, size, size * 4, 0, 1) + b"\0" * 44 + pixel_format
            + struct.pack("<IIIII", caps, caps2, 0, 0, 0))


def header():
    # A complex texture; a cube map with all six faces.
    return bgra_header(SIZE, 0x1008, 0xFE00)


def main():
    body = b"".join(bytes((b, g, r, 255)) * (SIZE * SIZE) for r, g, b in FACES)
    path = os.path.join("Data", "Engine", "DefaultCubemap.dds")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header() + body)


if __name__ == "__main__":
    main()
