#!/usr/bin/env bash
# The Windows program's statements as the host's ODBC driver manager
# receives them under Wine (Wine's odbc32 hands each call to unixODBC): the
# ODBC shim of the tests, preloaded into Wine, keeps every text with the
# length it was handed over with. Fails when a text ends in U+0000 (a
# terminator counted into the length by Qt's ODBC driver) or when nothing
# went over ODBC at all.
#   odbc-capture.sh WINE_RUN SHIM PROGRAM.exe GTEST_FILTER
set -uo pipefail
wine_run="$1" shim="$2" program="$3" filter="$4"
capture="$(mktemp)"
trap 'rm -f "$capture"' EXIT
LD_PRELOAD="$shim" QUILLMARK_SHIM_CAPTURE="$capture" "$wine_run" "$program" --gtest_filter="$filter"
rc=$?
[ "$rc" -eq 77 ] && exit 77
[ "$rc" -eq 0 ] || { echo "odbc-capture: the suite failed (exit code $rc)"; exit 1; }
executes=$(wc -l <"$capture")
terminated=$(grep -c '\\u0000"}$' "$capture")
echo "odbc-capture: $executes executes over ODBC, $terminated of them ending in U+0000"
[ "$executes" -gt 0 ] && [ "$terminated" -eq 0 ]
