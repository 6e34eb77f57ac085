#!/usr/bin/env bash
# Tries the status item and its panel as a person uses them, under a real X
# server with a system tray (trayer), and counts what goes wrong. Manual: not
# run by CTest. See README.md beside this file.
#
#   tests/app/x11/tray-trial.sh [--app PATH] [--machine FIXTURE] [--edge top|bottom|left|right]
#                               [--repeat N] [--out DIR] [TRIAL...]
#
# Trials: anchor, double, quit, icon (default: all four).
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
app="$root/build/release/bin/Lumenta"
machine=""
edge=top
repeat=20
out=""
trials=()

while [ $# -gt 0 ]; do
    case "$1" in
        --app) app=$2; shift 2 ;;
        --machine) machine=$2; shift 2 ;;
        --edge) edge=$2; shift 2 ;;
        --repeat) repeat=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        anchor|double|quit|icon) trials+=("$1"); shift ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[ ${#trials[@]} -eq 0 ] && trials=(anchor double quit icon)
for tool in Xvfb trayer xdotool xwininfo xev import; do
    command -v "$tool" > /dev/null || { echo "missing $tool (apt-get install xvfb trayer xdotool x11-utils imagemagick)" >&2; exit 2; }
done
[ -x "$app" ] || { echo "no app at $app (build the release target Lumenta first)" >&2; exit 2; }

out=${out:-$(mktemp -d /tmp/tray-trial.XXXXXX)}
mkdir -p "$out"
home="$out/home"
rm -rf "$home"
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"

# A free display number.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
if [ -n "$machine" ]; then export LUMENTA_SIM_MACHINE=$machine; app_args=(); else app_args=(--demo); fi

screen_w=1440 screen_h=900
pids=()
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2> /dev/null && wait "$app_pid" 2> /dev/null
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
    wait 2> /dev/null
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp > "$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xwininfo -root > /dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox > /dev/null; then
    openbox > "$out/openbox.log" 2>&1 &
    pids+=($!)
    sleep 0.5
fi

tray_pid=""
start_tray() {  # start_tray TINT
    [ -n "$tray_pid" ] && { kill "$tray_pid" 2> /dev/null; wait "$tray_pid" 2> /dev/null; }
    trayer --edge "$edge" --align right --widthtype request --height 28 --transparent true --alpha 0 \
        --tint "$1" > "$out/trayer.log" 2>&1 &
    tray_pid=$!
    sleep 1
}

# Window helpers: "x y w h viewable" in root coordinates.
geometry() {
    xwininfo -id "$1" 2> /dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} /Map State/{m=($3=="IsViewable")} END{print x, y, w, h, m}'
}
# The app's windows named "Lumenta": the tray icon is small, the panel 300 wide.
find_window() {  # find_window icon|panel
    local id w h
    while read -r id w h; do
        case "$1" in
            icon) [ "$w" -ge 8 ] && [ "$w" -le 64 ] && [ "$h" -ge 8 ] && { echo "$id"; return; } ;;
            panel) [ "$w" -eq 300 ] && { echo "$id"; return; } ;;
        esac
    done < <(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Lumenta": ("[^"]*" "Lumenta")  *\([0-9]*\)x\([0-9]*\)+.*/\1 \2 \3/p')
}
icon=""
icon_x=0 icon_y=0
locate_icon() {
    icon=""
    for _ in $(seq 50); do icon=$(find_window icon); [ -n "$icon" ] && break; sleep 0.1; done
    [ -n "$icon" ] || { echo "the tray icon did not appear" >&2; exit 1; }
    read -r x y w h _ <<< "$(geometry "$icon")"
    icon_x=$((x + w / 2)) icon_y=$((y + h / 2))
    icon_rect="$x $y $w $h"
}
start_app() {
    "$app" "${app_args[@]}" > "$out/app.out" 2> "$out/app.err" &
    app_pid=$!
    locate_icon
    sleep 1.5
}
stop_app() {
    [ -n "$app_pid" ] || return
    kill "$app_pid" 2> /dev/null
    wait "$app_pid" 2> /dev/null
    app_pid=""
}
press_icon() { xdotool mousemove "$icon_x" "$icon_y" click 1; sleep 0.7; }
panel=""
panel_open() { [ -n "$panel" ] && [ "$(geometry "$panel" | cut -d' ' -f5)" = 1 ]; }
open_panel() {
    panel_open || press_icon
    [ -n "$panel" ] || panel=$(find_window panel)
    panel_open
}
close_panel() { if panel_open; then press_icon; fi; }
click_in_panel() {  # click_in_panel DX DY: a point of the panel, from its top-left
    read -r x y _ _ _ <<< "$(geometry "$panel")"
    xdotool mousemove $((x + $1)) $((y + $2)) click 1
}
# Whether two rectangles "x y w h" overlap.
overlaps() {
    read -r ax ay aw ah <<< "$1"
    read -r bx by bw bh <<< "$2"
    [ "$ax" -lt $((bx + bw)) ] && [ "$bx" -lt $((ax + aw)) ] && [ "$ay" -lt $((by + bh)) ] && [ "$by" -lt $((ay + ah)) ]
}

