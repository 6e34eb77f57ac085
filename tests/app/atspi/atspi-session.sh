#!/bin/bash
# A manual check: starts Xvfb and the accessibility bus, runs the app with
# accessibility always on under AddressSanitizer, then the client given after it.
# Run inside dbus-run-session (see README.md).
# usage: atspi-session.sh <Lumenta binary> <client command...>
# Runs inside dbus-run-session + Xvfb
set -u
BIN=$1; shift
# shellcheck source=desktop-session.sh
. "$(dirname "$0")/desktop-session.sh"
SESSION=$(mktemp -d)
start_desktop_session "$SESSION" 1920x1080x24
XPID=$xvfb BPID=$bus
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
export GTK_MODULES=gail:atk-bridge
T=$(mktemp -d)
export HOME=$T XDG_CONFIG_HOME=$T/config XDG_DATA_HOME=$T/data XDG_CACHE_HOME=$T/cache XDG_RUNTIME_DIR=$T/run XDG_STATE_HOME=$T/state
mkdir -p $XDG_RUNTIME_DIR; chmod 700 $XDG_RUNTIME_DIR
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_SCALE_FACTOR=1 LANG=C.UTF-8
$BIN ${APPARGS:-} > $T/app.out 2> $T/app.err &
APID=$!
echo "APP PID $APID HOME $T"
sleep ${STARTWAIT:-4}
"$@"
CRC=$?
sleep 1
if kill -0 $APID 2>/dev/null; then echo "APP ALIVE"; kill $APID; sleep 2; kill -9 $APID 2>/dev/null; else wait $APID; echo "APP EXITED rc=$?"; fi
echo "CLIENT rc=$CRC"
grep -m1 -n "ERROR: AddressSanitizer\|runtime error" $T/app.err && sed -n '/ERROR: AddressSanitizer/,/^$/p' $T/app.err | head -40
grep -c "Invalid index" $T/app.err
kill $BPID 2>/dev/null; kill $XPID 2>/dev/null; rm -rf "$SESSION"
wait 2>/dev/null
