#!/usr/bin/env python3
"""Writes the golden terraforming records of the landscape tests
(Game/Dev/GameGraphics/Landscape/tests/data) byte by byte from the record layouts, independently
of the game's writers. Everything is little-endian; a section is u32 version | 0x80000000,
u16 0xBEBE, its content, u16 0xEDED.

The terrain they edit: a 32 x 32 map of 64 x 64 metres at scale 1 whose base sample (x, y) is
((3 x + 5 y) mod 16) / 4. Two rectangles were edited, the second reaching past the map's edge;
inside them a sample rose by ((x + y) mod 3) + 1 whole metres.

  terraforming_v2.bin   the rectangle record (a section of version 1: u32 count, then f32 x,
                        y, width, height each), then the edited float map raw: f32 max, f32 min,
                        u32 W, u32 H, u32 count, the samples
  terraforming_v3.bin   the rectangle record, then an offset map (a section of version 1:
  terraforming_v4.bin   s16 max, s16 min, u32 W, u32 H, u32 count, the samples), each sample
  terraforming_v5.bin   (base - edited) x 511; the three versions hold the same bytes

    python3 tools/make_terraforming_goldens.py [output folder]
"""
import os
import struct
import sys

SIDE, WORLD, SCALE = 32, 64.0, 1.0
RECTS = [(-20.0, -10.0, 7.5, 3.0), (10.0, 20.0, 30.0, 8.0)]


def section(version, content):
    return struct.pack("<IH", version | 0x80000000, 0xBEBE) + content + struct.pack("<H", 0xEDED)


def base(x, y):
    return ((3 * x + 5 * y) % 16) / 4.0


def cell(v):
    # The floor of the grid position, limited to [0, SIDE], as the height map takes it.
    g = min(max(v / WORLD + 0.5, 0.0), 1.0) * SIDE
    return int(g // 1)


def edited_map():
    m = [[base(x, y) for x in range(SIDE)] for y in range(SIDE)]
    for rx, ry, rw, rh in RECTS:
        x0, y0 = cell(rx), cell(ry)
        x1, y1 = min(cell(rx + rw), SIDE - 1), min(cell(ry + rh), SIDE - 1)
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                m[y][x] = base(x, y) + ((x + y) % 3) + 1
    return m


def rect_record():
    content = struct.pack("<I", len(RECTS))
    for r in RECTS:
        content += struct.pack("<ffff", *r)
    return section(1, content)


def raw_record():
    flat = [v for row in edited_map() for v in row]
    content = struct.pack("<ffIII", max(0.0, max(flat)), min(0.0, min(flat)), SIDE, SIDE, len(flat))
    return content + struct.pack("<%df" % len(flat), *flat)


def offset_record():
    m = edited_map()
    flat = [int((base(x, y) - m[y][x]) * SCALE * 511) for y in range(SIDE) for x in range(SIDE)]
    content = struct.pack("<hhIII", max(0, max(flat)), min(0, min(flat)), SIDE, SIDE, len(flat))
    return section(1, content + struct.pack("<%dh" % len(flat), *flat))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "Game", "Dev", "GameGraphics", "Landscape", "tests", "data")
    files = {"terraforming_v2.bin": rect_record() + raw_record()}
    for v in (3, 4, 5):
        files["terraforming_v%d.bin" % v] = rect_record() + offset_record()
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
