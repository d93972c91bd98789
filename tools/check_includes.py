#!/usr/bin/env python3
"""Proves that C++ sources and headers compile on their own.

Unity batches and precompiled headers let a source use a class whose header
another source of its batch included; a build without them then fails. This
check compiles each chosen source alone with -fsyntax-only, with the flags its
target has in build/compile_commands.json but without the precompiled header,
and each chosen header through a one-line translation unit that includes it,
with the flags of the source nearest to it that includes it (or, when none
does, of a source of its own folder or the nearest folder above that has one).

    check_includes.py [--build DIR] [--jobs N] --all
    check_includes.py [--build DIR] [--jobs N] --changed [HOURS]
    check_includes.py [--build DIR] [--jobs N] FILE...

--changed takes the files that the commits made within HOURS (4 by default)
before HEAD's own commit date changed, and the files changed in the work tree:
a submission's commits, on CI's fresh clone as on a developer's tree, without
a list kept by hand. Files the build does not compile (fuzz harnesses of a
build without TF_FUZZ, generated code) are left out and counted. Exits 1
naming each file that does not compile alone, with the compiler's first lines.

Before compiling, and alone with --rooms (no build needed), it checks the order
of rooms over the whole tree. docs/layout.md, section "Room order", gives for
some libraries the order of their rooms (the library's sub-folders), bottom to
top, one item each:

    - `Game/Dev/GameClient/View`: `ViewBase`, `ViewCommand`, ...

A file of a room may include headers of its own room and of the rooms before
it, never one of a room after it: such an include climbs, and fails. Headers
are included by file name, so a header name given to two rooms of one library
fails too, as does a room with sources that the order leaves out or a named
room with none. Test programs are left out (the folders tests/, bench/,
tools/, TestSupport/ and fuzz/ anywhere): they may reach any room they
exercise.

    check_includes.py --rooms [--root DIR]
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
SOURCE_EXTS = (".cpp", ".cc", ".cxx")
HEADER_EXTS = (".h", ".hpp")


def load_commands(build):
    """Maps each source of the tree to the argument list that compiles it."""
    path = os.path.join(build, "compile_commands.json")
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    commands = {}
    include_line = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    for entry in entries:
        args = entry.get("arguments") or shlex.split(entry["command"])
        directory = entry["directory"]
        unit = os.path.realpath(os.path.join(directory, entry["file"]))
        sources = [unit]
        if os.path.basename(unit).startswith("unity_") and os.path.exists(unit):
            # A unity batch names its sources with #include lines.
            sources = []
            with open(unit, encoding="utf-8") as f:
                for line in f:
                    m = include_line.match(line)
                    if m:
                        sources.append(os.path.realpath(os.path.join(os.path.dirname(unit), m.group(1))))
        for source in sources:
            commands.setdefault(source, (directory, args))
    return commands


def alone_args(args):
    """The compile arguments without output, input and precompiled header."""
    out = []
    skip = 0
    for i, arg in enumerate(args):
        if skip:
            skip -= 1
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = 1
            continue
        if arg == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = 1
            continue
        if arg in ("-c", "-MD", "-MMD", "-Winvalid-pch") or arg.startswith("-include") and "cmake_pch" in arg:
            continue
        if os.path.splitext(arg)[1] in SOURCE_EXTS + (".cxx",) and not arg.startswith("-"):
            continue
        out.append(arg)
    return out


def folder_commands(commands):
    """Maps each folder that holds a compiled source to that source's command."""
    folders = {}
    for source, command in sorted(commands.items()):
        folders.setdefault(os.path.dirname(source), command)
    return folders


