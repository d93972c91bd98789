#!/bin/sh
# The test of tools/test-filter.awk (CTest: tools.test_filter): a CTest output of
# 30 tests, one failing with its output, one timing out and one skipped, must
# shorten to ctest-output.filtered: progress lines, the two failures with all
# their output, and CTest's summary as it stands.
set -e
cd "$(dirname "$0")"
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
awk -v total=30 -f ../test-filter.awk ctest-output.txt >"$actual"
if ! diff -u ctest-output.filtered "$actual"; then
	echo "tools/test-filter.awk: the shortened output differs from tools/tests/ctest-output.filtered"
	exit 1
fi
echo "tools/test-filter.awk shortens the sample as expected"
