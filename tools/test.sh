#!/bin/sh
# Configures, builds and runs every test. Benchmarks are built, not run.
# Compiler warnings are errors (TF_WERROR).
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DTF_UNITY_TESTS=ON -DTF_UNITY_LIBS=ON -DTF_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
