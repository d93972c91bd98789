#!/bin/sh
# Checks that every system file the last build read comes from a Debian package
# that tools/deps.sh installs, or that one of those pulls in through Depends or
# Pre-Depends. Run it after a build; it fails naming each package that is
# missing from the list (and a few of its files), and each file no package owns.
#
# Files read by the build, outside the repository and the build folder:
#   - the compilers' dependency records (ninja -t deps),
#   - the programs, libraries and folders named on the build's command lines
#     (build.ninja: commands, link lines, include folders; -lNAME through the compiler),
#   - the CMake package files of every <Package>_DIR of the configure cache,
#   - the pkg-config files of the modules the configure asked for,
#   - every file the imported targets of those CMake packages name (tf_imported_files.txt,
#     written by the configure).
# A file under the home folder, or under a folder on PATH that no package ships (a version
# manager's shims, /usr/local/bin, a tool installed by hand), is the user's own: it is named as
# such and not looked up; a program there stands for the program of that name in /usr/bin
# when there is one (which a fresh machine runs instead), and that one is checked. Any other
# file that no package provides fails the check.
#
# Environment: TF_BUILD_DIR (default: build), TF_DEPS_FILE (default: tools/deps.sh).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd -P)
build=${TF_BUILD_DIR:-build}
deps=${TF_DEPS_FILE:-tools/deps.sh}

fail() {
  echo "check-deps: $*" >&2
  exit 2
}
[ -f "$build/build.ninja" ] && [ -f "$build/CMakeCache.txt" ] || fail "no configured build in '$build': build first"
[ -f "$deps" ] || fail "no package list '$deps'"
build=$(cd "$build" && pwd -P)
pkgs=$(sed -n 's/^PKGS="\(.*\)"$/\1/p' "$deps")
[ -n "$pkgs" ] || fail "'$deps' has no PKGS=\"...\" line"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Packages the list installs: its own and everything they depend on.
# shellcheck disable=SC2086
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $pkgs >"$work/tree" || fail "apt-cache depends failed for: $pkgs"
sed -n '/^[^ ]/s/^<\{0,1\}\([^ <>:]*\).*$/\1/p' "$work/tree" | sort -u >"$work/allowed"

# The compilers' dependency records; a failed read (a damaged .ninja_deps) would
# silently shrink the list, so it stops the check.
ninja -C "$build" -t deps >"$work/deps" ||
  fail "ninja -t deps failed in '$build' (damaged .ninja_deps? rebuild the folder)"

