#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs one of them, seeded from
# tests/data and ../shared/data. Extra arguments go to libFuzzer.
#   ./scripts/fuzz.sh                        # list the targets
#   ./scripts/fuzz.sh settings -max_total_time=300
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
targets=(settings recovery virtual-displays disconnected-displays machine-fixture simulated-state cube edid)

if [ $# -eq 0 ]; then
  echo "Usage: $0 TARGET [libFuzzer options]"
  echo "Targets: ${targets[*]}"
  exit 2
fi
target="$1"
shift
if ! command -v clang++ >/dev/null; then
  echo "The fuzz targets need clang: sudo apt-get install clang" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMENTA_FUZZ=ON -DLUMENTA_SANITIZE=ON -DLUMENTA_TESTS=OFF -DLUMENTA_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "fuzz-$target"

# New inputs go into the first folder; the seed folders are only read.
corpus="$build/corpus/$target"
mkdir -p "$corpus"
seeds=("$root/tests/data")
if [ -d "$root/../shared/data" ]; then seeds+=("$root/../shared/data"); fi
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
exec "$build/bin/fuzz-$target" "$corpus" "${seeds[@]}" "$@"
