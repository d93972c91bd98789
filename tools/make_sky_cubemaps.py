#!/usr/bin/env python3
"""Writes the sky's cube maps: the ambient cube map of the default day, Data/Engine/rnl_cross.dds,
and the cube-map environment "Clear" in Data/Gfx/Sky/Cubemaps: Clear_day.dds, Clear_sunset.dds,
Clear_night.dds and Clear_sunrise.dds, with its environment file Clear_env.xml (a copy of
Data/Gfx/Sky/DefaultEnvironment.xml).

Each cube map has six faces of 8 x 8 texels, one mip level, 32-bit BGRA (legacy DDS header with the
cube-map caps), faces in the order +X, -X, +Y, -Y, +Z, -Z. A texel's colour is a vertical gradient
of the set: the set's zenith colour where the texel's direction points up (z = 1), its horizon
colour at z = 0 and its ground colour below, so the faces meet without seams.
Run from the repository root: python3 tools/make_sky_cubemaps.py
"""
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_default_cubemap import bgra_header  # noqa: E402

SIZE = 8
# (zenith, horizon, ground), each (red, green, blue).
SETS = {
    os.path.join("Data", "Engine", "rnl_cross.dds"): ((150, 170, 200), (200, 200, 190), (90, 85, 75)),
    os.path.join("Data", "Gfx", "Sky", "Cubemaps", "Clear_day.dds"): ((40, 100, 220), (170, 200, 235), (80, 90, 70)),
    os.path.join("Data", "Gfx", "Sky", "Cubemaps", "Clear_sunset.dds"): ((60, 50, 120), (240, 130, 60), (60, 40, 30)),
    os.path.join("Data", "Gfx", "Sky", "Cubemaps", "Clear_night.dds"): ((5, 8, 25), (20, 25, 50), (5, 5, 8)),
    os.path.join("Data", "Gfx", "Sky", "Cubemaps", "Clear_sunrise.dds"): ((70, 90, 170), (240, 170, 120), (60, 50, 40)),
}


def direction(face, u, v):
    """The direction of the texel centre (u, v in -1..1, v down) of a face, in the cube's frame."""
    if face == 0:
        d = (1.0, -v, -u)
    elif face == 1:
        d = (-1.0, -v, u)
    elif face == 2:
        d = (u, 1.0, v)
    elif face == 3:
        d = (u, -1.0, -v)
    elif face == 4:
        d = (u, -v, 1.0)
    else:
        d = (-u, -v, -1.0)
    n = math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
    return (d[0] / n, d[1] / n, d[2] / n)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def texel(colours, d):
    zenith, horizon, ground = colours
    up = d[2]
    return mix(horizon, zenith, up) if up >= 0.0 else mix(horizon, ground, min(1.0, -up * 3.0))


def cube(colours):
    body = bytearray()
    for face in range(6):
        for y in range(SIZE):
            for x in range(SIZE):
                u = (x + 0.5) / SIZE * 2.0 - 1.0
                v = (y + 0.5) / SIZE * 2.0 - 1.0
                r, g, b = texel(colours, direction(face, u, v))
                body += bytes((b, g, r, 255))
    return bgra_header(SIZE, 0x1008, 0xFE00) + bytes(body)


def main():
    for path, colours in SETS.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(cube(colours))
    shutil.copyfile(os.path.join("Data", "Gfx", "Sky", "DefaultEnvironment.xml"),
                    os.path.join("Data", "Gfx", "Sky", "Cubemaps", "Clear_env.xml"))


if __name__ == "__main__":
    main()
