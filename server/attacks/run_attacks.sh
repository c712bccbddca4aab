#!/usr/bin/env bash
# Replays the attacks of issue 13 against a zefa-server binary on loopback and prints, per
# attack, the server's peak memory and whether an ordinary read still answered within 1 s.
#   server/attacks/run_attacks.sh [BUILD_DIR_OR_BINARY] [attack numbers...]
# Needs Python 3; the full-disk attack needs root (a 1 MiB tmpfs) and is skipped otherwise.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
target="${1:-$here/../../build-server}"
shift || true
[ -d "$target" ] && target="$target/zefa-server"
[ -x "$target" ] || { echo "run_attacks: no zefa-server at $target" >&2; exit 1; }
only=()
[ $# -gt 0 ] && only=(--only "$@")
exec python3 "$here/attack.py" --server "$target" "${only[@]}"
