#!/usr/bin/env python3
"""Writes Data/Engine/WaterDraft.dds, the texture of the landscape editor's water plane.

One 2D texture of 64 x 64 texels, one mip level, 32-bit BGRA (legacy DDS header): a translucent
water blue (alpha 160) whose brightness rises a little along soft diagonal ripples, so the plane
reads as water when the editor moves it over the draft terrain.
Run from the repository root: python3 tools/make_water_draft.py
"""
import math
import os

from make_default_cubemap import bgra_header

SIZE = 64


def header():
    return bgra_header(SIZE, 0x1000)  # a plain texture


def texel(x, y):
    # Ripples along x + y, one full wave every 16 texels: repeats seamlessly over 64.
    ripple = 0.5 + 0.5 * math.sin((x + y) * 2.0 * math.pi / 16.0)
    red = int(40 + 30 * ripple)
    green = int(110 + 40 * ripple)
    blue = int(170 + 40 * ripple)
    return bytes((blue, green, red, 160))


def main():
    body = b"".join(texel(x, y) for y in range(SIZE) for x in range(SIZE))
    path = os.path.join("Data", "Engine", "WaterDraft.dds")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header() + body)


if __name__ == "__main__":
    main()