# Candidate files, one a line (relative ones are relative to the build folder).
{
  awk '/^    /{ print $1 }' "$work/deps"
  awk '/^ *(command|COMMAND|LINK_LIBRARIES|LINK_PATH|LINK_FLAGS|FLAGS|INCLUDES) = /{
         for (i = 3; i <= NF; ++i) {
           t = $i; gsub(/"/, "", t); sub(/^-(I|L|isystem)/, "", t)
           if (t ~ /^\//) print t
           else if (t ~ /^-l[^ ]+$/) print "-l" substr(t, 3)
           if ($i == "-isystem" && i < NF) print $(i + 1)
         }
       }' "$build/build.ninja" "$build/CMakeFiles/rules.ninja"
  sed -n 's/^[A-Za-z0-9_.+-]*_DIR:PATH=\(\/.*\)$/\1/p' "$build/CMakeCache.txt" | while read -r dir; do
    [ -d "$dir" ] && ls -d "$dir"/*.cmake 2>/dev/null || true
  done | tee "$work/packagefiles"
  sed -n 's/^__pkg_config_arguments_[^:]*:INTERNAL=\(.*\)$/\1/p' "$build/CMakeCache.txt" | tr ';' '\n' |
    grep -v -x -e REQUIRED -e QUIET -e IMPORTED_TARGET -e GLOBAL -e NO_CMAKE_PATH -e NO_CMAKE_ENVIRONMENT_PATH |
    sed 's/[<>=].*//' | sort -u | while read -r module; do
      pkg-config --path "$module" 2>/dev/null || true
    done
  if [ -f "$build/tf_imported_files.txt" ]; then
    # Only the targets those packages declare.
    tr '\n' '\0' <"$work/packagefiles" | xargs -0 -r cat |
      sed -n 's/^ *add_\(library\|executable\)( *\([^ )]*\).*IMPORTED.*$/\2/p' | sort -u >"$work/targets"
    awk -F'\t' 'FILENAME == ARGV[1] { t[$1] = 1; next } ($1 in t) { print $2 }' \
      "$work/targets" "$build/tf_imported_files.txt"
  fi
} >"$work/raw"

# -lNAME: the file the compiler's search finds.
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:FILEPATH=//p' "$build/CMakeCache.txt")
grep '^-l' "$work/raw" | sort -u | while read -r flag; do
  name=${flag#-l}
  for file in "lib$name.so" "lib$name.a"; do
    found=$("${cxx:-c++}" -print-file-name="$file")
    if [ "$found" != "$file" ]; then
      echo "$found"
      break
    fi
  done
done >"$work/libs"

# The folders whose files are the user's own: the home, and each folder on PATH that no
# package's file list names.
{
  if [ -n "${HOME:-}" ] && [ "$HOME" != / ]; then
    printf 'home\t%s\n' "$HOME"
  fi
  printf '%s\n' "${PATH:-}" | tr ':' '\n' | while read -r dir; do
    case $dir in
    /?*) ;;
    *) continue ;;
    esac
    [ -d "$dir" ] || continue
    dir=${dir%/}
    grep -qxF -- "$dir" /var/lib/dpkg/info/*.list 2>/dev/null || printf 'path\t%s\n' "$dir"
  done
} >"$work/userdirs"

# Absolute, lexically normalised, outside the repository and the build folder; the user's own
# files go to their list instead.
grep -v '^-l' "$work/raw" | cat - "$work/libs" | awk -v build="$build" -v root="$root" \
  -v userdirs="$work/userdirs" -v userfiles="$work/user" '
  BEGIN {
    printf "" > userfiles
    while ((getline line < userdirs) > 0) {
      split(line, f, "\t"); ++dirs; kind[dirs] = f[1]; dir[dirs] = f[2]
    }
  }
  NF == 0 { next }
  {
    p = $0
    if (p !~ /^\//) p = build "/" p
    n = split(p, part, "/"); m = 0
    for (i = 1; i <= n; ++i) {
      if (part[i] == "" || part[i] == ".") continue
      if (part[i] == "..") { if (m > 0) --m; continue }
      out[++m] = part[i]
    }
    p = ""
    for (i = 1; i <= m; ++i) p = p "/" out[i]
    if (p == "") p = "/"
    if (index(p "/", root "/") == 1 || index(p "/", build "/") == 1) next
    if (p in seen) next
    seen[p] = 1
    for (i = 1; i <= dirs; ++i)
      if (index(p, dir[i] "/") == 1) {
        # A program: directly in a folder on PATH, or in a bin or shims folder of the home.
        rest = substr(p, length(dir[i]) + 2)
        program = kind[i] == "path" ? rest !~ /\// : p ~ /\/(bin|shims)\/[^\/]+$/
        printf "%s\t%s\t%s\n", p, (kind[i] == "home" ? "under the home " : "in the folder on PATH ") dir[i], program > userfiles
        next
      }
    if (p ~ /^\/(dev|proc|sys|tmp)(\/|$)/) next
    if (!(p in printed)) { printed[p] = 1; print p }
  }' >"$work/files"

# The user's own files: named (three a folder, then their count); a program stands for
# /usr/bin's of its name when there is one.
while IFS="$(printf '\t')" read -r file where program; do
  name=${file##*/}
  if [ "$program" = 1 ] && [ -e "/usr/bin/$name" ]; then
    echo "check-deps: $file is the user's own ($where); it stands for /usr/bin/$name" >&2
    grep -qxF -- "/usr/bin/$name" "$work/files" || echo "/usr/bin/$name" >>"$work/files"
    continue
  fi
  printf '%s\n' "$where" >>"$work/userwhere"
  if [ "$(grep -cxF -- "$where" "$work/userwhere")" -le 3 ]; then
    echo "check-deps: $file is the user's own ($where), not a system file; it is not checked" >&2
  fi
