#!/usr/bin/env bash
# Runs app tests on a private X server with a window manager (openbox), so
# that windows get a real frame, placed and sized by the manager, on the xcb
# platform. Usage: run-desktop.sh <screen, such as 1366x768x24> <app_tests> [gtest options…]
set -euo pipefail
# A private session bus: without one, the platform's bus connection fails and
# libdbus leaks what it had set up for it.
if [ -z "${LUMENTA_DESKTOP_SESSION:-}" ] && command -v dbus-run-session >/dev/null; then
  exec env LUMENTA_DESKTOP_SESSION=1 dbus-run-session -- "$0" "$@"
fi
screen=$1
shift
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 4 -screen 0 "$screen" -nolisten tcp 4>"$work/display" 2>/dev/null &
xvfb=$!
read -r number <"$work/display"
export DISPLAY=":$number"
openbox --config-file /dev/null >/dev/null 2>&1 &
wm=$!
cleanup() {
  kill "$wm" "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The window manager is up once it names itself on the root window.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# libxkbcommon-x11 calls strndup on names not NUL-terminated within the bound;
# the strict string check would report that inside the system library.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
export QT_QPA_PLATFORM=xcb
"$@"
