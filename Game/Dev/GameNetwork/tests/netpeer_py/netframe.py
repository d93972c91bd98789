"""The 31-byte packet header, written from its byte offsets alone.

Offsets (multi-byte values big-endian):
  0 service index (1)      1 connection id a (4)   5 connection id b (2)
  7 connection id c (4)   11 packet type (1)      12 payload length (4)
 16 packet-info flag (1)  17 client info a (4)    21 client info b (2)
 23 request id (4)        27 part count (1)       28 part number (1)
 29 service load (1)      30 service-load flag (1)
"""

import struct

HEADER_SIZE = 31

# (name, offset, size) in wire order.
FIELDS = (
    ("service", 0, 1),
    ("conn_a", 1, 4),
    ("conn_b", 5, 2),
    ("conn_c", 7, 4),
    ("type", 11, 1),
    ("length", 12, 4),
    ("info_flag", 16, 1),
    ("client_a", 17, 4),
    ("client_b", 21, 2),
    ("request_id", 23, 4),
    ("part_count", 27, 1),
    ("part_number", 28, 1),
    ("load", 29, 1),
    ("load_flag", 30, 1),
)

_FORMATS = {1: ">B", 2: ">H", 4: ">I"}


def default_header():
    h = {name: 0 for name, _, _ in FIELDS}
    h["part_count"] = 1
    h["part_number"] = 1
    return h


def encode_header(h):
    out = bytearray(HEADER_SIZE)
    for name, offset, size in FIELDS:
        struct.pack_into(_FORMATS[size], out, offset, h.get(name, 0))
    return bytes(out)


def decode_header(data):
    if len(data) < HEADER_SIZE:
        raise ValueError("short header: %d bytes" % len(data))
    return {name: struct.unpack_from(_FORMATS[size], data, offset)[0] for name, offset, size in FIELDS}


def frame(service, request_id, payload, template=None):
    """One ordinary packet (type 0) carrying the payload."""
    h = default_header()
    if template:
        h.update(template)
    h["service"] = service
    h["request_id"] = request_id
    h["type"] = 0
    h["length"] = len(payload)
    return encode_header(h) + payload
