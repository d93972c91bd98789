#!/bin/sh
# Runs clang-tidy with the repository's .clang-tidy over the sources of build/
# (configured by tools/test.sh or tools/run.sh), or over the files given.
# Reports only; the build and the tests do not depend on it.
#   sh tools/lint.sh                         every source of the build
#   sh tools/lint.sh Game/Dev/GameClient/Core/CoreManager/cmBaseManager.cpp
set -e
cd "$(dirname "$0")/.."
if [ ! -f build/compile_commands.json ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
fi
if [ "$#" -gt 0 ]; then
  exec clang-tidy -p build --quiet "$@"
fi
exec run-clang-tidy -p build -quiet -j "${LINT_JOBS:-3}" '/(Game|Platform)/.*\.cpp$'
