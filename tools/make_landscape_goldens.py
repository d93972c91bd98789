#!/usr/bin/env python3
"""Writes the golden records of the landscape tests (Game/Dev/GameGraphics/Landscape/tests/data)
byte by byte from the record layouts, independently of the game's writers. Everything is
little-endian; a section is u32 version | 0x80000000, u16 0xBEBE, its content, u16 0xEDED.

  heightmap_raw_v1.bin         a height map's raw record: a section of version 1 holding
                               f32 max, f32 min, u32 W, u32 H, u32 count and the samples, then
                               f32 width, f32 depth, f32 scale
  heightmap_difference_v0.bin  a height map's difference record against heightmap_raw_v1.bin:
                               a section of version 0 holding f32 width, depth, scale and the
                               float map's difference form (a section of version 1: f32 max,
                               f32 min, u32 W, u32 H, then blocks of 64 x 64 values, each a u8
                               flag, 0 for 16-bit and 1 for 32-bit values, and its values row
                               by row, in 1/511 m); one block of each flag
  offsetmap_v1.bin             an offset map: a section of version 1 holding s16 max, s16 min,
                               u32 W, u32 H, u32 count and the s16 samples
  vertexmanager_v1.bin         the terrain vertex manager: a section of version 1 holding u32
                               grid-buffer count, each buffer's record, the height and the grid
                               byte counters
  indexmanager_v1.bin          the terrain index manager: a section of version 1 holding u32
                               buffer count and each index buffer's record: one alternating
                               mesh of 4 x 2 quads and one centre-vertex mesh of 2 x 2 quads,
                               both of 48 indices
  landscape_v2.bin             a ".land" record of version 2: the section holding the full map's
                               raw record (40 x 40), the empty buffer-manager record (the vertex
                               manager's section with no buffer and zero counters, the index
                               manager's with no buffer) and the texture block (a section of
                               version 1 holding three empty data blocks)
  landscape_v3.bin             version 3: the full map (48 x 48), then the stored working map
                               (24 x 24), the empty buffer record and the texture block
  landscape_v4.bin             version 4: u8 flag 0, the full map (32 x 32), the base map
                               (16 x 16), the empty buffer record and the texture block

    python3 tools/make_landscape_goldens.py [output folder]
"""
import os
import struct
import sys

HEIGHT_W, HEIGHT_H = 96, 4  # two block columns: 64 and 32 samples wide
WORLD_W, WORLD_D, SCALE = 192.0, 8.0, 2.5


def section(version, content):
    return struct.pack("<IH", version | 0x80000000, 0xBEBE) + content + struct.pack("<H", 0xEDED)


def reference_sample(x, y):
    # Exact in 32 bits: eighths between -2 and 4.125.
    return ((x * 7 + y * 13) % 50) / 8.0 - 2.0


def height_raw():
    flat = [reference_sample(x, y) for y in range(HEIGHT_H) for x in range(HEIGHT_W)]
    content = struct.pack("<ffIII", max(flat), min(flat), HEIGHT_W, HEIGHT_H, len(flat))
    content += struct.pack("<%df" % len(flat), *flat)
    return section(1, content) + struct.pack("<fff", WORLD_W, WORLD_D, SCALE)


def difference_value(x, y):
    # Block (0, 0) (columns 0 to 63) fits 16 bits; block (1, 0) (columns 64 to 95) does not.
    if x < 64:
        return (x * 31 + y * 17) % 2000 - 1000
    return 40000 + (x - 64) * 100 - y * 30011


def height_difference():
    blocks = b""
    for x0, width in ((0, 64), (64, 32)):
        values = [difference_value(x, y) for y in range(HEIGHT_H) for x in range(x0, x0 + width)]
        wide = any(v > 32767 or v < -32768 for v in values)
        blocks += struct.pack("<B", 1 if wide else 0)
        blocks += struct.pack("<%d%s" % (len(values), "i" if wide else "h"), *values)
    # The stored map's extremes: running values, wider than its samples.
    float_map = section(1, struct.pack("<ffII", 1000.0, -1000.0, HEIGHT_W, HEIGHT_H) + blocks)
    return section(0, struct.pack("<fff", WORLD_W, WORLD_D, SCALE) + float_map)


def offset_map():
    w, h = 5, 3
    samples = [x * 1000 - y * 7000 + 11 for y in range(h) for x in range(w)]
    content = struct.pack("<hhIII", max(samples + [0]), min(samples + [0]), w, h, len(samples))
    content += struct.pack("<%dh" % len(samples), *samples)
    return section(1, content)


