#!/bin/bash
# A manual check: what Orca says of the running app. Starts Xvfb (a free
# display), the accessibility bus, openbox, Orca logging its speech
# (orca-logging.py), then `Lumenta --demo` over a library of <presets> saved
# presets, brings its main window up and runs the keys script (xdotool, with
# DISPLAY set; OUT names the output folder). Prints the spoken lines, which are
# also left in <out>/speech.txt beside Orca's debug file and the app's output.
# The keys script may ask for Orca's Where Am I with `kill -USR1 "$ORCA_PID"`.
# usage: dbus-run-session -- orca-session.sh <Lumenta> <presets> <out> <keys script>
set -u
app=$1 count=$2 out=$3 keys=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
# shellcheck source=desktop-session.sh
. "$here/desktop-session.sh"
start_desktop_session "$work"
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache \
    XDG_RUNTIME_DIR=$work/run XDG_STATE_HOME=$work/state
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/Lumenta-Demo"
chmod 700 "$XDG_RUNTIME_DIR"
# The library: <presets> presets of both demo displays, "Preset 1"…
/usr/bin/python3 - "$count" "$XDG_DATA_HOME/Lumenta-Demo/settings.json" <<'PY'
import json, sys, uuid
count, path = int(sys.argv[1]), sys.argv[2]
presets = [{"configurations": [{"displayID": display, "origin": {"x": 0, "y": 0}, "softwareBrightness": 1}
                               for display in ("demo-built-in", "demo-studio")],
            "createdAt": "2025-01-05T10:00:00Z", "id": str(uuid.uuid4()).upper(), "name": "Preset %d" % (n + 1)}
           for n in range(count)]
json.dump({"displayNames": {}, "favoriteModes": {}, "groups": [], "presets": presets, "schemaVersion": 1},
          open(path, "w"), indent=2)
PY
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb LANG=C.UTF-8
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:strict_string_checks=0"
/usr/bin/python3 "$here/orca-logging.py" -d braille --debug-file "$out/orca.log" >"$out/orca.err" 2>&1 &
orca=$!
sleep 3
"$app" --demo >"$out/app.out" 2>"$out/app.err" &
pid=$!
sleep "${STARTWAIT:-6}"
# A second launch brings the running copy's main window forward.
"$app" --demo >/dev/null 2>&1
sleep 3
window=$(xdotool search --name "^Lumenta$" | head -1)
[ -n "$window" ] && xdotool windowactivate --sync "$window"
sleep 2
OUT=$out ORCA_PID=$orca bash "$keys"
sleep "${ENDWAIT:-4}"
kill "$pid" "$orca" 2>/dev/null
sleep 1
kill "$wm" "$bus" "$xvfb" 2>/dev/null
wait 2>/dev/null
rm -rf "$work"
sed -n "s/.*SPEECH OUTPUT: '\(.*\)'{.*/\1/p" "$out/orca.log" | tee "$out/speech.txt"
grep -m1 "ERROR: AddressSanitizer\|runtime error" "$out/app.err"
exit 0
