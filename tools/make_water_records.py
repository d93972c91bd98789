#!/usr/bin/env python3
"""Writes water records in the map-data form the game reads and writes:
u32 version 1; the normal and the underwater texture names as stream strings (u32 byte count
with the closing zero, the bytes, the zero); u8 extension flags, u8 water present, u8 the
constant 1; f32 height, f32 underwater texture scale, 2 f32 Fresnel pair, 4 f32 texture scales,
4 f32 texture speeds, 4 f32 colour, 2 f32 transparency pair, f32 perturbation, 2 f32 specular
pair; everything little-endian.

- Game/Dev/GameGraphics/Water/tests/data/WaterRecordV1.bin: a record whose every field differs
  from the defaults (the tests read it and write it back byte for byte);
- Data/Level/Sample/Water.map: the sample level's water, a sea 4 m under its flat ground on
  every side of the map.

    python3 tools/make_water_records.py
"""
import os
import struct


def stream_string(text):
    data = text.encode("ascii") + b"\0"
    return struct.pack("<I", len(data)) + data


def record(normal, underwater, flags, present, height, uv_scale, fresnel, scales, speeds, colour, transparency,
           perturbation, specular):
    out = struct.pack("<I", 1)
    out += stream_string(normal) + stream_string(underwater)
    out += struct.pack("<BBB", flags, present, 1)
    out += struct.pack("<ff", height, uv_scale)
    out += struct.pack("<2f", *fresnel) + struct.pack("<4f", *scales) + struct.pack("<4f", *speeds)
    out += struct.pack("<4f", *colour) + struct.pack("<2f", *transparency)
    out += struct.pack("<f", perturbation) + struct.pack("<2f", *specular)
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write(os.path.join("Game", "Dev", "GameGraphics", "Water", "tests", "data", "WaterRecordV1.bin"),
          record("Data/Engine/WavesBump.dds", "Data/Engine/WaterDraft.dds", 5, 1, 12.5, 64.0, (0.25, 8.0),
                 (10.0, 30.0, 90.0, 270.0), (0.5, -0.25, 0.125, -0.0625), (0.125, 0.25, 0.375, 0.75), (3.0, 7.0),
                 0.625, (50.0, 2.0)))
    write(os.path.join("Data", "Level", "Sample", "Water.map"),
          record("Data/Engine/WavesBump.dds", "", 15, 1, -4.0, 100.0, (0.2, 10.0), (20.0, 60.0, 180.0, 540.0),
                 (0.01, -0.02, 0.03, -0.04), (0.2, 0.4, 0.6, 0.5), (2.0, 10.0), 0.5, (100.0, 1.0)))


if __name__ == "__main__":
    main()
