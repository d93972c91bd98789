#!/bin/sh
# Runs the README's run command (sh tools/run.sh) as a new user would, on the
# build/ the test command configured, and checks what it printed: exit code 0,
# the twelve month lines of the sample city's year and the "picture: <path>"
# line of its level shot, naming a PNG file that exists. Exits 1 naming what is
# missing, with the run's last lines. .ci/run calls it after the tests.
set -e
cd "$(dirname "$0")/.."
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
sh tools/run.sh >"$out" 2>&1 || status=$?
fail() {
	echo "check-run: $*" >&2
	tail -n 40 "$out" >&2
	exit 1
}
[ "$status" -eq 0 ] || fail "sh tools/run.sh exited with code $status"
months=$(grep -c '^Year [0-9]* month [0-9][0-9]: citizens ' "$out" || true)
[ "$months" -eq 12 ] || fail "sh tools/run.sh printed $months month lines, not 12"
picture=$(sed -n 's/^picture: //p' "$out" | tail -n 1)
[ -n "$picture" ] || fail "sh tools/run.sh printed no 'picture:' line"
case "$picture" in
*.png) ;;
*) fail "the picture '$picture' is no PNG file" ;;
esac
[ -s "$picture" ] || fail "the picture '$picture' does not exist"
grep '^Year [0-9]* month 12: ' "$out"
echo "check-run: sh tools/run.sh exited 0 with 12 month lines and the picture $picture"