# (a) The panel keeps the place it opened at while a pending card comes and
# goes with the pointer over the panel, stays on the screen and off the icon.
trial_anchor() {
    local runs=0 moved=0 outside=0 covers=0 failed=0
    for i in $(seq "$repeat"); do
        close_panel
        open_panel || { failed=$((failed + 1)); continue; }
        click_in_panel 166 27; sleep 0.8  # the first display's row: its detail
        read -r x0 y0 w0 h0 _ <<< "$(geometry "$panel")"
        local below=1
        read -r _ iy _ _ <<< "$icon_rect"
        [ "$y0" -lt "$iy" ] && below=0
        local bad_move=0 bad_out=0 bad_cover=0 steps=0
        # A preview ended by Revert, one ended by Keep, one back to the first mode by Keep.
        for step in "60 156 82" "60 156 210" "195 114 210"; do
            read -r tx ty ex <<< "$step"
            for phase in card end; do
                if [ "$phase" = card ]; then click_in_panel "$tx" "$ty"; sleep 1; else click_in_panel "$ex" 80; sleep 1.2; fi
                read -r x y w h m <<< "$(geometry "$panel")"
                steps=$((steps + 1))
                if [ "$m" != 1 ]; then bad_move=1; echo "  run $i: the panel closed ($phase)" >> "$out/anchor.log"; break 2; fi
                if [ "$below" = 1 ]; then
                    { [ "$x" != "$x0" ] || [ "$y" != "$y0" ]; } && bad_move=1
                else
                    { [ "$x" != "$x0" ] || [ $((y + h)) != $((y0 + h0)) ]; } && bad_move=1
                fi
                { [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt $screen_w ] || [ $((y + h)) -gt $screen_h ]; } && bad_out=1
                overlaps "$x $y $w $h" "$icon_rect" && bad_cover=1
                echo "  run $i $phase: $x,$y ${w}x$h (opened at $x0,$y0 ${w0}x$h0)" >> "$out/anchor.log"
            done
        done
        runs=$((runs + 1))
        moved=$((moved + bad_move)) outside=$((outside + bad_out)) covers=$((covers + bad_cover))
    done
    close_panel
    echo "anchor ($edge): $runs runs of 3 previews; moved $moved/$runs, off screen $outside/$runs," \
        "over the icon $covers/$runs, could not open $failed"
}

