#!/bin/sh
# The test of tools/bench.sh's processor plan and verdicts (CTest: tools.bench_plan).
# Dry runs on processors 0 and 1 must pin each program as the table says, and
# a stand-in program writing chosen figures must come out met, at floor or
# missed. Exits 77 (skipped) on a machine where processors 0 and 1 cannot both
# be used.
set -e
cd "$(dirname "$0")/../.."
if ! command -v taskset >/dev/null || ! taskset -c 0,1 true 2>/dev/null; then
	echo "skipped: processors 0 and 1 cannot both be used here (taskset)"
	exit 77
fi
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect "<description>" "<expected line>" <command...>: one output line must be the expected one.
expect() {
	description=$1
	wanted=$2
	shift 2
	output=$("$@" 2>&1) || true
	if ! printf '%s\n' "$output" | grep -qxF -- "$wanted"; then
		echo "FAILED: $description: no line \"$wanted\" in:"
		printf '%s\n' "$output" | cut -c1-160 | sed 's/^/  /'
		failed=1
	fi
}

# pinned "<description>" <program> <processors> [options]: the dry run's taskset line for the program.
pinned() {
	description=$1
	program=$2
	cpus=$3
	shift 3
	line=$(TF_BUILD_DIR="$work/none" taskset -c 0,1 sh tools/bench.sh --dry-run "$@" "^$program\$" | grep "^taskset" || true)
	case "$line" in
	"taskset -c $cpus $program "*) ;;
	*)
		echo "FAILED: $description: expected taskset -c $cpus $program, got: $(printf '%s' "$line" | cut -c1-120)"
		failed=1
		;;
	esac
}

pinned "a one-thread program takes the last processor" camera_update_bench 1
pinned "a two-thread split takes two processors" surface_bench 0,1
pinned "a four-thread program takes what there is" building_tolerance_bench 0,1
pinned "--cores 2 gives a one-thread program both" camera_update_bench 0,1 --cores 2
pinned "--cores 1 gives a split one processor" surface_bench 1 --cores 1
TF_BENCH_CPU=0 pinned "TF_BENCH_CPU chooses a one-thread program's processor" camera_update_bench 0
TF_BENCH_CPU=0 pinned "TF_BENCH_CPU is the first of a split's processors" surface_bench 0,1
TF_BENCH_CPU=1 pinned "a split starting at the last processor wraps around" surface_bench 1,0
expect "a program given fewer processors than threads is noted" \
	"note: building_tolerance_bench times 4 threads on 2 processors" \
	env TF_BUILD_DIR="$work/none" taskset -c 0,1 sh tools/bench.sh --dry-run '^building_tolerance_bench$'
expect "more cores than the shell may use is refused" "tools/bench.sh: --cores 3: this shell may use 2 processors" \
	taskset -c 0,1 sh tools/bench.sh --dry-run --cores 3 surface_bench
expect "a processor outside the shell's is refused" \
	"tools/bench.sh: TF_BENCH_CPU=5 is no processor this shell may use (0,1)" \
	env TF_BENCH_CPU=5 taskset -c 0,1 sh tools/bench.sh --dry-run surface_bench

