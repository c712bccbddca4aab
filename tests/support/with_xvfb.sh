#!/bin/sh
# Runs a command on a private virtual X display, for tests of what only the hardware scene graph draws
# (shader effects): the offscreen platform the other tests use renders with the software renderer.
#   with_xvfb.sh COMMAND [ARGS...]
set -eu
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT INT TERM
for _ in $(seq 1 200); do
  [ -s "$display_file" ] && break
  sleep 0.05
done
[ -s "$display_file" ] || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$display_file")"
export DISPLAY
export QT_QPA_PLATFORM=xcb
unset QT_QUICK_BACKEND
"$@"
