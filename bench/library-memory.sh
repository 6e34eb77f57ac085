#!/bin/sh
# What a long library costs the running app in memory at rest: the resident
# size (VmRSS) of `Lumenta --demo` with its main window shown offscreen, once
# with an empty library and once with `count` presets in its settings file
# (written by library_file exactly as the app saves them), each after `settle`
# seconds (by default 20: the launch read and the first frames long done).
# Beside them the heap the library itself holds once read (library_file), and
# the mark the app should stay under: the empty app plus 1.5 times that heap.
#
#   bench/library-memory.sh [build folder, default build/release] [count, default 10000]
#
# Pin it to a CPU for steadier figures: taskset -c 3 bench/library-memory.sh
set -eu

build=${1:-build/release}
count=${2:-10000}
settle=${SETTLE:-20}
app="$build/bin/Lumenta"
writer="$build/bin/library_file"
for program in "$app" "$writer"; do
    [ -x "$program" ] || { echo "library-memory: $program is missing; build the release tree first." >&2; exit 1; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# Resident KiB of the app after it settled, with or without the library.
resident() {
    rm -rf "$home"/*
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    if [ "$1" -gt 0 ]; then
        env QT_QPA_PLATFORM=offscreen "$writer" "$1" "$home/data/Lumenta-Demo/settings.json" >"$home/heap"
    fi
    env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        "$app" --demo >/dev/null 2>&1 &
    pid=$!
    sleep "$settle"
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

empty=$(resident 0)
full=$(resident "$count")
heap=$(cat "$home/heap")
awk -v empty="$empty" -v full="$full" -v heap="$heap" -v count="$count" 'BEGIN {
    mark = empty / 1024 + 1.5 * heap
    printf "empty library                 %8.1f MiB resident\n", empty / 1024
    printf "%6d presets                %8.1f MiB resident\n", count, full / 1024
    printf "the library'"'"'s own heap         %8.1f MiB\n", heap
    printf "mark: empty + 1.5 x heap      %8.1f MiB  (%s)\n", mark, full / 1024 <= mark ? "within" : "over"
}'
