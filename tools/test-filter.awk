# Shortens CTest's output for tools/test.sh: drops the start line and the result
# line of every test that passes or is skipped (CTest's summary lists those that
# did not run), prints a progress line at each tenth of the tests (total: the
# test count, 0 when unknown), prints every other result line with the test
# output CTest gives after it, and from CTest's summary on prints everything as
# it comes.
function out(line) {
	print line
	blank = line ~ /^ *$/
}
function progress() {
	out(sprintf("%d/%d tests done, %d failed, %d skipped", done_count, total, bad, skipped))
	fflush()
}
BEGIN { step = total >= 10 ? int(total / 10) : 1; next_mark = step }
summary { out($0); next }
/^[0-9]+% tests passed/ || /^The following tests/ {
	if (done_count % step != 0)
		progress()
	summary = 1
	if (!blank)
		out("")
	out($0)
	next
}
/^ *Start +[0-9]+: / { in_output = 0; next }
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
	in_output = 0
	done_count++
	passed = $0 ~ /Passed +[0-9.]+ sec *$/
	if ($0 ~ /\*\*\*Skipped|Not Run.*Disabled/) {
		skipped++
		passed = 1
	}
	if (passed) {
		if (done_count >= next_mark) {
			progress()
			while (next_mark <= done_count)
				next_mark += step
		}
		next
	}
	bad++
	out($0)
	in_output = 1
	fflush()
	next
}
in_output { out($0); next }
# The lines before the first test (the project folder) and anything CTest says
# between tests that is no test's start or result.
!/^ *$/ { out($0) }
