#!/bin/sh
# The test of tools/check-deps.sh (CTest: tools.check_deps): a stand-in build folder whose
# command lines name a program under the home, a program in a folder on PATH that no package
# ships, a file no package provides (/var/lib/dpkg/status) and a program of a package. The
# user's own files are named and pass, a program of the home stands for /usr/bin's of its
# name, which is checked, and the system file without a package fails the check. Exits 77
# (skipped) where there is no dpkg database or no apt-cache.
set -e
cd "$(dirname "$0")/../.."
if [ ! -f /var/lib/dpkg/status ] || ! command -v apt-cache >/dev/null || ! command -v ninja >/dev/null; then
	echo "skipped: no dpkg database, apt-cache or ninja here"
	exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

mkdir -p "$work/home/.pyenv/shims" "$work/tools/bin"
: >"$work/home/.pyenv/shims/tfnosuchpython"
: >"$work/home/.pyenv/shims/sh"
: >"$work/tools/bin/tfhandmadetool"
chmod +x "$work/home/.pyenv/shims/"* "$work/tools/bin/"*
# The one package the build "needs": the one /usr/bin/sh comes from.
sh_package=$(dpkg -S "$(realpath /usr/bin/sh)" 2>/dev/null | sed -n '1s/:.*//p')
[ -n "$sh_package" ] || sh_package=dash
printf 'PKGS="%s"\n' "$sh_package" >"$work/deps.sh"

# build <name> <files...>: a configured stand-in build whose one command names the files.
build() {
	dir="$work/$1"
	shift
	mkdir -p "$dir/CMakeFiles"
	: >"$dir/CMakeFiles/rules.ninja"
	printf 'CMAKE_CXX_COMPILER:FILEPATH=/usr/bin/c++\n' >"$dir/CMakeCache.txt"
	{
		printf 'rule run\n  command = %s $in\n' "$*"
		printf 'build out: run in\n'
	} >"$dir/build.ninja"
	echo "$dir"
}

# expect <description> <exit code> <build folder> <text>...: check-deps' exit code and lines.
expect() {
	description=$1
	code=$2
	folder=$3
	shift 3
	set +e
	output=$(HOME="$work/home" PATH="$work/tools/bin:$PATH" TF_BUILD_DIR="$folder" TF_DEPS_FILE="$work/deps.sh" \
		sh tools/check-deps.sh 2>&1)
	got=$?
	set -e
	if [ "$got" != "$code" ]; then
		echo "FAILED: $description: exit code $got, not $code:"
		printf '%s\n' "$output" | sed 's/^/  /'
		failed=1
	fi
	for text in "$@"; do
		if ! printf '%s\n' "$output" | grep -qxF -- "$text"; then
			echo "FAILED: $description: no line \"$text\" in:"
			printf '%s\n' "$output" | sed 's/^/  /'
			failed=1
		fi
	done
}

user=$(build user "$work/home/.pyenv/shims/tfnosuchpython" "$work/tools/bin/tfhandmadetool" \
	"$work/home/.pyenv/shims/sh")
expect "the user's own programs" 0 "$user" \
	"check-deps: $work/home/.pyenv/shims/tfnosuchpython is the user's own (under the home $work/home), not a system file; it is not checked" \
	"check-deps: $work/tools/bin/tfhandmadetool is the user's own (in the folder on PATH $work/tools/bin), not a system file; it is not checked" \
	"check-deps: $work/home/.pyenv/shims/sh is the user's own (under the home $work/home); it stands for /usr/bin/sh"

orphan=$(build orphan "$work/home/.pyenv/shims/tfnosuchpython" /var/lib/dpkg/status)
expect "a system file of no package" 1 "$orphan" \
	"check-deps: no Debian package provides /var/lib/dpkg/status, which the build read"

if [ "$failed" != 0 ]; then
	exit 1
fi
echo "tools/check-deps.sh names the user's own files and fails a system file of no package"
