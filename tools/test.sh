#!/bin/sh
# Configures, builds and runs every test. Benchmarks are built, not run.
# build/ is configured by tools/configure.sh, as tools/run.sh configures it
# (compiler warnings are errors).
# CTest's output is shortened: a progress line every tenth of the tests, every
# test that does not pass with its whole output, then CTest's summary as CTest
# prints it. Arguments go to ctest (sh tools/test.sh -R '^core\.').
# TF_TEST_VERBOSE=1 prints CTest's whole output instead.
set -e
cd "$(dirname "$0")/.."
sh tools/deps.sh
sh tools/configure.sh
cmake --build build
if [ "${TF_TEST_VERBOSE:-0}" = 1 ]; then
	exec ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
fi
status_file=$(mktemp)
trap 'rm -f "$status_file"' EXIT
total=$(ctest --test-dir build -N "$@" | sed -n 's/^Total Tests: *//p')
echo "Running ${total:-the} tests on $(nproc) processors"
{
	set +e
	ctest --test-dir build --output-on-failure -j "$(nproc)" "$@" 2>&1
	echo $? >"$status_file"
} | awk -v total="${total:-0}" -f tools/test-filter.awk
exit "$(cat "$status_file")"
