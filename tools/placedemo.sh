#!/bin/sh
# Places a house with the mouse in the placement test city (the Appli tests' mouse
# placement scenario, with the full command record on) and prints the commit's
# feedback status, where the house stands, the homes counted, the cash and its
# construction state. Needs a build with the tests (build/, or TF_BUILD_DIR).
#   sh tools/placedemo.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TF_BUILD_DIR:-$root/build}
tests="$build/Game/Dev/GameClient/Appli/gc_appli_tests"
if [ ! -x "$tests" ]; then
  echo "placedemo: $tests is missing; build the tests first (cmake --build build --target gc_appli_tests)" >&2
  exit 2
fi
out=$(mktemp "${TMPDIR:-/tmp}/placedemo.XXXXXX")
trap 'rm -f "$out"' EXIT
cd "$root"
if ! TF_PLACEDEMO_OUT="$out" "$tests" --gtest_filter='PlacementByMouse.TheMouseOpensMovesAndClicksAHouseIntoTheCity' \
  >/dev/null 2>&1; then
  echo "placedemo: the placement scenario failed" >&2
  exit 1
fi
cat "$out"
