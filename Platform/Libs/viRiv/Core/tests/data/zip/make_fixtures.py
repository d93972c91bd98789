#!/usr/bin/env python3
"""Builds the zip fixtures of oxZipTests.cpp with Python's own zip writer, then makes
the QL copies by patching the signatures found through the end record and the
central directory (independent of the engine's code)."""
import io
import struct
import zipfile

ENTRIES = [
    # name, content, date, method
    ("Textures/A.DDS", b"DDS fixture texture bytes\n" * 20, (2015, 2, 1, 21, 30, 4), zipfile.ZIP_DEFLATED),
    ("readme.txt", b"line one\r\nline two\r\n", (2020, 12, 31, 23, 59, 58), zipfile.ZIP_STORED),
    ("dir/", b"", (2016, 1, 1, 0, 0, 0), zipfile.ZIP_STORED),
    ("old.txt", b"from before 2000", (1995, 6, 15, 12, 0, 0), zipfile.ZIP_DEFLATED),
]


def build():
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data, date, method in ENTRIES:
            info = zipfile.ZipInfo(name, date_time=date)
            info.compress_type = method
            z.writestr(info, data)
        z.comment = b"fixture comment"
    return bytearray(out.getvalue())


def to_ql(data, before=0):
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    data[end:end + 2] = b"QL"
    pos = end - size
    for _ in range(count):
        assert data[pos:pos + 4] == b"PK\x01\x02"
        n, m, k = struct.unpack_from("<HHH", data, pos + 28)
        local = struct.unpack_from("<I", data, pos + 42)[0] + before
        assert data[local:local + 4] == b"PK\x03\x04"
        data[pos:pos + 2] = b"QL"
        data[local:local + 2] = b"QL"
        pos += 46 + n + m + k
    return data


def with_zip64_end(data):
    """Moves the counts, size and offset of the end record into zip64 records (kept as PK)."""
    end = max(data.rfind(b"PK\x05\x06"), data.rfind(b"QL\x05\x06"))
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    record = struct.pack("<4sQHHIIQQQQ", b"PK\x06\x06", 44, 45, 45, 0, 0, count, count, size, offset)
    locator = struct.pack("<4sIQI", b"PK\x06\x07", 0, end, 1)
    tail = bytearray(data[end:])
    struct.pack_into("<HHII", tail, 8, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
    return data[:end] + record + locator + tail


standard = build()
open("standard.zip", "wb").write(standard)
open("alternative.zip", "wb").write(to_ql(bytearray(standard)))
stub = b"STUB" * 25
open("alternative_zip64.zip", "wb").write(with_zip64_end(to_ql(bytearray(standard))))
open("alternative_stub.zip", "wb").write(to_ql(bytearray(stub + standard), len(stub)))
