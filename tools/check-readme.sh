#!/bin/sh
# Checks that the commands of README.md work as written on this tree, after a
# build: every indented command line (four spaces, outside ``` blocks, which
# hold sample output) must name a program found on PATH or in the tree, and
# every script, binary or file of the tree it names must exist. Then runs
# `sh tools/bench.sh --list`. Exits 1 naming each line that fails.
# TF_README names another file (the docs use the same form).
set -e
set -f
cd "$(dirname "$0")/.."
readme=${TF_README:-README.md}
[ -f "$readme" ] || { echo "check-readme: $readme not found"; exit 1; }
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT
awk '/^```/ { fenced = !fenced; next } !fenced && /^    [^ ]/ { sub(/^    /, ""); print NR "\t" $0 }' "$readme" |
	while IFS="$(printf '\t')" read -r line command; do
		# Words: a leading VAR=value, a wrapper (taskset -c N, env) and the quotes are
		# skipped; the first word left is the program.
		program=""
		skip=0
		for word in $command; do
			word=$(printf '%s' "$word" | tr -d "'\"")
			if [ "$skip" -gt 0 ]; then
				skip=$((skip - 1))
				continue
			fi
			case "$word" in
			\#*) break ;;
			esac
			if [ -z "$program" ]; then
				case "$word" in
				*=*) continue ;;
				taskset) skip=2; continue ;;
				env) continue ;;
				esac
				program=$word
				case "$program" in
				*/*) [ -x "$program" ] || echo "$readme:$line: $program is not an executable of the tree: $command" >>"$failures" ;;
				*) command -v "$program" >/dev/null 2>&1 || echo "$readme:$line: $program is not on PATH: $command" >>"$failures" ;;
				esac
				continue
			fi
			# A file of the tree named alone or as a setting's value.
			path=${word#*=}
			case "$path" in
			tools/* | build/* | Data/* | Game/* | Platform/* | docs/* | fuzz/* | cmake/*)
				[ -e "$path" ] || echo "$readme:$line: $path does not exist: $command" >>"$failures"
				;;
			esac
		done
	done
if ! sh tools/bench.sh --list >/dev/null; then
	echo "check-readme: sh tools/bench.sh --list failed" >>"$failures"
fi
if [ -s "$failures" ]; then
	cat "$failures"
	exit 1
fi
echo "check-readme: every command of $readme names what exists; tools/bench.sh --list runs"
