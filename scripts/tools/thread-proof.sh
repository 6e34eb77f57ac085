#!/usr/bin/env bash
# Proves that a thread check sees races before its clean verdict is trusted:
# builds race-probe.cpp (two threads of ours appending to one stream) with
# ThreadSanitizer, runs it under the check's own TSAN_OPTIONS, and requires the
# verdict over <reports> to keep its race. The probe's reports are then moved
# into <reports>/proof, out of the check's way.
#   TSAN_OPTIONS=… scripts/tools/thread-proof.sh <root> <reports> <c++ compiler> <verdict>
# <reports> must hold no report yet. Exit status: 0 the race was found, 2 it
# was not (options the sanitizer cannot read, reports it cannot write, a
# verdict that does not see our code) or the probe could not be built.
set -euo pipefail
if [ $# -ne 4 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: $0 <root> <reports> <c++ compiler> <verdict>  (root and reports: existing folders)" >&2
  exit 2
fi
root="$1"
reports="$2"
cxx="$3"
verdict="$4"
probe="$root/scripts/tools/race-probe.cpp"

shopt -s nullglob
earlier=("$reports"/report.*)
if [ ${#earlier[@]} -gt 0 ]; then
  echo "The race probe needs a reports folder of its own; $reports already holds ${#earlier[@]} report(s)." >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "The thread check cannot be trusted: $*" >&2
  exit 2
}
"$cxx" -std=c++20 -fsanitize=thread -g -O0 -pthread "$probe" -o "$work/race-probe" >"$work/build.log" 2>&1 ||
  fail "the race probe could not be built with $cxx:"$'\n'"$(head -n 5 "$work/build.log")"
status=0
"$work/race-probe" >/dev/null 2>"$work/stderr.txt" || status=$?
# A sanitizer that cannot read its options stops before main, says so on
# standard error only, and may still exit 0.
said="$(head -n 5 "$work/stderr.txt")"
judged=0
output="$("$verdict" "$root" "$reports" 2>&1)" || judged=$?
if [ $judged -ne 1 ] || [ ! -s "$reports/own.txt" ] ||
   ! grep -q '^WARNING: ThreadSanitizer: data race' "$reports/own.txt" ||
   ! grep -qF "/scripts/tools/race-probe.cpp:" "$reports/own.txt"; then
  found=("$reports"/report.*)
  message="the race in $probe was not found (verdict status $judged, probe status $status, ${#found[@]} report file(s))"
  [ -z "$output" ] || message+=$'\n'"The verdict said:"$'\n'"$output"
  [ -z "$said" ] || message+=$'\n'"The probe said on standard error:"$'\n'"$said"
  fail "$message"
fi
mkdir -p "$reports/proof"
mv "$reports"/report.* "$reports/own.txt" "$reports/proof/"
echo "The race probe's race was found: the check sees races."
