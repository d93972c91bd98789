#!/bin/sh
# The test of the room order that tools/check_includes.py reads from docs/layout.md (CTest:
# tools.room_order): in a small git tree of one library with three rooms, an include of a room below
# or of its own passes; an include that climbs fails, as do a room the order leaves out, a named room
# without sources and a header name given to two rooms; a test may include any room. Then the check
# runs on the repository itself.
set -e
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../check_includes.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/docs" "$tree/Lib/Low" "$tree/Lib/Mid" "$tree/Lib/High/tests"
order() {
	{
		printf '# Layout\n\n## Room order\n\n- `Lib`: %s\n\n## Next\n\n' "$1"
		printf -- '- `Other`: `Is`, `Not`, `Read`\n'
	} >"$tree/docs/layout.md"
}
order '`Low`, `Mid`, `High`'
printf '#pragma once\nstruct loThing {};\n' >"$tree/Lib/Low/loThing.h"
printf '#pragma once\n#include "loThing.h"\nstruct miThing {};\n' >"$tree/Lib/Mid/miThing.h"
printf '#include "miThing.h"\n#include "hiThing.h"\n' >"$tree/Lib/High/hiThing.cpp"
printf '#pragma once\n#include <vector>\n#include "Low/loThing.h"\nstruct hiThing {};\n' >"$tree/Lib/High/hiThing.h"
printf '#include "hiThing.h"\n#include "miThing.h"\n' >"$tree/Lib/High/tests/hiThingTests.cpp"
git -C "$tree" init -q
git -C "$tree" add -A

fails=0
expect() { # expect pass|fail WHAT [TEXT the check must print]
	if python3 "$check" --rooms --root "$tree" >"$tree/out" 2>&1; then got=pass; else got=fail; fi
	if [ "$got" != "$1" ] || { [ -n "$3" ] && ! grep -qF "$3" "$tree/out"; }; then
		echo "FAILED: $2: expected $1${3:+ saying \"$3\"}, got $got"
		cat "$tree/out"
		fails=1
	fi
}
expect pass "each room includes its own and lower rooms, a test includes two rooms"

printf '#include "miThing.h"\n#include "hiThing.h"\n' >"$tree/Lib/Low/loThing.cpp"
git -C "$tree" add -A
expect fail "a source of the lowest room that includes the top room" \
	"climbs a room: Lib/Low/loThing.cpp:2 includes hiThing.h of High, above Low"
git -C "$tree" rm -q -f "$tree/Lib/Low/loThing.cpp"

order '`Low`, `High`, `Mid`'
expect fail "the same tree with Mid put above High" "Lib/High/hiThing.cpp:1 includes miThing.h of Mid, above High"

order '`Low`, `Mid`'
expect fail "a room with sources that the order leaves out" "the room High has sources but no place"

order '`Low`, `Mid`, `High`, `Roof`'
expect fail "a named room with no sources" "the order names Roof, which has no sources"

order '`Low`, `Mid`, `High`'
printf '#pragma once\nstruct other {};\n' >"$tree/Lib/High/loThing.h"
git -C "$tree" add -A
expect fail "one header name in two rooms" "the header name loThing.h stands in High, Low"
git -C "$tree" rm -q -f "$tree/Lib/High/loThing.h"
expect pass "the second header taken out again"

if ! python3 "$check" --rooms >"$tree/out" 2>&1; then
	echo "FAILED: an include of the repository climbs the order of docs/layout.md"
	cat "$tree/out"
	fails=1
fi
[ "$fails" = 0 ] && echo "room order of tools/check_includes.py: every case as expected"
exit "$fails"
