#!/usr/bin/env bash
# Load benchmark of zefa-server on loopback: reads of the exhibition list and of all photos with
# 1 and 16 connections, the exhibition list again while 500 slow connections are held open,
# then concurrent writes checked for lost or altered rows.
#   server/bench/run_bench.sh [BUILD_DIR]     (BUILD_DIR holds zefa-server and bench/zefa-bench)
# Environment: ZEFA_BENCH_SECONDS (default 10 per read scenario), ZEFA_BENCH_IDLE (default 500).
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/server}"
server_bin="$build/zefa-server"
bench_bin="$build/bench/zefa-bench"
seconds="${ZEFA_BENCH_SECONDS:-10}"
idle="${ZEFA_BENCH_IDLE:-500}"
for bin in "$server_bin" "$bench_bin"; do
  [ -x "$bin" ] || { echo "run_bench: missing $bin (build the server first)" >&2; exit 1; }
done

data="$(mktemp -d)/data"
password="bench-$(head -c 12 /dev/urandom | base64 | tr '+/' 'xy')"
ZEFA_ADMIN_PASSWORD="$password" ZEFA_MASTER_PASSWORD="$password-m" \
  "$server_bin" init --data "$data" --admin-email bench@zefa.example --demo </dev/null >/dev/null

"$server_bin" serve --data "$data" --listen 127.0.0.1:0 >"$data/server.log" 2>"$data/access.log" </dev/null &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -rf "$(dirname "$data")"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  grep -q '^listening on ' "$data/server.log" && break
  sleep 0.1
done
port="$(sed -n 's/^listening on https:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$data/server.log")"
[ -n "$port" ] || { cat "$data/server.log" "$data/access.log" >&2; exit 1; }

common=(--port "$port" --ca "$data/ca.pem")
echo "zefa-server load benchmark, $(nproc) cores shared by server and client, ${seconds}s per read scenario"
for path in /api/eventos_list.php /api/orquidea_fotos_list.php; do
  for connections in 1 16; do
    "$bench_bin" read "${common[@]}" --path "$path" --connections "$connections" --seconds "$seconds"
  done
done
echo "while $idle slow connections are held open:"
"$bench_bin" read "${common[@]}" --path /api/eventos_list.php --connections 16 --seconds "$seconds" --idle "$idle"
ZEFA_BENCH_EMAIL=bench@zefa.example ZEFA_BENCH_PASSWORD="$password" \
  "$bench_bin" write "${common[@]}" --connections 16 --per-connection 100
