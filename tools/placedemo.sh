#!/bin/sh
# Places a house with the mouse in the sample city: the game's own executable with the
# demo's frame hook (built with the tests: townforge_placedemo) plays the sample city
# headless with the full command record on; after the first month it scrolls the camera
# onto a block, opens the house's placement, moves the mouse to the window's centre and
# clicks there. It prints the feedback status at the click, where the house stands, the
# homes and the cash before the click and once it is built, and its construction state.
# Two runs print the same lines. The record is the per-user Commands.xml.
#   sh tools/placedemo.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TF_BUILD_DIR:-$root/build}
demo="$build/bin/townforge_placedemo"
if [ ! -x "$demo" ]; then
  echo "placedemo: $demo is missing; build it first (cmake --build build --target townforge_placedemo)" >&2
  exit 2
fi
log=$(mktemp "${TMPDIR:-/tmp}/placedemo.XXXXXX")
trap 'rm -f "$log"' EXIT
cd "$root"
if ! "$demo" Game/RandomSeed=88 Command/FullRecord=1 Platform/QuitAfterTurns=12 \
  Application/ScreenWidth=320 Application/ScreenHeight=240 2>"$log"; then
  grep 'placedemo' "$log" >&2 || tail -n 20 "$log" >&2
  echo "placedemo: the placement did not complete" >&2
  exit 1
fi
