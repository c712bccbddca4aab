#!/usr/bin/env bash
# Start-up benchmark of the client (tools/bench/startup_bench.py) in a desktop-like session: an X display
# (a private Xvfb when DISPLAY is not set) and a private session bus with an unlocked, empty keyring, so
# the start reads a credential store that holds no token, as on a desktop after a logout.
#   tools/bench/startup_bench.sh BUILD_DIR [startup_bench.py options...]
# BUILD_DIR holds app/zefa and tests/bench_startup_reference (a Release build); the server that build
# points at (ZEFA_API_HOST) must be running, e.g. tools/demo_server.sh with ZEFA_LISTEN set to it.
# Environment: ZEFA_BENCH_DISPLAY (default :57), the Xvfb display used when DISPLAY is not set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: startup_bench.sh BUILD_DIR [options]}"
shift
zefa="$build/app/zefa"
reference="$build/tests/bench_startup_reference"
for bin in "$zefa" "$reference"; do
  [ -x "$bin" ] || { echo "startup_bench: missing $bin (build targets zefa and bench_startup_reference)" >&2; exit 1; }
done

. "$here/bench_display.sh" :57
# The keyring lives in its own data folder; each run of the client gets fresh XDG folders of its own.
export XDG_DATA_HOME="$scratch/keyring"
dbus-run-session -- sh -c '
  echo -n zefa-bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec python3 "$@"
' sh "$here/startup_bench.py" --zefa "$zefa" --reference "$reference" "$@"
