#!/bin/sh
# Shows the live layer of the sample city: the game's own executable with the demo's frame hook
# (built with the tests: townforge_livedemo) plays the sample city headless; after the first month
# it brings the STREET camera onto the shop's door, waits until the shop's people and props are
# there, takes a 512 x 512 picture below the per-user pictures folder and prints
#   live: decorations N scenes N actors N created N reused N planes N
#   picture: <path>
# then moves the camera 2 km away and prints the live line again (the shop's actors are back in
# the pool), comes back and prints it a third time (they are taken out of the pool again).
# Two runs print the same lines and write the same picture.
#   sh tools/livedemo.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TF_BUILD_DIR:-$root/build}
demo="$build/bin/townforge_livedemo"
if [ ! -x "$demo" ]; then
  echo "livedemo: $demo is missing; build it first (cmake --build build --target townforge_livedemo)" >&2
  exit 2
fi
log=$(mktemp "${TMPDIR:-/tmp}/livedemo.XXXXXX")
trap 'rm -f "$log"' EXIT
cd "$root"
status=0
LP_NUM_THREADS=1 "$demo" Game/RandomSeed=88 Platform/QuitAfterTurns=12 \
  Application/ScreenWidth=512 Application/ScreenHeight=512 2>"$log" || status=$?
if [ "$status" != 0 ]; then
  grep 'livedemo' "$log" >&2 || tail -n 20 "$log" >&2
  echo "livedemo: the demo did not complete (exit code $status)" >&2
  exit "$status"
fi
