# Sourced by the scripts beside it: starts a private X server (Xvfb, on a
# display number it picks itself) and the accessibility bus on the session bus
# in use, exports DISPLAY, and leaves their process ids in $xvfb and $bus.
# usage: start_desktop_session <work folder> [<screen, default 1280x1024x24>]
start_desktop_session() {
  local work=$1 screen=${2:-1280x1024x24} number launcher
  mkfifo "$work/display"
  Xvfb -displayfd 4 -screen 0 "$screen" -nolisten tcp 4>"$work/display" 2>/dev/null &
  xvfb=$!
  read -r number <"$work/display"
  export DISPLAY=":$number"
  launcher=/usr/libexec/at-spi-bus-launcher
  [ -x "$launcher" ] || launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher
  "$launcher" --launch-immediately >/dev/null 2>&1 &
  bus=$!
}