def name_section(text):
    data = text.encode("ascii") + b"\0"
    return section(1, struct.pack("<I", len(data)) + data)


def data_block(data):
    return section(1, struct.pack("<I", len(data)) + data)


def vertex_manager():
    # One grid buffer of a 2 x 2 quad patch: (u, v, u', v') with the targets on the vertices.
    vertices = []
    for r in range(3):
        for c in range(3):
            u, v = c / 2.0, r / 2.0
            vertices += [u, v, u, v]
    data = struct.pack("<%df" % len(vertices), *vertices)
    count, stride, dynamic = 9, 16, 2
    grid = section(3, struct.pack("<III", count, stride, dynamic) + name_section("vtx/LandscapeGrid") + data_block(data))
    height_bytes, grid_bytes = 2 * 9 * 8, 9 * 16
    return section(1, struct.pack("<I", 1) + grid + struct.pack("<II", height_bytes, grid_bytes))


def alternating(quads_x, quads_y):
    row = quads_x + 1

    def at(x, y):
        return x + y * row

    out = []
    for i in range(0, quads_y, 2):
        for j in range(0, quads_x, 2):
            m = at(j + 1, i + 1)
            out += [at(j, i), at(j + 1, i), m]
            out += [at(j, i), m, at(j, i + 1)]
            out += [at(j + 1, i), at(j + 2, i), m]
            out += [m, at(j + 2, i), at(j + 2, i + 1)]
            out += [at(j, i + 1), m, at(j, i + 2)]
            out += [at(j, i + 2), m, at(j + 1, i + 2)]
            out += [m, at(j + 2, i + 1), at(j + 2, i + 2)]
            out += [m, at(j + 2, i + 2), at(j + 1, i + 2)]
    return out


def centre_vertex(quads_x, quads_y):
    row = quads_x + 1
    out = []
    for r in range(quads_y):
        for c in range(quads_x):
            a, b, d, e = c + r * row, c + 1 + r * row, c + (r + 1) * row, c + 1 + (r + 1) * row
            z = row * (quads_y + 1) + r * quads_x + c
            out += [a, z, d, a, b, z, b, e, z, z, e, d]
    return out


def index_manager():
    records = b""
    for indices in (alternating(4, 2), centre_vertex(2, 2)):
        static_index = 3
        data = struct.pack("<%dH" % len(indices), *indices)
        records += section(2, struct.pack("<III", len(indices), 2, static_index) + data_block(data))
    return section(1, struct.pack("<I", 2) + records)


def land_sample(seed, x, y):
    # Exact in 32 bits: sixteenths between 0 and 63.9375.
    return ((x * (3 + seed) + y * (5 + 2 * seed) + seed * 11) % 1024) / 16.0


def land_map(seed, side, width, scale):
    flat = [land_sample(seed, x, y) for y in range(side) for x in range(side)]
    content = struct.pack("<ffIII", max(flat), min(flat), side, side, len(flat))
    content += struct.pack("<%df" % len(flat), *flat)
    return section(1, content) + struct.pack("<fff", width, width, scale)


def land_tail():
    buffers = section(1, struct.pack("<III", 0, 0, 0)) + section(1, struct.pack("<I", 0))
    textures = section(1, data_block(b"") * 3)
    return buffers + textures


def land_v2():
    return section(2, land_map(2, 40, 320.0, 1.5) + land_tail())


def land_v3():
    return section(3, land_map(3, 48, 96.0, 2.0) + land_map(4, 24, 96.0, 2.0) + land_tail())


def land_v4():
    return section(4, struct.pack("<B", 0) + land_map(5, 32, 256.0, 0.5) + land_map(6, 16, 256.0, 0.5) + land_tail())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "Game", "Dev", "GameGraphics", "Landscape", "tests", "data")
    folder = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(folder, exist_ok=True)
    files = {
        "heightmap_raw_v1.bin": height_raw(),
        "heightmap_difference_v0.bin": height_difference(),
        "offsetmap_v1.bin": offset_map(),
        "vertexmanager_v1.bin": vertex_manager(),
        "indexmanager_v1.bin": index_manager(),
        "landscape_v2.bin": land_v2(),
        "landscape_v3.bin": land_v3(),
        "landscape_v4.bin": land_v4(),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