# A stand-in gg_shadow_bench: its row ShadowManagerFourSplits / DirectSplitDraws
# has the target 1.3 and the floor SceneGraphSplitDrawsFloor / DirectSplitDraws.
mkdir -p "$work/build"
cat >"$work/build/gg_shadow_bench" <<'STANDIN'
#!/bin/sh
for a in "$@"; do
	case "$a" in --benchmark_out=*) out=${a#--benchmark_out=} ;; esac
done
entry() {
	printf '{"name":"%s_median","run_name":"%s","run_type":"aggregate","aggregate_name":"median","cpu_time":%s,"real_time":%s,"time_unit":"ns"}' "$1" "$1" "$2" "$2"
}
printf '{"benchmarks":[%s,%s,%s]}\n' "$(entry ShadowManagerFourSplits "$ROW")" "$(entry DirectSplitDraws 100)" \
	"$(entry SceneGraphSplitDrawsFloor "$FLOOR")" >"$out"
STANDIN
chmod +x "$work/build/gg_shadow_bench"
printf '' >"$work/build/build.ninja"
verdict() {
	description=$1
	row=$2
	floor=$3
	wanted=$4
	repetitions=${5:-1}
	line=$(ROW=$row FLOOR=$floor TF_BUILD_DIR="$work/build" TF_BENCH_REPETITIONS=$repetitions sh tools/bench.sh '^gg_shadow_bench$' 2>&1 |
		grep "^gg_shadow_bench  *ShadowManagerFourSplits / DirectSplitDraws " || true)
	got=$(printf '%s' "$line" | awk '{print $(NF-1) == "at" ? "at " $NF : $NF}')
	if [ "$got" != "$wanted" ]; then
		echo "FAILED: $description: expected \"$wanted\", got the line: $line"
		failed=1
	fi
}
verdict "a row under its target is met" 125 131 met
verdict "a row over its target near a floor over the target is at floor" 133 131 "at floor"
verdict "a row far above its floor is missed" 160 131 missed
verdict "a row whose floor meets the target is missed" 133 120 missed
verdict "a row within 3 % of its target after 5 repetitions is at edge" 133 120 "at edge" 5
verdict "a row within 3 % of its target after fewer repetitions is missed" 133 120 missed 3
verdict "a row 4 % over its target after 5 repetitions is missed" 135.5 120 missed 5

# A stand-in dyn_instancing_bench: its row InstancingRefreshAndDraw / PlainMatrixCopyAndDraw has the
# target 1.5 on its floor PlainTwoCopiesAndDraw / PlainMatrixCopyAndDraw (FLOOR_TARGETS: 1.3 of it).
cat >"$work/build/dyn_instancing_bench" <<'STANDIN'
#!/bin/sh
for a in "$@"; do
	case "$a" in --benchmark_out=*) out=${a#--benchmark_out=} ;; esac
done
entry() {
	printf '{"name":"%s_median","run_name":"%s","run_type":"aggregate","aggregate_name":"median","cpu_time":%s,"real_time":%s,"time_unit":"ns"}' "$1" "$1" "$2" "$2"
}
printf '{"benchmarks":[%s,%s,%s]}\n' "$(entry InstancingRefreshAndDraw "$ROW")" "$(entry PlainMatrixCopyAndDraw 100)" \
	"$(entry PlainTwoCopiesAndDraw "$FLOOR")" >"$out"
STANDIN
chmod +x "$work/build/dyn_instancing_bench"
on_floor() {
	description=$1
	row=$2
	floor=$3
	wanted=$4
	line=$(ROW=$row FLOOR=$floor TF_BUILD_DIR="$work/build" TF_BENCH_REPETITIONS=1 sh tools/bench.sh '^dyn_instancing_bench$' 2>&1 |
		grep "^dyn_instancing_bench  *InstancingRefreshAndDraw / PlainMatrixCopyAndDraw " || true)
	got=$(printf '%s' "$line" | awk '{print $(NF-1) == "at" ? "at " $NF : $NF}')
	if [ "$got" != "$wanted" ]; then
		echo "FAILED: $description: expected \"$wanted\", got the line: $line"
		failed=1
	fi
}
on_floor "a row whose target is its floor is at floor within 1.3 times it" 205 160 "at floor"
on_floor "a row whose target is its floor is missed past 1.3 times it" 215 160 missed
on_floor "a row whose target is its floor is at floor within 1.3 times a floor that meets the target" 192 150 "at floor"
on_floor "a row whose target is its floor is missed past 1.3 times a floor that meets the target" 200 150 missed

if [ "$failed" != 0 ]; then
	exit 1
fi
echo "tools/bench.sh pins and judges as expected"
