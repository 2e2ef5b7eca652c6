#!/usr/bin/env bash
# The runtime's thread-exit order, under a heap that checks freed blocks
# (wine-run's QUILLMARK_WINE_HEAPCHECK): the probe built as every program is
# built passes; the same probe built without the fix faults, which shows
# that the check sees the fault the fix is for.
#   thread-exit.sh WINE_RUN DEMO_ERP_PROGRAM FIXED.exe UNFIXED.exe WORKDIR
set -uo pipefail
wine_run="$1" demo_erp="$2" fixed="$3" unfixed="$4" work="$5"
rm -rf "$work" && mkdir -p "$work"
"$demo_erp" "$work/erp" >/dev/null || { echo "the demo ERP could not be built" >&2; exit 1; }
export QUILLMARK_WINE_HEAPCHECK=1
# A fault in a thread that ends after main has returned may leave the exit
# code at 0: Wine's report of the unhandled exception tells it too.
run() { "$wine_run" "$1" "sqlite:Z:$work/erp" UFDATA_001_2021 >"$work/out" 2>&1; }
faulted() { grep -q 'Unhandled \(page fault\|exception\)' "$work/out"; }
run "$fixed"
rc=$?
[ $rc -eq 77 ] && exit 77
if [ $rc -ne 0 ] || faulted; then
  echo "with the fix the probe failed (exit code $rc):" >&2
  head -n 30 "$work/out" >&2
  exit 1
fi
run "$unfixed"
rc=$?
if [ $rc -eq 0 ] && ! faulted; then
  echo "without the fix the probe did not fault: the check does not see the fault" >&2
  exit 1
fi
echo "with the fix: exit code 0, no fault; without it: exit code $rc, $(grep -m1 'Unhandled' "$work/out")"
