#!/usr/bin/env python3
"""Writes the sample level's height and soil maps (Data/Level/Sample/Heightmap.map and
Soilmap.map) in the level map record the game reads: a section (u32 version 1 with
the flag 0x80000000, u16 0xBEBE) holding f32 max, f32 min, u32 W, u32 H, u32 sample
count and the samples row by row, closed by u16 0xEDED, then f32 world width, f32
world depth and f32 scale; everything little-endian.

    python3 tools/make_level_maps.py [output folder]
"""
import os
import struct
import sys

SIDE = 32  # samples along each axis: one every 64 m over the 2048 m map
WORLD = 2048.0


def record(samples, scale):
    flat = [value for row in samples for value in row]
    high = max([0.0] + flat)
    low = min([0.0] + flat)
    out = struct.pack("<IH", 1 | 0x80000000, 0xBEBE)
    out += struct.pack("<ffIII", high, low, SIDE, SIDE, len(flat))
    out += struct.pack("<%df" % len(flat), *flat)
    out += struct.pack("<H", 0xEDED)
    out += struct.pack("<fff", WORLD, WORLD, scale)
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join("Data", "Level", "Sample")
    # A flat level: every height 0 m.
    heights = [[0.0] * SIDE for _ in range(SIDE)]
    # Soil from 40 on the west edge to 80 on the east one (raw 0.4 to 0.8, scale 100).
    soil = [[round(0.4 + 0.4 * i / (SIDE - 1), 4) for i in range(SIDE)] for _ in range(SIDE)]
    for name, samples, scale in (("Heightmap.map", heights, 1.0), ("Soilmap.map", soil, 100.0)):
        with open(os.path.join(folder, name), "wb") as out:
            out.write(record(samples, scale))


if __name__ == "__main__":
    main()
