# Sourced by the benchmark scripts that draw on a display: makes a scratch folder (removed at exit), a
# display (a private Xvfb on ZEFA_BENCH_DISPLAY, else on the display given as the first argument, when
# DISPLAY is not set; stopped at exit), the xcb platform and a private XDG_RUNTIME_DIR.
#   . bench_display.sh :57
scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY="${ZEFA_BENCH_DISPLAY:-$1}"
  Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
