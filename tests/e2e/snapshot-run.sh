#!/usr/bin/env bash
# The app end to end, headless: the demo snapshot run, then one snapshot run over
# the simulated Mac. Each run gets a private home, offscreen Qt, a UTF-8 locale
# and a time limit, and is checked for its exit status, its lines in order and
# its pictures.
#   snapshot-run.sh <Lumenta binary> <source folder>
set -uo pipefail
lumenta="$1"
root="$2"
limit="${LUMENTA_E2E_TIME_LIMIT:-180}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL [$run]: $*" >&2
  failures=$((failures + 1))
}

# "width height" of a PNG file, or nothing when it is not one.
png_size() {
  local hex
  hex="$(od -An -v -tx1 -N24 "$1" 2>/dev/null | tr -d ' \n')"
  [ "${#hex}" -eq 48 ] || return 1
  [ "${hex:0:16}" = 89504e470d0a1a0a ] || return 1
  [ "${hex:24:8}" = 49484452 ] || return 1
  echo "$((16#${hex:32:8})) $((16#${hex:40:8}))"
}

# Runs the app once into $work/<run>/snapshots with the extra environment given.
run_app() {
  local home="$work/$run/home"
  mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime" "$work/$run/snapshots"
  chmod 700 "$home/runtime"
  local started=$SECONDS
  timeout -k 10 "$limit" env -u DISPLAY -u WAYLAND_DISPLAY -u LUMENTA_SIM_MACHINE -u LUMENTA_SIM_STATE -u LUMENTA_FEED_URL \
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    LUMENTA_SNAPSHOTS="$work/$run/snapshots" LUMENTA_SNAPSHOTS_QUIT='' "$@" \
    >"$work/$run/stdout" 2>"$work/$run/stderr"
  status=$?
  echo "[$run] exit status $status after $((SECONDS - started)) s"
  [ "$status" -ne 124 ] || echo "[$run] stopped after the time limit of $limit s" >&2
  grep -E '^(panel navigation survived|arrangement: |window (open|closed|reopened): |snapshots done|no window for )' \
    "$work/$run/stderr" >"$work/$run/lines"
  sed 's/^/  /' "$work/$run/lines"
  files="$work/$run/snapshots"
}

expect_status_zero() {
  [ "$status" -eq 0 ] || { fail "exit status $status"; sed 's/^/  stderr: /' "$work/$run/stderr" | tail -n 40 >&2; }
}

# The run's lines, exactly these, in this order (regular expressions).
expect_lines() {
  local expected=("$@") actual=()
  if grep -q '^no window for ' "$work/$run/lines"; then
    fail "a scene had no window: $(grep '^no window for ' "$work/$run/lines" | tr '\n' ' ')"
  fi
  mapfile -t actual <"$work/$run/lines"
  if [ "${#actual[@]}" -ne "${#expected[@]}" ]; then
    fail "${#actual[@]} lines, expected ${#expected[@]}"
    return
  fi
  local i
  for i in "${!expected[@]}"; do
    [[ "${actual[$i]}" =~ ^${expected[$i]}$ ]] || fail "line $((i + 1)) is \"${actual[$i]}\", expected \"${expected[$i]}\""
  done
}

# A PNG whose size lies within the given bounds.
expect_png() {
  local name="$1" min_w="$2" max_w="$3" min_h="$4" max_h="$5" size
  if [ ! -f "$files/$name" ]; then
    fail "no $name"
    return
  fi
  if ! size="$(png_size "$files/$name")"; then
    fail "$name is not a PNG"
    return
  fi
  local w="${size% *}" h="${size#* }"
  if [ "$w" -lt "$min_w" ] || [ "$w" -gt "$max_w" ] || [ "$h" -lt "$min_h" ] || [ "$h" -gt "$max_h" ]; then
    fail "$name is $w × $h"
  fi
}

main_png() { expect_png "$1" 1000 1120 1100 1300; }
panel_png() { expect_png "$1" 120 800 60 1300; }

pages=(Arrangement Presets Groups Virtual_Displays File_Tools Diagnostics Settings)
demo_only=(menu-disconnect-pending.png menu-disconnected.png menu-detail-off.png main-display-off.png
  menu-dimmed.png main-arranged.png)

# ---- the demo run ----
run=demo
run_app "$lumenta" --demo
expect_status_zero
expect_lines 'panel navigation survived' \
  'arrangement: pending after moves (true|false)/(true|false), origin (-?[0-9]+,-?[0-9]+|-)' \
  'window open: dock' 'window closed: menu-bar-only, running' 'window reopened: dock, visible=true' \
  'snapshots done'
for name in main-display-MacBook_Pro.png main-display-Studio_Monitor.png main-display-off.png main-arranged.png; do
  main_png "$name"
done
for page in "${pages[@]}"; do main_png "main-page-$page.png"; done
for name in menu.png menu-disconnect-pending.png menu-disconnected.png menu-detail-off.png \
  menu-detail-demo-built-in.png menu-detail-demo-studio.png menu-dimmed.png; do
  panel_png "$name"
done
count="$(find "$files" -maxdepth 1 -type f | wc -l)"
[ "$count" -eq 18 ] || fail "$count files, expected 18"

# ---- over the simulated Mac ----
run=simulated
machine="$root/Platform/Simulated/machines/desk.json"
displays="$(grep -c '"uuid"' "$machine")"
run_app env LUMENTA_SIM_MACHINE="$machine" LUMENTA_SIM_STATE="$work/$run/sim-state.json" "$lumenta"
expect_status_zero
expect_lines 'panel navigation survived' \
  'window open: dock' 'window closed: menu-bar-only, running' 'window reopened: dock, visible=true' \
  'snapshots done'
for page in "${pages[@]}"; do main_png "main-page-$page.png"; done
panel_png menu.png
for name in "${demo_only[@]}"; do
  [ ! -e "$files/$name" ] || fail "demo-only $name was made"
done
shown="$(find "$files" -maxdepth 1 -name 'main-display-*.png' | wc -l)"
[ "$shown" -eq "$displays" ] || fail "$shown display pictures, expected $displays"
for name in "$files"/main-display-*.png; do [ -e "$name" ] && main_png "$(basename "$name")"; done
details="$(find "$files" -maxdepth 1 -name 'menu-detail-*.png' | wc -l)"
[ "$details" -eq "$displays" ] || fail "$details panel details, expected $displays"
for name in "$files"/menu-detail-*.png; do [ -e "$name" ] && panel_png "$(basename "$name")"; done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "both runs passed"
