#!/usr/bin/env bash
# Runs one command N times in a row and counts how each run ended: a check
# for faults that come now and then (a thread that ends badly, a race),
# never part of the test run.
#   tests/windows/repeat.sh N COMMAND ARGS...
# e.g. the two stations writing vouchers at once, 50 times under Wine:
#   tests/windows/repeat.sh 50 build/test/windows/wine-run \
#     build/test/windows-app/bin/bookings_data_test.exe \
#     --gtest_filter=VoucherWriterTest.TwoStationsWritingAtOnceGetDistinctIdentifiers
set -uo pipefail
n="$1"
shift
declare -A ends=()
failed=0
for ((i = 1; i <= n; i++)); do
  "$@" >"/tmp/repeat-$$.log" 2>&1
  rc=$?
  ends[$rc]=$((${ends[$rc]:-0} + 1))
  if [ $rc -ne 0 ]; then
    failed=$((failed + 1))
    echo "run $i: exit code $rc" >&2
    tail -n 5 "/tmp/repeat-$$.log" >&2
  fi
done
rm -f "/tmp/repeat-$$.log"
for rc in "${!ends[@]}"; do echo "exit code $rc: ${ends[$rc]} of $n runs"; done
[ $failed -eq 0 ]
