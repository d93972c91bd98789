#!/bin/sh
# Checks that README.md and the docs pages it links say what holds on this tree, after a
# build: every indented command line (four spaces, outside ``` blocks, which hold sample
# output) must name a program found on PATH or in the tree, and every script, binary or
# file of the tree it names must exist; every file of the tree named in backticks
# (tools/, build/, Data/, Game/, Platform/, docs/, fuzz/, cmake/) and every page or file a
# link points to must exist; the README itself keeps to 250 lines and to paragraphs of at
# most 8 lines (a list item is a paragraph of its own). Then runs `sh tools/bench.sh --list`.
# Exits 1 naming each line that fails.
# TF_README names another file to check alone (the docs use the same form).
set -e
set -f
cd "$(dirname "$0")/.."
readme=${TF_README:-README.md}
[ -f "$readme" ] || { echo "check-readme: $readme not found"; exit 1; }
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT

# check_commands <file>: the indented command lines.
check_commands() {
	file=$1
	awk '/^```/ { fenced = !fenced; next } !fenced && /^    [^ ]/ { sub(/^    /, ""); print NR "\t" $0 }' "$file" |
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
					*/*) [ -x "$program" ] || echo "$file:$line: $program is not an executable of the tree: $command" >>"$failures" ;;
					*) command -v "$program" >/dev/null 2>&1 || echo "$file:$line: $program is not on PATH: $command" >>"$failures" ;;
					esac
					continue
				fi
				# A file of the tree named alone or as a setting's value.
				path=${word#*=}
				case "$path" in
				tools/* | build/* | Data/* | Game/* | Platform/* | docs/* | fuzz/* | cmake/*)
					[ -e "$path" ] || echo "$file:$line: $path does not exist: $command" >>"$failures"
					;;
				esac
			done
		done
}

# check_names <file>: the tree's files named in backticks and the local targets of links.
check_names() {
	file=$1
	dir=$(dirname "$file")
	awk '/^```/ { fenced = !fenced; next } !fenced {
		line = $0
		while (match(line, /`[^`]+`/)) {
			name = substr(line, RSTART + 1, RLENGTH - 2)
			line = substr(line, RSTART + RLENGTH)
			# A setting (Section/Name, with a value after "="): its value may name a file.
			if (name ~ /=/) name = substr(name, index(name, "=") + 1)
			else if (name ~ /^(Game|Platform)\/[^\/]*$/) continue
			if (name ~ /^(tools|build|Data|Game|Platform|docs|fuzz|cmake)\/[^ <>*]*$/ && name !~ /NNNN|\.\.\./)
				print NR "\tname\t" name
		}
		line = $0
		while (match(line, /\]\([^)]+\)/)) {
			target = substr(line, RSTART + 2, RLENGTH - 3)
			line = substr(line, RSTART + RLENGTH)
			sub(/#.*/, "", target)
			if (target != "" && target !~ /^[a-z]+:/)
				print NR "\tlink\t" target
		}
	}' "$file" | while IFS="$(printf '\t')" read -r line kind name; do
		case "$kind" in
		name) [ -e "$name" ] || echo "$file:$line: $name does not exist" >>"$failures" ;;
		link) [ -e "$dir/$name" ] || echo "$file:$line: the link to $name leads nowhere" >>"$failures" ;;
		esac
	done
}

# check_shape <file>: at most 250 lines, no paragraph over 8 lines.
check_shape() {
	file=$1
	lines=$(wc -l <"$file")
	[ "$lines" -le 250 ] || echo "$file: $lines lines, more than 250" >>"$failures"
	awk -v file="$file" '
		function end() { if (n > 8) print file ":" first ": a paragraph of " n " lines, more than 8"; n = 0 }
		/^```/ { end(); fenced = !fenced; next }
		fenced { next }
		/^$/ || /^#/ || /^\|/ || /^    / { end(); next }
		/^- / { end() }
		{ if (n == 0) first = NR; ++n }
		END { end() }' "$file" >>"$failures"
}

if [ -n "${TF_README:-}" ]; then
	files=$readme
else
	# The README and the docs pages it links.
	files="$readme $(grep -o '](docs/[A-Za-z0-9_.-]*\.md' "$readme" | sed 's/^](//' | sort -u | tr '\n' ' ')"
	check_shape "$readme"
fi
for file in $files; do
	[ -f "$file" ] || { echo "$readme: the page $file does not exist" >>"$failures"; continue; }
	check_commands "$file"
	check_names "$file"
done
if ! sh tools/bench.sh --list >/dev/null; then
	echo "check-readme: sh tools/bench.sh --list failed" >>"$failures"
fi
if [ -s "$failures" ]; then
	cat "$failures"
	exit 1
fi
echo "check-readme: every command and file that $(echo $files | sed 's/ /, /g') name exists; tools/bench.sh --list runs"
