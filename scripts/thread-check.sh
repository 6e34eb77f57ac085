#!/usr/bin/env bash
# Builds everything with ThreadSanitizer into build/tsan, runs every test and
# lists the reports whose two racing accesses are both in this project's code.
# Qt, D-Bus and libstdc++ are not built with the sanitizer, so it cannot see
# their locks and reports much inside them (Qt's painting pool, its event
# queue); those are counted and left out. Not part of CI: it takes about an
# hour on two cores. Extra arguments go to ctest (-R LumentaProcess, say).
#   ./scripts/thread-check.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/tsan"
reports="$build/reports"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMENTA_SANITIZE=OFF -DLUMENTA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -Wno-error=maybe-uninitialized" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -rf "$reports"
mkdir -p "$reports"
# Every process writes its reports to a file of its own; a test whose process
# reported anything fails with status 66, so the test outcome says little here.
TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:log_path=$reports/report" \
  ctest --test-dir "$build" --parallel "$(nproc)" --timeout 900 "$@" >"$reports/ctest.log" 2>&1 || true
tail -n 3 "$reports/ctest.log"
shopt -s nullglob
files=("$reports"/report.*)
if [ ${#files[@]} -eq 0 ]; then
  echo "No ThreadSanitizer report."
  exit 0
fi
cat "${files[@]}" | awk -f "$root/scripts/tools/thread-reports.awk" >"$reports/own.txt"
if [ -s "$reports/own.txt" ]; then
  echo "Reports to read: $reports/own.txt"
  grep -c '^WARNING' "$reports/own.txt" | sed 's/$/ report(s)/'
  exit 1
fi
echo "No report about this project's code."