done <"$work/user"
if [ -f "$work/userwhere" ]; then
  sort "$work/userwhere" | uniq -c | while read -r count where; do
    [ "$count" -le 3 ] || echo "check-deps: and $((count - 3)) more files of the user's own ($where)" >&2
  done
fi

# One owner lookup for every file: the dpkg lists are read once. A file is also
# found under its other /usr-merged name (/lib <-> /usr/lib, ...).
owners() {
  awk 'FILENAME == ARGV[1] { want[$0] = 1; next }
       FNR == 1 { pkg = FILENAME; sub(/.*\//, "", pkg); sub(/\.list$/, "", pkg); sub(/:.*/, "", pkg) }
       {
         p = $0; alt = p
         if (p ~ /^\/usr\/(lib|lib32|lib64|libx32|bin|sbin)\//) alt = substr(p, 5)
         else if (p ~ /^\/(lib|lib32|lib64|libx32|bin|sbin)\//) alt = "/usr" p
         if (p in want) print p "\t" pkg
         if (alt != p && (alt in want)) print alt "\t" pkg
       }' "$1" /var/lib/dpkg/info/*.list
}
owners "$work/files" >"$work/owned"

# Files no list names (alternatives and other links made by scripts): their real file.
cut -f1 "$work/owned" | sort -u >"$work/named"
sort -u "$work/files" | comm -23 - "$work/named" >"$work/unnamed"
: >"$work/resolved"
while read -r file; do
  real=$(realpath -e -- "$file" 2>/dev/null || true)
  printf '%s\t%s\n' "$file" "${real:-$file}" >>"$work/resolved"
done <"$work/unnamed"
cut -f2 "$work/resolved" >"$work/realfiles"
owners "$work/realfiles" >"$work/realowned"

awk -F'\t' -v allowedfile="$work/allowed" -v deps="$deps" '
  BEGIN { while ((getline a < allowedfile) > 0) allowed[a] = 1 }
  FILENAME == ARGV[1] { owner[$1] = owner[$1] " " $2; next }      # file -> packages
  FILENAME == ARGV[2] { realowner[$1] = realowner[$1] " " $2; next }
  FILENAME == ARGV[3] { realof[$1] = $2; next }                    # unnamed file -> real file
  {
    file = $0; ++total
    list = (file in owner) ? owner[file] : ((file in realof) && (realof[file] in realowner) ? realowner[realof[file]] : "")
    if (list == "") { orphan[++orphans] = file; next }
    n = split(list, pk, " "); ok = 0
    for (i = 1; i <= n; ++i) { used[pk[i]] = 1; if (pk[i] in allowed) ok = 1 }
    if (!ok) {
      p = pk[1]
      if (!(p in missing)) order[++missings] = p
      missing[p] = missing[p] (count[p] < 3 ? "\n    " file : "")
      ++count[p]
    }
  }
  END {
    for (i = 1; i <= missings; ++i) {
      p = order[i]
      printf "check-deps: package %s is neither in %s nor pulled in by it; the build read %d of its files:%s%s\n",
        p, deps, count[p], missing[p], (count[p] > 3 ? "\n    ..." : "")
    }
    for (i = 1; i <= orphans; ++i)
      printf "check-deps: no Debian package provides %s, which the build read\n", orphan[i]
    if (missings || orphans) exit 1
    n = 0
    for (p in used) ++n
    printf "check-deps: the %d system files the build read come from %d packages, all installed by %s\n", total, n, deps
  }' "$work/owned" "$work/realowned" "$work/resolved" "$work/files"
