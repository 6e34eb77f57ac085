#!/usr/bin/env bash
# Builds the release programs and runs the main job.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMENTA_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
"$build/bin/panelscope" --demo "$@"
