#!/usr/bin/env python3
# Writes the small image fixtures of the texture-file tests (DDS, TGA, PNG, BMP).
import struct, zlib

def dds(name, w, h, mips, pf, body, caps2=0, dx10=None, linear=False, row=0, first=0):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x20000 if mips > 1 else 0) | (0x80000 if linear else 0x8)
    caps = 0x1000 | (0x400008 if mips > 1 else 0) | (0x8 if caps2 else 0)
    head = struct.pack('<4s7I44x', b'DDS ', 124, flags, h, w, first if linear else row, 0, mips)
    head += struct.pack('<8I', 32, *pf)
    head += struct.pack('<4I4x', caps, caps2, 0, 0)
    if dx10:
        head += struct.pack('<5I', *dx10)
    open(name, 'wb').write(head + body)

def levels(w, h, n):
    out = []
    for _ in range(n):
        out.append((w, h)); w = max(w // 2, 1); h = max(h // 2, 1)
    return out

def texels(w, h, seed):
    return bytes((x * 37 + y * 11 + c * 53 + seed) & 255 for y in range(h) for x in range(w) for c in range(4))

def blocks(w, h, size, seed):
    n = ((w + 3) // 4) * ((h + 3) // 4) * size
    return bytes((i * 29 + seed) & 255 for i in range(n))

DXT = lambda cc: (0x4, struct.unpack('<I', cc)[0], 0, 0, 0, 0, 0)
# BC1 8x8 with its full chain (8, 4, 2, 1).
dds('bc1_chain.dds', 8, 8, 4, DXT(b'DXT1'), b''.join(blocks(w, h, 8, i) for i, (w, h) in enumerate(levels(8, 8, 4))), linear=True, first=32)
# BC3 8x8, one level.
dds('bc3_single.dds', 8, 8, 1, DXT(b'DXT5'), blocks(8, 8, 16, 3), linear=True, first=64)
# RGBA 4x4 with three levels.
RGBA = (0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)
dds('rgba_chain.dds', 4, 4, 3, RGBA, b''.join(texels(w, h, i) for i, (w, h) in enumerate(levels(4, 4, 3))), row=16)
# BGRA cube 4x4, each face with three levels.
BGRA = (0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
dds('cube_chain.dds', 4, 4, 3, BGRA, b''.join(texels(w, h, f * 7 + i) for f in range(6) for i, (w, h) in enumerate(levels(4, 4, 3))), caps2=0xFE00, row=16)
# DX10 array of three 4x2 R16G16B16A16_UNORM images with two levels.
DX10 = (0x4, struct.unpack('<I', b'DX10')[0], 0, 0, 0, 0, 0)
body = b''.join(bytes((k * 13 + a) & 255 for k in range(w * h * 8)) for a in range(3) for (w, h) in levels(4, 2, 2))
dds('array_dx10.dds', 4, 2, 2, DX10, body, dx10=(11, 3, 0, 3, 0), row=32)

# TGA: 3x2 texels, top row red green blue, bottom row white black grey (alpha 10, 20, ...).
TEX = [[(255, 0, 0, 10), (0, 255, 0, 20), (0, 0, 255, 30)], [(255, 255, 255, 40), (0, 0, 0, 50), (128, 128, 128, 60)]]
def tga(name, kind, bits, desc, data):
    open(name, 'wb').write(struct.pack('<BBBHHBHHHHBB', 0, 0, kind, 0, 0, 0, 0, 0, 3, 2, bits, desc) + data)
def bgr(t, bits):
    return bytes([t[2], t[1], t[0]] + ([t[3]] if bits == 32 else []))
# Plain 24 bits, bottom-up rows.
tga('plain24.tga', 2, 24, 0, b''.join(bgr(t, 24) for row in reversed(TEX) for t in row))
# RLE 32 bits, top-down: a raw packet of three, then a run packet of one and a raw packet of two.
rle = bytes([2]) + b''.join(bgr(t, 32) for t in TEX[0]) + bytes([0x80]) + bgr(TEX[1][0], 32) + bytes([1]) + b''.join(bgr(t, 32) for t in TEX[1][1:])
tga('rle32.tga', 10, 32, 0x28, rle)
# A run reaching past the image's six texels.
tga('rle_overrun.tga', 10, 32, 0x28, bytes([0x80 | 9]) + bgr(TEX[0][0], 32))
# Grey 8 bits, top-down.
tga('grey8.tga', 3, 8, 0x20, bytes([0, 50, 100, 150, 200, 250]))
# 16 bits A1R5G5B5, top-down.
tga('rgb16.tga', 2, 16, 0x21, struct.pack('<6H', 0xFC00, 0x83E0, 0x801F, 0x7FFF, 0x0000, 0x4210))

# PNG 3x2 RGBA of the same texels.
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
raw = b''.join(b'\0' + b''.join(bytes(t) for t in row) for row in TEX)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 3, 2, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
open('texels.png', 'wb').write(png)
open('truncated.png', 'wb').write(png[:40])

# BMP 3x2, 24 bits, bottom-up rows padded to four bytes.
rows = b''
for row in reversed(TEX):
    r = b''.join(bytes([t[2], t[1], t[0]]) for t in row)
    rows += r + b'\0' * ((4 - len(r) % 4) % 4)
open('texels.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', 54 + len(rows), 0, 0, 54) + struct.pack('<IiiHHIIiiII', 40, 3, 2, 1, 24, 0, len(rows), 0, 0, 0, 0) + rows)
