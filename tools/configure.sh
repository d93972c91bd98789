#!/bin/sh
# Configures build/ the one way tools/run.sh, tools/test.sh and tools/lint.sh
# share, so that running one after another never rebuilds the world and the
# game that the tests built is the game the run command plays: a Release build
# (-O2), the libraries and the test executables in unity batches, compiler
# warnings as errors (TF_WERROR). Extra arguments go to cmake after these.
# Every source still compiles on its own: tools/check-includes.sh proves it.
set -e
cd "$(dirname "$0")/.."
exec cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	-DTF_UNITY_TESTS=ON -DTF_UNITY_LIBS=ON -DTF_WERROR=ON "$@"
