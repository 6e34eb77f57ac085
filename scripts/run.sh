#!/usr/bin/env bash
# Builds the release programs and runs the app in demo mode: in its window on a
# desktop, or, on a machine without a display, as the demo snapshot run offscreen,
# whose pictures and lines it prints before it exits with the app's status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build/release"
# LUMENTA_BENCH=OFF leaves the benchmarks out of the build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMENTA_TESTS=OFF \
  -DLUMENTA_BENCH="${LUMENTA_BENCH:-ON}" >/dev/null
cmake --build "$build" --parallel "${LUMENTA_JOBS:-$(nproc)}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/Lumenta" --demo "$@"
fi

snapshots="$root/build/snapshots"
log="$build/snapshot-run.log"
rm -rf "$snapshots"
mkdir -p "$snapshots"
echo "No display: the demo snapshot run, offscreen, into $snapshots"
status=0
QT_QPA_PLATFORM=offscreen LUMENTA_SNAPSHOTS="$snapshots" LUMENTA_SNAPSHOTS_QUIT='' \
  timeout -k 10 600 "$build/bin/Lumenta" --demo "$@" 2>"$log" || status=$?

echo
echo "Files, in the order they were made:"
find "$snapshots" -maxdepth 1 -type f -name '*.png' -printf '%T@ %f\n' | sort -n | sed 's/^[^ ]* /  /'
echo
echo "Lines:"
# The offscreen platform's own notices are left out.
grep -v -E '^(This plugin does not support |QStandardPaths: )' "$log" | sed 's/^/  /' || true
if [ "$status" -ne 0 ]; then
  echo "Lumenta exited with status $status" >&2
fi
exit "$status"
