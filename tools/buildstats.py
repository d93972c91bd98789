#!/usr/bin/env python3
"""Build-time figures of a finished Ninja build of the tree.

  buildstats.py rate <build> <source>        compile seconds per 1,000 lines of C++
  buildstats.py headers <build> [count]      the headers that cost most: the number
                                             of units that include each, times its
                                             parse time on its own
  buildstats.py pch <build> <target> [count] the headers the target's own units
                                             include most (precompiled header choice)
  buildstats.py alone <build> [count]        the slowest units of the build compiled
                                             again one at a time on one core

Unit times come from .ninja_log, include lists from `ninja -t deps`, compile
commands from compile_commands.json.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

CXX_SUFFIXES = (".cpp", ".h", ".hpp", ".c", ".cc", ".inl")
UNIT_RE = re.compile(r"\.(o|gch)$")
SOURCE_RE = re.compile(r"\.(cpp|cxx|cc|c)$")


def unit_times(build):
    """Seconds per output of the last build (last entry of each output wins)."""
    times = {}
    with open(os.path.join(build, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 4:
                times[fields[3]] = (int(fields[1]) - int(fields[0])) / 1000.0
    return {o: t for o, t in times.items() if UNIT_RE.search(o)}


def tree_lines(source):
    """Lines of C++ the repository holds (tracked files; every file without git)."""
    try:
        names = subprocess.run(["git", "-C", source, "ls-files"], check=True, capture_output=True,
                               text=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        names = []
        for folder, dirs, files in os.walk(source):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
            names += [os.path.relpath(os.path.join(folder, f), source) for f in files]
    total = 0
    for name in names:
        if name.endswith(CXX_SUFFIXES):
            with open(os.path.join(source, name), "rb") as f:
                total += f.read().count(b"\n")
    return total


def unit_deps(build):
    """Object file -> the files its compile read (from the compilers' records)."""
    text = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True,
                          text=True).stdout
    deps = {}
    current = None
    for line in text.split("\n"):
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            name = line.split(":", 1)[0]
            current = deps.setdefault(name, []) if name.endswith(".o") else None
        elif current is not None:
            current.append(os.path.normpath(os.path.join(build, line.strip())))
    return deps


def is_header(path):
    return not SOURCE_RE.search(path) and not path.endswith((".hxx", ".gch")) and "cmake_pch" not in path


def include_counts(deps):
    counts = {}
    for files in deps.values():
        for f in set(files):
            if is_header(f):
                counts[f] = counts.get(f, 0) + 1
    return counts


