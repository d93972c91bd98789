#!/usr/bin/env python3
"""Writes resource_agent_v1.bin .. resource_agent_v3.bin: a resource agent's saved form laid
out field by field from the written layout of the agent, flow and deal chunks, not by the
game's writer, so that the writer and the reader are both checked against it.

The agent is the fixture of ResourceAgentTest.GoldenChunksOfEachVersion: a producer of
"food" (maximum 5) and "goods" (maximum 3) whose food flow has one deal of 2 with flow 0 of
a client that the save registered first (save id 1); no required flows.

Chunks are those of a version-37 save without a chunk-size table: an 8-bit version, then a
24-bit big-endian size that counts itself and the content. Run from this folder:
    python3 resource_agent_goldens.py
"""
import struct

AGENT_RESERVED = 0xFFFFFFFF
FLOW_CHUNK_VERSION = 4
DEAL_CHUNK_VERSION = 3
CLIENT_SAVE_ID = 1


def chunk(version, content):
    size = 3 + len(content)
    return bytes([version]) + size.to_bytes(3, "big") + content


def u8(value):
    return struct.pack("<B", value)


def u32(value):
    return struct.pack("<I", value)


def s32(value):
    return struct.pack("<i", value)


def f64(value):
    return struct.pack("<d", value)


def name(text):
    # A string: its length with the terminator, then the characters and the terminator.
    data = text.encode("ascii") + b"\0"
    return u32(len(data)) + data


def deal(contact_id, path_id, quantity, price, contact_flow):
    return chunk(DEAL_CHUNK_VERSION, u32(contact_id) + u32(path_id) + u32(quantity) + s32(price) + u32(contact_flow))


def flow(resource, has_problem, value, stock, wanted, maximum, deals):
    content = u8(has_problem) + f64(value) + u32(stock) + u32(wanted) + u32(maximum)
    content += name(resource) + u32(0) + u32(len(deals)) + b"".join(deals)
    return chunk(FLOW_CHUNK_VERSION, content)


PRODUCED = [
    ("food", flow("food", 0, 0.0, 3, 2, 5, [deal(CLIENT_SAVE_ID, 0, 2, 10, 0)])),
    ("goods", flow("goods", 0, 0.0, 3, 0, 3, [])),
]
REQUIRED = []


def agent(version):
    content = b""
    if version >= 3:
        content += u32(AGENT_RESERVED)
    for flows in (PRODUCED, REQUIRED):
        content += u32(len(flows))
        if version >= 2:
            content += b"".join(name(resource) for resource, _ in flows)
        content += b"".join(data for _, data in flows)
    return chunk(version, content)


if __name__ == "__main__":
    for version in (1, 2, 3):
        with open("resource_agent_v%d.bin" % version, "wb") as out:
            out.write(agent(version))
