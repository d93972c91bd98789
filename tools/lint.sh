#!/bin/sh
# Runs clang-tidy with the repository's .clang-tidy over the sources of build/
# (configured by tools/test.sh or tools/run.sh), or over the files given.
# Reports only; the build and the tests do not depend on it.
#   sh tools/lint.sh                         every source of the build
#   sh tools/lint.sh Game/Dev/GameClient/Core/CoreManager/cmBaseManager.cpp
#   sh tools/lint.sh --format-check          layout check (see below)
#
# --format-check checks the layout of the C++ files changed (committed or not)
# since the merge base with main, or else origin/main, against .clang-format
# and fails when one differs. On main itself (or without a main branch) it
# checks the files of the last commit; with no parent commit, or outside a git
# checkout, it checks nothing. .ci/run runs it before the tests.
set -e
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--format-check" ]; then
  if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "format check: not a git checkout, nothing checked"
    exit 0
  fi
  base=""
  for ref in main origin/main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$ref" || true)
      break
    fi
  done
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse -q --verify 'HEAD~1^{commit}' || true)
  fi
  if [ -z "$base" ]; then
    echo "format check: no commit to compare with, nothing checked"
    exit 0
  fi
  files=$(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.c')
  if [ -z "$files" ]; then
    echo "format check: no C++ file changed since $(git rev-parse --short "$base")"
    exit 0
  fi
  count=$(printf '%s\n' "$files" | wc -l)
  # shellcheck disable=SC2086 # the tree's file names hold no blanks
  if ! clang-format --style=file --dry-run --Werror $files; then
    echo "format check: files above differ from .clang-format; fix with: clang-format -i <file>" >&2
    exit 1
  fi
  echo "format check: $count file(s) changed since $(git rev-parse --short "$base") follow .clang-format"
  exit 0
fi

if [ ! -f build/compile_commands.json ]; then
  sh tools/configure.sh >/dev/null
fi
if [ "$#" -gt 0 ]; then
  exec clang-tidy -p build --quiet "$@"
fi
exec run-clang-tidy -p build -quiet -j "${LINT_JOBS:-3}" '/(Game|Platform)/.*\.cpp$'
