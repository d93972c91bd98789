#!/usr/bin/env python3
"""Writes the advertisement pictures Data/Commercials/Default/Default.jpg (the picture of a
material without a choice) and Data/Commercials/pub_default.jpg (the one entry of pdm.xml):
16x16 baseline grey-scale JPEGs of one flat shade each, coded by hand (every 8x8 block holds only its
DC value, so the standard luminance Huffman tables and a quantisation table of ones do)."""
import os
import struct

# Standard luminance DC and AC tables (code lengths 1..16, then symbols).
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALS = list(range(12))
AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_VALS = bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa")


def huffman_codes(bits, vals):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[vals[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def segment(marker, payload):
    return struct.pack(">HH", marker, len(payload) + 2) + payload


def encode(shade, size=16):
    dc_codes = huffman_codes(DC_BITS, DC_VALS)
    ac_codes = huffman_codes(AC_BITS, list(AC_VALS))
    # Level-shifted flat block: DC = 8 * (shade - 128) with a quantiser of 1.
    dc = 8 * (shade - 128)
    bits = []

    def put(value, length):
        bits.extend((value >> (length - 1 - i)) & 1 for i in range(length))

    previous = 0
    for _ in range((size // 8) ** 2):
        diff = dc - previous
        previous = dc
        category = abs(diff).bit_length()
        put(*dc_codes[category])
        if category:
            put(diff if diff > 0 else diff + (1 << category) - 1, category)
        put(*ac_codes[0x00])  # end of block
    bits.extend([1] * (-len(bits) % 8))
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    out = b"\xFF\xD8"
    out += segment(0xFFE0, b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0")
    out += segment(0xFFDB, b"\x00" + bytes([1] * 64))
    out += segment(0xFFC0, struct.pack(">BHHB", 8, size, size, 1) + b"\x01\x11\x00")
    out += segment(0xFFC4, b"\x00" + bytes(DC_BITS) + bytes(DC_VALS))
    out += segment(0xFFC4, b"\x10" + bytes(AC_BITS) + AC_VALS)
    out += segment(0xFFDA, b"\x01\x01\x00\x00\x3F\x00")
    return out + bytes(data) + b"\xFF\xD9"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    for parts, shade in ((("Default", "Default.jpg"), 160), (("pub_default.jpg",), 96)):
        target = os.path.join(root, "Data", "Commercials", *parts)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(encode(shade))


if __name__ == "__main__":
    main()
