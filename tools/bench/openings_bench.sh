#!/usr/bin/env bash
# First-opening benchmark (tools/bench/openings_bench.py) on an X display: a private Xvfb when DISPLAY is
# not set, the xcb platform, so the render side of each opening counts.
#   tools/bench/openings_bench.sh BUILD_DIR DEMO_DIR HOST:PORT [openings_bench.py options...]
# BUILD_DIR holds tests/bench_first_openings; the demo server of DEMO_DIR must be listening on HOST:PORT
# (tools/demo_server.sh DEMO_DIR with ZEFA_LISTEN=HOST:PORT).
# Environment: ZEFA_BENCH_DISPLAY (default :58), the Xvfb display used when DISPLAY is not set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:?usage: openings_bench.sh BUILD_DIR DEMO_DIR HOST:PORT [options]}")"
demo="$(realpath "${2:?usage: openings_bench.sh BUILD_DIR DEMO_DIR HOST:PORT [options]}")"
host="${3:?usage: openings_bench.sh BUILD_DIR DEMO_DIR HOST:PORT [options]}"
shift 3
bench="$build/tests/bench_first_openings"
[ -x "$bench" ] || { echo "openings_bench: missing $bench (build the target bench_first_openings)" >&2; exit 1; }

. "$here/bench_display.sh" :58
cd "$here"
python3 "$here/openings_bench.py" --bench "$bench" --demo "$demo" --host "$host" "$@"
