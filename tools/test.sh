#!/bin/sh
# Configures, builds and runs every test. Benchmarks are built, not run.
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DTF_UNITY_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
