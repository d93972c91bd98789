#!/usr/bin/env python3
"""Checks that each source file is named for the room it stands in.

A room is a folder of sources. Test programs are left out, being named for
what they exercise: the folders tests/, bench/, tools/ and TestSupport/
anywhere, and fuzz/. The file-name prefix of each room is
stated in docs/layout.md, section "File names", in the table of rows

    | `Folder` | `prefix` `prefix` ... |

and a row's prefixes hold in its folder and every folder below it. A file's
prefix is the run of lower-case letters and digits its name starts with
("vplzZone.h": vplz). A file whose prefix is another room's and not its own
must, to pass:
  - open with a first comment that names a room whose prefix it carries (the
    last folder name of that room's row), saying why it stands here, and
  - be listed in the same section, one item "- `path/stem.h`: reason" (or the
    path without its extension) for its header and source together.
A listed stem with no such file left fails as well, as does a room with no row.

    check_room_names.py [--root DIR]

Exits 1 naming each file or row at fault; outside a git checkout it checks
nothing.
"""

import argparse
import os
import re
import subprocess
import sys

SOURCE_EXTS = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
LEFT_OUT = {"tests", "bench", "tools", "TestSupport"}
SECTION = "## File names"
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|\s*((?:`[a-z][a-z0-9]*`\s*)+)\|\s*$")
ITEM = re.compile(r"^-\s+`([^`]+)`\s*:")
LEAD = re.compile(r"^([a-z][a-z0-9]*)(?=[A-Z_])")


def read_layout(path):
    """The section's prefix rows {folder: [prefix]} and listed stems."""
    rows, listed = {}, set()
    inside = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                inside = line.strip() == SECTION
                continue
            if not inside:
                continue
            m = ROW.match(line)
            if m:
                rows[m.group(1).rstrip("/")] = re.findall(r"`([^`]+)`", m.group(2))
                continue
            m = ITEM.match(line)
            if m:
                # The item may name the header ("path/stem.h"): it stands for the stem.
                listed.add(re.sub(r"\.(h|hpp|cpp)$", "", m.group(1)))
    return rows, listed


def room_of(path):
    """The room folder of a file, or None for a test, benchmark or test-support file."""
    parts = path.split("/")[:-1]
    if not parts or parts[0] == "fuzz" or any(p in LEFT_OUT for p in parts):
        return None
    return "/".join(parts)


def own_prefixes(room, rows):
    """The prefixes of the rows at the room and above it, and whether any row covers it."""
    prefixes, covered = set(), False
    folder = room
    while True:
        if folder in rows:
            prefixes.update(rows[folder])
            covered = True
        if not folder:
            break
        folder = folder.rpartition("/")[0]
    return prefixes, covered


def first_comment(path):
    """The text of the file's first comment, when nothing but #pragma once comes before it."""
    lines = []
    with open(path, encoding="utf-8", errors="replace") as f:
        block = False
        for raw in f:
            line = raw.strip()
            if block:
                lines.append(line)
                if "*/" in line:
                    break
                continue
            if line.startswith("//"):
                lines.append(line[2:])
                continue
            if lines:
                break
            if line.startswith("/*"):
                lines.append(line[2:])
                if "*/" in line:
                    break
                block = True
                continue
            if line in ("", "#pragma once"):
                continue
            break
    return " ".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.realpath(os.path.join(os.path.dirname(__file__), "..")))
    options = parser.parse_args()
    root = options.root

    rows, listed = read_layout(os.path.join(root, "docs", "layout.md"))
    owners = {}
    for folder, prefixes in rows.items():
        for prefix in prefixes:
            owners.setdefault(prefix, []).append(folder)
    listing = subprocess.run(["git", "ls-files"], cwd=root, capture_output=True, text=True, check=False)
    if listing.returncode != 0:
        print("room names: %s is not a git checkout, nothing checked" % root)
        return 0
    names = listing.stdout.split()
    faults = []
    seen_stems = set()
    unrowed = set()
    count = 0
    for name in sorted(names):
        if not name.endswith(SOURCE_EXTS) or not os.path.isfile(os.path.join(root, name)):
            continue
        room = room_of(name)
        if room is None:
            continue
        own, covered = own_prefixes(room, rows)
        if not covered:
            unrowed.add(room)
            continue
        m = LEAD.match(os.path.basename(name))
        if not m or m.group(1) in own or m.group(1) not in owners:
            continue
        prefix = m.group(1)
        count += 1
        stem = os.path.splitext(name)[0]
        seen_stems.add(stem)
        rooms = sorted(owners[prefix])
        comment = first_comment(os.path.join(root, name))
        named = [r for r in rooms if r.rpartition("/")[2] and r.rpartition("/")[2] in comment]
        if not named:
            faults.append("%s: carries the prefix %s of %s; its first comment must name that room and say "
                          "why the file stands in %s" % (name, prefix, ", ".join(rooms), room))
        if stem not in listed:
            faults.append("%s: carries the prefix %s of %s and is not listed under \"File names\" in "
                          "docs/layout.md" % (name, prefix, ", ".join(rooms)))
    for room in sorted(unrowed):
        faults.append("%s: a room with no row of prefixes under \"File names\" in docs/layout.md" % room)
    for stem in sorted(listed - seen_stems):
        faults.append("%s: listed under \"File names\" in docs/layout.md, but no file of that name "
                      "carries another room's prefix" % stem)
    for fault in faults:
        print(fault)
    print("room names: %d file(s) carry another room's prefix, %d fault(s)" % (count, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