def source_of(build):
    """The source tree of the build (its cache), else the tree of this script."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            for line in cache:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    return os.path.realpath(line.split("=", 1)[1].strip())
    except OSError:
        pass
    return os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))


def cmd_rate(build, source):
    seconds = sum(unit_times(build).values())
    lines = tree_lines(source)
    print("compile seconds per 1,000 lines %6.2f  (%.1f s over %d lines of C++)" %
          (seconds * 1000.0 / max(lines, 1), seconds, lines))


def compile_commands(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    commands = {}
    for e in entries:
        args = shlex.split(e["command"]) if "command" in e else e["arguments"]
        output = e.get("output") or (args[args.index("-o") + 1] if "-o" in args[:-1] else None)
        if output:
            commands[os.path.normpath(os.path.join(e["directory"], output))] = (e["directory"], args)
    return commands


def drop_options(args, with_value, alone, dropped_with_value=lambda args, i: False):
    """The arguments without the options named (with_value: with the argument that
    follows them) and without the compiler cache."""
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a in with_value or dropped_with_value(args, i):
            skip = True
            continue
        if a in alone or a.endswith("ccache"):
            continue
        out.append(a)
    return out


def parse_args_for(args):
    """The compile command as a syntax-only parse of standard input, without the
    precompiled header, the compiler cache and the dependency and output options."""
    compilers = [i for i, a in enumerate(args) if re.search(r"(c\+\+|g\+\+|gcc|cc)(-[0-9.]+)?$", a)]
    args = args[compilers[0]:] if compilers else args

    def pch(args, i):
        return args[i] == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]

    out = drop_options(args, ("-o", "-MT", "-MF", "-c"), ("-MD", "-MMD", "-Winvalid-pch"), pch)
    return out + ["-fsyntax-only", "-x", "c++", "-"]


def parse_seconds(directory, args, header):
    text = '#include "%s"\n' % header
    best = None
    for _ in range(2):
        start = time.monotonic()
        done = subprocess.run(args, cwd=directory, input=text, capture_output=True, text=True)
        elapsed = time.monotonic() - start
        if done.returncode != 0:
            return None
        best = elapsed if best is None else min(best, elapsed)
    return best


def named_includes(source):
    """Every name the tree's files include, as written."""
    names = set()
    for folder, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
        for f in files:
            if f.endswith(CXX_SUFFIXES):
                with open(os.path.join(folder, f), errors="replace") as text:
                    names.update(re.findall(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', text.read(), re.M))
    return names


def cmd_headers(build, count):
    deps = unit_deps(build)
    counts = include_counts(deps)
    commands = compile_commands(build)
    units = len(deps)
    # The sample: headers of the tree, and headers the tree names directly (a
    # path under a system folder that a tree file includes by that relative name).
    source = source_of(build)
    direct = named_includes(source)
    candidates = []
    for header, n in counts.items():
        own = header.startswith(source + "/") or header.startswith(os.path.realpath(build) + "/")
        named = not own and any(header.endswith("/" + d) for d in direct)
        if own or named:
            candidates.append((n, header))
    candidates.sort(reverse=True)
    candidates = candidates[:max(count * 15, 150)]
    # One unit that includes each candidate gives the flags to parse it with.
    owner = {}
    for obj, files in deps.items():
        full = os.path.normpath(os.path.join(build, obj))
        if full not in commands:
            continue
        for f in files:
            owner.setdefault(f, full)

    def measure(item):
        n, header = item
        if header not in owner:
            return None
        directory, args = commands[owner[header]]
        seconds = parse_seconds(directory, parse_args_for(args), header)
        return None if seconds is None else (n * seconds, n, seconds, header)

    with ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
        rows = [r for r in pool.map(measure, candidates) if r]
    rows.sort(reverse=True)
    print("costliest headers (units including it x parse time alone; %d units, %d headers sampled):" %
          (units, len(candidates)))
    for cost, n, seconds, header in rows[:count]:
        shown = os.path.relpath(header, source) if header.startswith(source + "/") else header
        print("  %7.1f s  %4d x %5.2f s  %s" % (cost, n, seconds, shown))


def cmd_pch(build, target, count):
    deps = unit_deps(build)
    mine = {o: f for o, f in deps.items() if "/CMakeFiles/%s.dir/" % target in "/" + o}
    counts = include_counts(mine)
    source = source_of(build)
    rows = sorted(((n, h) for h, n in counts.items() if h.startswith(source + "/")), reverse=True)
    print("%s: %d units; tree headers by units including them:" % (target, len(mine)))
    for n, h in rows[:count]:
        print("  %4d  %s" % (n, os.path.relpath(h, source)))
    direct = [d for d in named_includes(source) if "/" in d or "." not in d]
    system = []
    for h, n in counts.items():
        if h.startswith(source + "/") or h.startswith(os.path.realpath(build) + "/"):
            continue
        names = [d for d in direct if h.endswith("/" + d)]
        if names:
            system.append((n, "<%s>" % max(names, key=len)))
    print("%s: system headers the tree names, by units including them:" % target)
    for n, h in sorted(system, reverse=True)[:count]:
        print("  %4d  %s" % (n, h))


def cmd_alone(build, count):
    """Each of the slowest units compiled again by itself, pinned to one core of
    this process's set, so a figure of a loaded parallel build can be told apart
    from the unit's own cost."""
    commands = compile_commands(build)
    slowest = sorted(unit_times(build).items(), key=lambda item: -item[1])
    core = min(os.sched_getaffinity(0))
    out = os.path.join(build, "buildstats-alone.o")
    print("slowest units compiled alone on core %d (build figure -> alone):" % core)
    shown = 0
    for output, seconds in slowest:
        full = os.path.normpath(os.path.join(build, output))
        if full not in commands:
            continue
        directory, args = commands[full]
        rewritten = drop_options(args, ("-o", "-MT", "-MF"), ("-MD", "-MMD")) + ["-o", out]
        start = time.monotonic()
        done = subprocess.run(rewritten, cwd=directory, capture_output=True,
                              preexec_fn=lambda: os.sched_setaffinity(0, {core}))
        alone = time.monotonic() - start
        note = "" if done.returncode == 0 else "  (failed)"
        print("  %6.1f s -> %6.1f s  %s%s" % (seconds, alone, output, note))
        shown += 1
        if shown == count:
            break
    if os.path.exists(out):
        os.remove(out)


def main(argv):
    if len(argv) >= 2:
        argv = [argv[0], os.path.abspath(argv[1])] + argv[2:]
    if len(argv) >= 3 and argv[0] == "rate":
        cmd_rate(argv[1], argv[2])
    elif len(argv) >= 2 and argv[0] == "headers":
        cmd_headers(argv[1], int(argv[2]) if len(argv) > 2 else 10)
    elif len(argv) >= 3 and argv[0] == "pch":
        cmd_pch(argv[1], argv[2], int(argv[3]) if len(argv) > 3 else 30)
    elif len(argv) >= 2 and argv[0] == "alone":
        cmd_alone(argv[1], int(argv[2]) if len(argv) > 2 else 10)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
