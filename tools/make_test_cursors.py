#!/usr/bin/env python3
"""Writes the small cursor files of the Display table's Lua tests (run from the repository root)."""
import struct

ROOT = "Game/Dev/GameClient/Appli/AppliScript/tests/data/cursors/"


def dib(w, h, bits, pixel):
    """A bitmap of an icon entry: header, palette (for 1 bit), rows bottom first, then the mask."""
    palette = b"" if bits > 8 else struct.pack("<II", 0x00000000, 0x00FFFFFF)
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bits, 0, 0, 0, 0, 0, 0)
    stride = ((w * bits + 31) // 32) * 4
    mstride = ((w + 31) // 32) * 4
    rows = b""
    mask = b""
    for y in reversed(range(h)):
        row = bytearray(stride)
        mrow = bytearray(mstride)
        for x in range(w):
            r, g, b, a = pixel(x, y)
            if bits == 32:
                row[4 * x:4 * x + 4] = bytes((b, g, r, a))
            elif bits == 24:
                row[3 * x:3 * x + 3] = bytes((b, g, r))
            else:
                if r:
                    row[x // 8] |= 0x80 >> (x % 8)
            if a == 0:
                mrow[x // 8] |= 0x80 >> (x % 8)
        rows += bytes(row)
        mask += bytes(mrow)
    return header + palette + rows + mask


def cur(w, h, hot, image):
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    return struct.pack("<HHH", 0, 2, 1) + entry + image


def ani(frame):
    anih = struct.pack("<IIIIIIIII", 36, 1, 1, 0, 0, 0, 0, 10, 1)
    icon = b"icon" + struct.pack("<I", len(frame)) + frame + (b"\0" if len(frame) % 2 else b"")
    fram = b"LIST" + struct.pack("<I", 4 + len(icon)) + b"fram" + icon
    body = b"ACON" + b"anih" + struct.pack("<I", len(anih)) + anih + fram
    return b"RIFF" + struct.pack("<I", len(body)) + body


hand = cur(8, 8, (2, 3), dib(8, 8, 32, lambda x, y: (255, 0, 0, 255) if x < 4 else (0, 0, 255, 128)))
other = cur(16, 16, (1, 1), dib(16, 16, 24, lambda x, y: (0, 255, 0, 0 if y < 2 else 255)))
arrow = cur(8, 8, (0, 0), dib(8, 8, 1, lambda x, y: (255, 255, 255, 255) if x == y else (0, 0, 0, 0)))
open(ROOT + "a/Hand.cur", "wb").write(hand)
open(ROOT + "b/hand.ani", "wb").write(ani(other))
open(ROOT + "b/Arrow.cur", "wb").write(arrow)
open(ROOT + "b/Pointer.ani", "wb").write(ani(arrow))
open(ROOT + "broken.cur", "wb").write(hand[:40])
