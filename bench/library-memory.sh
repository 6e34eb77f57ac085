#!/bin/sh
# What a long library costs the running app in memory at rest: the resident
# size (VmRSS) of `Lumenta --demo` with its main window shown offscreen, once
# with an empty library and once with `count` presets in its settings file
# (written by library_file exactly as the app saves them), each after `settle`
# seconds (by default 20: the launch read and the first frames long done).
# With gdb at hand, each app is then made to return its free heap
# (malloc_trim(0)) and measured again: what is left is what it really holds, so
# the difference of the two is the library's own cost, and the mark the app
# should stay under at rest is the empty app plus 1.5 times that. library_file
# adds the heap of the settings document alone once read.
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

# Resident KiB of the app after it settled, with or without the library, then
# (with gdb) after it returned its free heap.
resident() {
    rm -rf "${home:?}"/*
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
    rest=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    live=0
    if command -v gdb >/dev/null; then
        gdb -p "$pid" -batch -ex 'call (int) malloc_trim(0)' >/dev/null 2>&1 &&
            live=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$rest $live"
}

empty=$(resident 0)
full=$(resident "$count")
document=$(cat "$home/heap")
echo "$empty $full" | awk -v document="$document" -v count="$count" '{
    printf "empty library        %8.1f MiB resident at rest", $1 / 1024
    if ($2 > 0) printf ", %8.1f MiB after malloc_trim", $2 / 1024
    printf "\n%6d presets        %8.1f MiB resident at rest", count, $3 / 1024
    if ($4 > 0) printf ", %8.1f MiB after malloc_trim", $4 / 1024
    printf "\nthe settings document alone once read: %.1f MiB of heap\n", document
    if ($2 > 0 && $4 > 0) {
        library = ($4 - $2) / 1024
        mark = $1 / 1024 + 1.5 * library
        printf "the library'"'"'s cost to the app: %.1f MiB; mark (empty + 1.5 x that): %.1f MiB, %s\n", library, mark,
            $3 / 1024 <= mark ? "within" : "over"
    }
}'