def includers(commands):
    """Maps each header file name to the compiled sources that include it by that name."""
    index = {}
    include_line = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    for source in commands:
        try:
            with open(source, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = include_line.match(line)
                    if m:
                        index.setdefault(os.path.basename(m.group(1)), []).append(source)
        except OSError:
            continue
    return index


def header_command(header, folders, index, commands):
    # A source that includes the header gives the flags it is really compiled
    # with (a test helper header needs a test's include folders and defines);
    # the one nearest the header's folder is taken.
    users = index.get(os.path.basename(header), [])
    if users:
        folder = os.path.dirname(header)
        best = max(sorted(users), key=lambda u: len(os.path.commonpath([folder, os.path.dirname(u)])))
        return commands[best]
    folder = os.path.dirname(header)
    while folder.startswith(ROOT) and folder != ROOT:
        if folder in folders:
            return folders[folder]
        # A header of a library folder is compiled as its sources are; tests
        # beside it are a last resort.
        tests = os.path.join(folder, "tests")
        if tests in folders:
            return folders[tests]
        folder = os.path.dirname(folder)
    return None


def check(item):
    path, directory, args = item
    base = alone_args(args)
    if path.endswith(HEADER_EXTS):
        cmd = base + ["-fsyntax-only", "-x", "c++", "-"]
        text = '#include "%s"\n' % path
    else:
        cmd = base + ["-fsyntax-only", path]
        text = None
    result = subprocess.run(cmd, cwd=directory, input=text, capture_output=True, text=True)
    return path, result.returncode, result.stderr


def changed_files(hours):
    def git(*words):
        return subprocess.run(["git", *words], cwd=ROOT, capture_output=True, text=True, check=False).stdout

    head_time = git("log", "-1", "--format=%ct").strip()
    files = set()
    if head_time:
        since = int(head_time) - int(hours * 3600)
        for line in git("log", "--since=@%d" % since, "--name-only", "--diff-filter=d", "--format=").splitlines():
            if line:
                files.add(line)
    for line in git("diff", "--name-only", "--diff-filter=d", "HEAD").splitlines():
        if line:
            files.add(line)
    return sorted(files)


ROOM_SECTION = "## Room order"
ROOM_ITEM = re.compile(r"^-\s+`([^`]+)`\s*:(.*)$")
ROOM_LEFT_OUT = {"tests", "bench", "tools", "TestSupport", "fuzz"}


def read_room_orders(layout):
    """{library folder: [room, ...] bottom to top} from docs/layout.md."""
    orders = {}
    inside = False
    with open(layout, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                inside = line.strip() == ROOM_SECTION
                continue
            m = ROOM_ITEM.match(line) if inside else None
            if m:
                orders[m.group(1).rstrip("/")] = re.findall(r"`([^`]+)`", m.group(2))
    return orders


def room_failures(root):
    """Each include that climbs a room, and each fault of the order itself."""
    layout = os.path.join(root, "docs", "layout.md")
    if not os.path.isfile(layout):
        return []
    orders = read_room_orders(layout)
    listed = subprocess.run(["git", "ls-files", "-z"], cwd=root, capture_output=True, text=True,
                            check=False).stdout.split("\0")
    include_line = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    failures = []
    for library, rooms in sorted(orders.items()):
        rank = {room: i for i, room in enumerate(rooms)}
        if len(rank) != len(rooms):
            failures.append("%s: a room is named twice in the order" % library)
        files = []  # (room, path)
        for name in listed:
            if not name.startswith(library + "/") or not name.endswith(SOURCE_EXTS + HEADER_EXTS + (".inl",)):
                continue
            parts = name[len(library) + 1:].split("/")
            if len(parts) < 2 or ROOM_LEFT_OUT.intersection(parts[:-1]):
                continue
            files.append((parts[0], name))
        present = {room for room, _ in files}
        for room in sorted(present - set(rank)):
            failures.append("%s: the room %s has sources but no place in the order" % (library, room))
        for room in rooms:
            if room not in present:
                failures.append("%s: the order names %s, which has no sources" % (library, room))
        homes = {}
        for room, name in files:
            if name.endswith(HEADER_EXTS + (".inl",)):
                homes.setdefault(os.path.basename(name), set()).add(room)
        for header, where in sorted(homes.items()):
            if len(where) > 1:
                failures.append("%s: the header name %s stands in %s" % (library, header, ", ".join(sorted(where))))
        for room, name in files:
            if room not in rank:
                continue
            try:
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
            except OSError:
                continue
            for number, line in enumerate(lines, 1):
                m = include_line.match(line)
                if not m:
                    continue
                for target in sorted(homes.get(os.path.basename(m.group(1)), ())):
                    if target in rank and rank[target] > rank[room]:
                        failures.append("climbs a room: %s:%d includes %s of %s, above %s" %
                                        (name, number, m.group(1), target, room))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--all", action="store_true")
    group.add_argument("--changed", nargs="?", const=4.0, type=float, metavar="HOURS")
    group.add_argument("--rooms", action="store_true", help="check only the order of rooms")
    parser.add_argument("--root", default=ROOT, help="the tree whose rooms --rooms checks")
    parser.add_argument("files", nargs="*")
    options = parser.parse_args()

    rooms = room_failures(os.path.realpath(options.root))
    for line in rooms:
        print(line)
    print("room order: %d fault(s)" % len(rooms))
    if options.rooms:
        return 1 if rooms else 0

    commands = load_commands(options.build)
    folders = folder_commands(commands)
    index = includers(commands)
    if options.all:
        names = subprocess.run(["git", "ls-files", "*.cpp", "*.h", "*.hpp", "*.cc"], cwd=ROOT,
                               capture_output=True, text=True, check=True).stdout.split()
    elif options.changed is not None:
        names = changed_files(options.changed)
    else:
        names = options.files
    items = []
    left_out = 0
    for name in names:
        path = os.path.realpath(os.path.join(ROOT, name))
        if not os.path.isfile(path):
            continue
        if path.endswith(SOURCE_EXTS):
            command = commands.get(path)
        elif path.endswith(HEADER_EXTS):
            command = header_command(path, folders, index, commands)
        else:
            continue
        if command is None:
            left_out += 1
            continue
        items.append((path, command[0], command[1]))

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for path, code, errors in pool.map(check, items):
            if code != 0:
                failures.append((path, errors))
    for path, errors in sorted(failures):
        print("does not compile alone: %s" % os.path.relpath(path, ROOT))
        for line in errors.splitlines()[:6]:
            print("    " + line)
    print("include check: %d file(s) compiled alone, %d failed, %d not in the build" %
          (len(items), len(failures), left_out))
    return 1 if failures or rooms else 0


if __name__ == "__main__":
    sys.exit(main())
