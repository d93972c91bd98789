#!/bin/sh
# Other programs at work beside the tests: `sh tools/churn.sh start` starts a background writer
# that keeps creating and deleting files and folders in the repository's parent folder and in
# the temporary folder ($TMPDIR, else /tmp), as an editor, a browser or another build would;
# `sh tools/churn.sh stop` ends it and removes what it left. .ci/run runs the test command
# between the two, so a test that looks at a folder it does not own fails there.
# Its files are named .tf-churn.<writer's process id>.<n>; the writer's id is kept in
# build/churn.pid (TF_BUILD_DIR names another build folder).
set -eu
cd "$(dirname "$0")/.."
parent=$(cd .. && pwd -P)
temp=${TMPDIR:-/tmp}
build=${TF_BUILD_DIR:-build}
pidfile="$build/churn.pid"

case "${1:-}" in
start)
	mkdir -p "$build"
	if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
		echo "churn: a writer already runs (process $(cat "$pidfile"))"
		exit 0
	fi
	for folder in "$parent" "$temp"; do
		[ -d "$folder" ] && [ -w "$folder" ] || {
			echo "churn: cannot write in $folder" >&2
			exit 1
		}
	done
	# The writer: a file and a folder in each place, then the ones of three rounds ago go.
	sh -c '
		n=0
		while :; do
			n=$((n + 1))
			for folder in "$1" "$2"; do
				echo "round $n" >"$folder/.tf-churn.$$.$n"
				mkdir -p "$folder/.tf-churn.$$.$n.d"
				rm -rf "$folder/.tf-churn.$$.$((n - 3))" "$folder/.tf-churn.$$.$((n - 3)).d"
			done
			sleep 0.05
		done
	' churn "$parent" "$temp" </dev/null >/dev/null 2>&1 &
	echo $! >"$pidfile"
	echo "churn: process $! creates and deletes files in $parent and $temp"
	;;
stop)
	[ -f "$pidfile" ] || {
		echo "churn: no writer runs"
		exit 0
	}
	pid=$(cat "$pidfile")
	kill "$pid" 2>/dev/null || true
	while kill -0 "$pid" 2>/dev/null; do
		sleep 0.1
	done
	rm -rf "$parent/.tf-churn.$pid."* "$temp/.tf-churn.$pid."*
	rm -f "$pidfile"
	echo "churn: process $pid ended, its files are removed"
	;;
*)
	echo "usage: sh tools/churn.sh start|stop" >&2
	exit 2
	;;
esac
