#!/usr/bin/env python3
"""Writes the game's localisation tables, Data/Localization/<Name>.<language>, from their
sources tools/localization/<Name>.<language>.txt.

A source is a text table in the table form the game reads ("#FILE_VERSION 3", then a
"#FIELD_ID <key>" line before each text, "#=" lines as comments), written in UTF-8 with
any line ends; the table the game reads is the same text in UTF-16 (little-endian, with
its byte-order mark) with CR LF line ends. The language is the table's extension, so the
game loads every table of the language it is set to (Localization/Language).

Run from the repository root:
    python3 tools/make_localization.py
"""
import pathlib
import sys

SOURCES = pathlib.Path("tools/localization")
TABLES = pathlib.Path("Data/Localization")


def main():
    sources = sorted(SOURCES.glob("*.*.txt"))
    if not sources:
        print("no table source under %s" % SOURCES, file=sys.stderr)
        return 1
    TABLES.mkdir(parents=True, exist_ok=True)
    for source in sources:
        text = source.read_text(encoding="utf-8")
        if not text.startswith("#FILE_VERSION 3"):
            print("%s: the first line is not #FILE_VERSION 3" % source, file=sys.stderr)
            return 1
        lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
        table = TABLES / source.name[: -len(".txt")]
        table.write_bytes(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
        print(table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
