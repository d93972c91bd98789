#!/bin/sh
# Cold build timing: fresh configure in a temporary folder, no compiler cache,
# build everything and run the tests on the cores this process may use. Then
# the compile seconds per 1,000 lines of C++ (the budget of the README's
# Build-time section), the slowest units (as the parallel build timed them, then
# each compiled again alone on one core) and the headers that cost most.
# Run it pinned, e.g.:  taskset -c 0,1 sh tools/buildtime.sh
# Extra arguments go to the configure (e.g. -DTF_UNITY_TESTS=OFF).
set -e
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tf-buildtime.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export CCACHE_DISABLE=1

now() { date +%s.%N; }
t0=$(now)
cmake -S "$src" -B "$tmp" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DTF_UNITY_TESTS=ON -DTF_UNITY_LIBS=ON "$@" >"$tmp/configure.log"
t1=$(now)
cmake --build "$tmp" -j "$jobs" >"$tmp/build.log" || { tail -40 "$tmp/build.log"; exit 1; }
t2=$(now)
status=0
ctest --test-dir "$tmp" -j "$jobs" >"$tmp/test.log" 2>&1 || status=$?
t3=$(now)

echo "cores: $jobs   load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" 'BEGIN {
  printf "configure %8.1f s\nbuild     %8.1f s\ntest      %8.1f s\nwall      %8.1f s (%d:%02d)\n",
    b-a, c-b, d-c, d-a, int((d-a)/60), int(d-a)%60 }'
grep -E 'tests passed|tests failed' "$tmp/test.log" || true
# .ninja_log v5: start_ms end_ms mtime output hash; keep the last entry per output.
awk -F'\t' '!/^#/ { t[$4] = $2 - $1 } END { for (o in t) print t[o], o }' "$tmp/.ninja_log" |
  sort -rn >"$tmp/times.txt"
awk '/\.(o|gch)$/ { s += $1; n++ } END { printf "compile   %8.1f s over %d units\n", s/1000, n }' "$tmp/times.txt"
python3 "$src/tools/buildstats.py" rate "$tmp" "$src"
echo "slowest units:"
grep -E '\.(o|gch)$' "$tmp/times.txt" | head -10 | awk '{ printf "  %6.1f s  %s\n", $1/1000, $2 }'
python3 "$src/tools/buildstats.py" alone "$tmp" 10
python3 "$src/tools/buildstats.py" headers "$tmp" 10 || echo "costliest headers: not measured"
[ "$status" -eq 0 ] || { grep -A30 'tests failed' "$tmp/test.log"; exit "$status"; }