# (b) Two presses 0.1 s apart toggle the panel twice.
trial_double() {
    local wrong=0 toggles_wrong=0
    open_panel > /dev/null; panel=$(find_window panel)
    for i in $(seq "$repeat"); do
        # Start closed on odd runs, open on even ones.
        if [ $((i % 2)) = 1 ]; then close_panel; else open_panel; fi
        local before=0
        panel_open && before=1
        xev -id "$panel" -event structure > "$out/double-xev.log" 2>&1 &
        local xev_pid=$!
        sleep 0.3
        xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 100 1
        sleep 0.8
        kill "$xev_pid" 2> /dev/null; wait "$xev_pid" 2> /dev/null
        local after=0
        panel_open && after=1
        local toggles
        toggles=$(grep -c '^\(Map\|Unmap\)Notify' "$out/double-xev.log")
        [ "$before" != "$after" ] && wrong=$((wrong + 1))
        [ "$toggles" != 2 ] && toggles_wrong=$((toggles_wrong + 1))
        echo "  run $i: $before -> $after, $toggles map changes" >> "$out/double.log"
    done
    close_panel
    echo "double press: state changed $wrong/$repeat, not exactly two toggles $toggles_wrong/$repeat"
}

# (c) Ctrl+Q with the panel focused quits through the quit path; a change
# pending is reverted on the way out (its recovery record is gone).
trial_quit() {
    local runs=$repeat fails=0 ambiguous=0 records=0
    stop_app
    for i in $(seq "$runs"); do
        start_app
        panel=""
        open_panel
        local pending=$((i % 2))
        if [ "$pending" = 1 ]; then click_in_panel 166 27; sleep 0.8; click_in_panel 60 156; sleep 1; fi
        local focus
        focus=$(xprop -root _NET_ACTIVE_WINDOW 2> /dev/null | sed 's/.*# //')
        local shown
        shown=$(geometry "$panel")
        xdotool key ctrl+q
        local status=timeout
        for _ in $(seq 100); do
            if ! kill -0 "$app_pid" 2> /dev/null; then wait "$app_pid"; status=$?; break; fi
            sleep 0.1
        done
        [ "$status" = timeout ] && stop_app
        app_pid=""
        [ "$status" != 0 ] && fails=$((fails + 1))
        grep -q "Ambiguous shortcut" "$out/app.err" && ambiguous=$((ambiguous + 1))
        [ -n "$(find "$XDG_DATA_HOME" -name recovery.json)" ] && records=$((records + 1))
        echo "  run $i (pending $pending): exit $status; before the keys the panel $panel was at $shown," \
            "the active window $focus" >> "$out/quit.log"
        [ "$status" != 0 ] && cp "$out/app.err" "$out/quit-$i.err"
    done
    start_app
    echo "ctrl+q: not quit with status 0 $fails/$runs, ambiguous shortcut $ambiguous/$runs," \
        "recovery record left $records/$runs"
}

snap() {  # snap GEOMETRY FILE [SCALE]: a part of the screen, enlarged
    import -window root "$out/screen.png" && convert "$out/screen.png" -crop "$1" +repage -scale "${3:-600%}" "$2"
}
# (d) Pictures of the icon on a dark and a light bar, idle and counting down.
trial_icon() {
    for bar in dark:0x202020 light:0xf2f2f2; do
        start_tray "${bar#*:}"
        locate_icon
        sleep 1
        read -r x y w h <<< "$icon_rect"
        local crop="$((w + 16))x$((h + 8))+$((x > 8 ? x - 8 : 0))+$((y > 4 ? y - 4 : 0))"
        snap "$crop" "$out/icon-${bar%%:*}.png"
        panel=""; open_panel; click_in_panel 166 27; sleep 0.8; click_in_panel 60 156; sleep 1.5
        snap "$crop" "$out/icon-${bar%%:*}-countdown.png"
        read -r x y w h _ <<< "$(geometry "$panel")"
        snap "$((w + 16))x$((h + 16))+$((x > 8 ? x - 8 : 0))+$((y > 8 ? y - 8 : 0))" "$out/panel-${bar%%:*}.png" 100%
        click_in_panel 82 80; sleep 1.2
        close_panel
    done
    echo "icon: pictures in $out/icon-*.png and $out/panel-*.png"
}

start_tray 0x202020
# Which window is active, as it changes, for reading a failed run.
xprop -spy -root _NET_ACTIVE_WINDOW > "$out/focus.log" 2>&1 &
pids+=($!)
start_app
for trial in "${trials[@]}"; do
    : > "$out/$trial.log"
    "trial_$trial"
done
echo "details in $out"
