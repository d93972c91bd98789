#!/usr/bin/env python3
"""Writes Data/Engine/WavesBump.dds, the water's wave normal texture.

One 2D texture of 128 x 128 texels, one mip level, 32-bit BGRA (legacy DDS header). Each texel
holds the normal of a height field made of four sine waves of whole periods over the texture (so
it repeats seamlessly), packed as red = x / 2 + 0.5, green = y / 2 + 0.5, blue = z / 2 + 0.5, and
alpha 255: the water shader weighs the waves' bend by the blue, so a missing (black) texture bends
nothing.
Run from the repository root: python3 tools/make_waves_bump.py
"""
import math
import os

from make_default_cubemap import bgra_header

SIZE = 128
# (periods along x, periods along y, amplitude in texels of height)
WAVES = ((3, 1, 1.6), (-2, 4, 1.1), (5, -3, 0.7), (1, 7, 0.45))


def slope(x, y):
    dx = dy = 0.0
    for px, py, amplitude in WAVES:
        phase = 2.0 * math.pi * (px * x + py * y) / SIZE
        factor = amplitude * 2.0 * math.pi / SIZE * math.cos(phase)
        dx += factor * px
        dy += factor * py
    return dx, dy


def texel(x, y):
    dx, dy = slope(x, y)
    nx, ny, nz = -dx, -dy, 1.0
    length = math.sqrt(nx * nx + ny * ny + nz * nz)
    pack = [min(255, max(0, int(round((c / length * 0.5 + 0.5) * 255)))) for c in (nx, ny, nz)]
    return bytes((pack[2], pack[1], pack[0], 255))


def main():
    body = b"".join(texel(x, y) for y in range(SIZE) for x in range(SIZE))
    path = os.path.join("Data", "Engine", "WavesBump.dds")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(bgra_header(SIZE, 0x1000) + body)


if __name__ == "__main__":
    main()
