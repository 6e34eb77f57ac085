#!/bin/sh
# What the launch costs: wall-clock milliseconds from starting the process to
# the main window's first frame and the peak resident memory then, of the
# app's launch (`launch_probe --demo`: main.cpp's launch, ended at that frame)
# beside its floors, a plain Qt main window of the same size (`launch_floor
# window`), that window with a menu bar and a line of text (`launch_floor text`:
# a font loaded) and a bare QApplication (`launch_floor bare`). They run in turn,
# `rounds` times, offscreen with a private home each time; the medians are
# printed, and the app's beside the plain window's as a ratio.
#
#   bench/launch-cost.sh [build folder, default build/release] [rounds, default 15]
#
# Pin it to one CPU for steadier figures: taskset -c 3 bench/launch-cost.sh
set -eu

build=${1:-build/release}
rounds=${2:-15}
probe="$build/bin/launch_probe"
floor="$build/bin/launch_floor"
for program in "$probe" "$floor"; do
    [ -x "$program" ] || { echo "launch-cost: $program is missing; build the release tree first." >&2; exit 1; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# One launch: appends "<ms> <peak KiB>" to the file named first.
launch() {
    out=$1
    shift
    rm -rf "$home"/run
    mkdir -p "$home/run/config" "$home/run/data" "$home/run/cache" "$home/run/runtime"
    chmod 700 "$home/run/runtime"
    env QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 HOME="$home/run" XDG_CONFIG_HOME="$home/run/config" \
        XDG_DATA_HOME="$home/run/data" XDG_CACHE_HOME="$home/run/cache" XDG_RUNTIME_DIR="$home/run/runtime" \
        LUMENTA_LAUNCH_T0="$(date +%s%N)" "$@" 2>/dev/null >>"$out"
}

# A first launch of each warms the file cache; it is not counted.
launch /dev/null "$probe" --demo
launch /dev/null "$floor" window
launch /dev/null "$floor" text
launch /dev/null "$floor" bare
i=0
while [ "$i" -lt "$rounds" ]; do
    launch "$home/app" "$probe" --demo
    launch "$home/window" "$floor" window
    launch "$home/text" "$floor" text
    launch "$home/bare" "$floor" bare
    i=$((i + 1))
done

median() {
    sort -n -k"$2" "$1" | awk -v column="$2" '{ v[NR] = $column } END { m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'
}

app_ms=$(median "$home/app" 1)
window_ms=$(median "$home/window" 1)
text_ms=$(median "$home/text" 1)
bare_ms=$(median "$home/bare" 1)
printf '%-36s %8.1f ms %8.1f MiB peak\n' "Lumenta --demo, to first frame" "$app_ms" "$(median "$home/app" 2 | awk '{ print $1 / 1024 }')"
printf '%-36s %8.1f ms %8.1f MiB peak\n' "plain Qt main window (floor)" "$window_ms" "$(median "$home/window" 2 | awk '{ print $1 / 1024 }')"
printf '%-36s %8.1f ms %8.1f MiB peak\n' "plain window with text (floor)" "$text_ms" "$(median "$home/text" 2 | awk '{ print $1 / 1024 }')"
printf '%-36s %8.1f ms %8.1f MiB peak\n' "bare QApplication" "$bare_ms" "$(median "$home/bare" 2 | awk '{ print $1 / 1024 }')"
awk -v a="$app_ms" -v w="$window_ms" -v t="$text_ms" -v b="$bare_ms" \
    'BEGIN { printf "app / plain window %.2f×, app / window with text %.2f×, app / bare QApplication %.2f×  (medians of %d)\n", a / w, a / t, a / b, '"$rounds"'
             printf "window with text / plain window %.2f×: what any window with words costs beside the plain one\n", t / w }'
