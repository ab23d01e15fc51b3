#!/usr/bin/env bash
# Runs one shard of a GoogleTest binary for CTest. A failing run fails; a
# passing run that skipped a test case exits 77, which CTest reports as
# skipped, so that a test that cannot run where CI runs is seen. (Matching
# the skip line in the output would also turn a shard with a failure and a
# skip into "skipped".)
log="$(mktemp)" || exit 1
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
rc=$?
cat "$log"
if ((rc != 0)); then
  exit "$rc"
fi
if grep -q '^\[  SKIPPED \]' "$log"; then
  exit 77
fi
exit 0
