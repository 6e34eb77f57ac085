#!/bin/sh
# What the running app costs at rest: CPU milliseconds per second and wake-ups
# (voluntary and involuntary context switches of all its threads) per second of
# `Lumenta --demo` with its main window shown offscreen, beside the floor, a
# plain Qt window of the same size (idle_floor), and that window with a
# one-second timer doing nothing (what a one-second tick costs by itself). Each
# program gets a private home, runs `settle` seconds untimed (by default 35:
# longer than the 30 s after which Qt's thread pool ends the idle threads that
# painted the first frames, so their endings are not counted as wake-ups),
# then `seconds` measured.
#
#   bench/idle-cost.sh [build folder, default build/release] [seconds, default 20]
#
# CPU time is the per-thread run time in /proc/<pid>/task/*/schedstat (ns);
# threads that end during the window count up to their last sample.
set -eu

build=${1:-build/release}
seconds=${2:-20}
settle=${SETTLE:-35}
app="$build/bin/Lumenta"
floor="$build/bin/idle_floor"
for program in "$app" "$floor"; do
    [ -x "$program" ] || { echo "idle-cost: $program is missing; build the release tree first." >&2; exit 1; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# One line per live thread: id, run time in ns, context switches.
sample() {
    for task in /proc/"$1"/task/*; do
        tid=${task##*/}
        run=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) || continue
        switches=$(awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }' "$task/status" 2>/dev/null) ||
            continue
        echo "$tid $run $switches"
    done
}

measure() {
    label=$1
    shift
    rm -rf "$home"/*
    mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        "$@" >/dev/null 2>&1 &
    pid=$!
    sleep "$settle"
    sample "$pid" >"$home/before"
    sleep "$seconds"
    sample "$pid" >"$home/after"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Threads alive at the end count from their first sample (or from zero when
    # they started during the window).
    awk -v label="$label" -v seconds="$seconds" '
        NR == FNR { run[$1] = $2; sw[$1] = $3; next }
        { dr += $2 - run[$1]; ds += $3 - sw[$1]; threads++ }
        END { printf "%-28s %8.3f ms CPU/s %8.2f wake-ups/s  (%d threads)\n", label, dr / 1e6 / seconds, ds / seconds, threads }
    ' "$home/before" "$home/after"
}

measure "Lumenta --demo, window shown" "$app" --demo
measure "plain Qt window (floor)" "$floor"
measure "plain Qt window, 1-s timer" "$floor" --tick
