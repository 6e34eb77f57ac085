#!/usr/bin/env bash
# Runs app tests with accessibility really on: a private X server (Xvfb), a
# private session bus with the accessibility bus on it, the xcb platform and
# Qt's AT-SPI bridge always on. Usage: run-live.sh <app_tests> [gtest options…]
# Offscreen, Qt has no accessibility bridge and widgets send no accessibility
# events, so faults that only show while a client listens are only seen here.
set -euo pipefail
if [ -z "${LUMENTA_LIVE_SESSION:-}" ]; then
  exec env LUMENTA_LIVE_SESSION=1 dbus-run-session -- "$0" "$@"
fi
# shellcheck source=desktop-session.sh
. "$(dirname "$0")/desktop-session.sh"

work=$(mktemp -d)
start_desktop_session "$work"
cleanup() {
  kill "$bus" "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# libxkbcommon-x11 (connecting to X) calls strndup on names that are not
# NUL-terminated within the bound; the strict string check would report that
# inside the system library, so it is off for this run only.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 LUMENTA_ACCESSIBILITY_LIVE=1
"$@"
