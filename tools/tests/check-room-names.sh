#!/bin/sh
# The test of tools/check_room_names.py (CTest: tools.room_names): in a small git tree of
# two rooms, a file named for the other room passes only when its first comment names that room
# and docs/layout.md lists it; a listed file that no longer carries another room's prefix, a room
# without a row and a file with no comment before its code fail. Then the check runs on the
# repository itself.
set -e
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check_room_names.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/docs" "$tree/Lib/Low" "$tree/Lib/High/tests"
layout() {
	{
		printf '# Layout\n\n## File names\n\n| Folder | Prefixes |\n| --- | --- |\n'
		printf '| `Lib/Low` | `lo` |\n| `Lib/High` | `hi` |\n\n'
		for item in "$@"; do printf -- '- `%s`: a reason.\n' "$item"; done
		printf '\n## Next\n\n- `Lib/High/loStray`: not read, another section.\n'
	} >"$tree/docs/layout.md"
}
printf '#pragma once\n// A low thing.\nstruct loThing {};\n' >"$tree/Lib/Low/loThing.h"
printf '#pragma once\n// A high thing.\nstruct hiThing {};\n' >"$tree/Lib/High/hiThing.h"
printf '// A test of the low thing named for its subject.\n' >"$tree/Lib/High/tests/loThingTests.cpp"
layout
git -C "$tree" init -q
git -C "$tree" add -A

fails=0
expect() { # expect pass|fail WHAT
	if python3 "$check" --root "$tree" >"$tree/out" 2>&1; then got=pass; else got=fail; fi
	if [ "$got" != "$1" ]; then
		echo "FAILED: $2: expected $1, got $got"
		cat "$tree/out"
		fails=1
	fi
}
expect pass "two rooms named for themselves, a test named for another room"

printf '#pragma once\n// A helper of the high room.\nstruct loHelper {};\n' >"$tree/Lib/High/loHelper.h"
git -C "$tree" add -A
expect fail "a file with the low prefix in the high room, neither named nor listed"

layout Lib/High/loHelper
expect fail "a listed file whose first comment does not name the room"
layout

printf '#pragma once\n// Named for Lib/Low, kept here because only the High room uses it.\nstruct loHelper {};\n' \
	>"$tree/Lib/High/loHelper.h"
expect fail "a first comment that names the room, but no item in docs/layout.md"

layout Lib/High/loHelper
expect pass "a first comment that names the room and an item in docs/layout.md"

printf '#include "loHelper.h"\n// Its source, whose comment comes after the code.\n' >"$tree/Lib/High/loHelper.cpp"
git -C "$tree" add -A
expect fail "a source of the listed stem with no first comment"

printf '// The helper'"'"'s source; named for Low, kept in High (see the header).\n#include "loHelper.h"\n' \
	>"$tree/Lib/High/loHelper.cpp"
expect pass "the source of the listed stem with its own first comment"

layout Lib/High/loHelper Lib/Low/loThing
expect fail "an item for a file that carries its own room's prefix"
layout Lib/High/loHelper

mkdir -p "$tree/Lib/Other"
printf '// Another room.\n' >"$tree/Lib/Other/otX.h"
git -C "$tree" add -A
expect fail "a room with no row of prefixes"
git -C "$tree" rm -q --cached "$tree/Lib/Other/otX.h"
expect pass "the rowless room taken out again"

if ! python3 "$check"; then
	echo "FAILED: the repository's own files and docs/layout.md disagree"
	fails=1
fi
[ "$fails" = 0 ] && echo "tools/check_room_names.py: every case as expected"
exit "$fails"
