#!/usr/bin/env bash
# The storage engines side by side in one run: list reads (the exhibition list at 16 connections,
# kept answers) and concurrent writes, each with req/s and p99, for
#   sqlite  one server on the data folder's SQLite file (the default),
#   pg1     one server on PostgreSQL,
#   pg2     two servers on the same PostgreSQL database and data folder, the load split between them
#           (8 + 8 connections, as a round-robin proxy would; req/s summed, the larger p99 shown).
# The configurations take turns, ROUNDS times (default 3), so that a noisy machine weighs on all alike.
#   server/bench/engines_bench.sh BUILD_DIR     (BUILD_DIR holds zefa-server and bench/zefa-bench)
# ZEFA_BENCH_POSTGRES_URL names a PostgreSQL server (postgresql://USER@HOST:PORT, no database: one is
# created and dropped); ZEFA_BENCH_SECONDS (default 5) per read run. ZEFA_BENCH_BASELINE_SERVER names
# another build of zefa-server (one that reads the same schema) to run as "pg1 base" beside pg1.
set -euo pipefail
build="${1:?usage: engines_bench.sh BUILD_DIR}"
server_bin="$build/zefa-server"
bench_bin="$build/bench/zefa-bench"
pg_server="${ZEFA_BENCH_POSTGRES_URL:?set ZEFA_BENCH_POSTGRES_URL=postgresql://USER@HOST:PORT}"
seconds="${ZEFA_BENCH_SECONDS:-5}"
rounds="${ROUNDS:-3}"
scratch="$(mktemp -d)"
dbname="zefa_bench_$$"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  psql -q "$pg_server/postgres" -c "DROP DATABASE IF EXISTS $dbname WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
password="bench-$(head -c 12 /dev/urandom | base64 | tr '+/' 'xy')"
export ZEFA_ADMIN_PASSWORD="$password" ZEFA_MASTER_PASSWORD="$password-m"
psql -q "$pg_server/postgres" -c "CREATE DATABASE $dbname ENCODING 'UTF8' TEMPLATE template0" >/dev/null
"$server_bin" init --data "$scratch/sqlite" --admin-email bench@zefa.example --demo </dev/null >/dev/null
"$server_bin" init --data "$scratch/pg" --database "$pg_server/$dbname" --admin-email bench@zefa.example \
  --demo </dev/null >/dev/null

start() { # NAME DATA [--database URL]
  start_binary "$server_bin" "$@"
}
start_binary() { # BINARY NAME DATA [--database URL]
  local binary="$1" name="$2" data="$3"
  shift 3
  "$binary" serve --data "$data" "$@" --listen 127.0.0.1:0 >"$scratch/$name.out" 2>/dev/null </dev/null &
  pids+=($!)
  for _ in $(seq 1 100); do grep -q '^listening on ' "$scratch/$name.out" && break; sleep 0.1; done
  sed -n 's/^listening on https:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$scratch/$name.out"
}
port_sqlite="$(start sqlite "$scratch/sqlite")"
port_pg_a="$(start pg-a "$scratch/pg" --database "$pg_server/$dbname")"
port_pg_b="$(start pg-b "$scratch/pg" --database "$pg_server/$dbname")"
baseline="${ZEFA_BENCH_BASELINE_SERVER:-}"
[ -z "$baseline" ] || port_pg_base="$(start_binary "$baseline" pg-base "$scratch/pg" --database "$pg_server/$dbname")"

field() { sed -n "s|.* $1=\([0-9.]*\).*|\1|p"; }
read_run() { # PORT CA CONNECTIONS
  "$bench_bin" read --port "$1" --ca "$2" --path /api/eventos_list.php --connections "$3" --seconds "$seconds" \
    --accept-encoding "gzip, deflate"
}
write_run() { # PORT CA CONNECTIONS
  ZEFA_BENCH_EMAIL=bench@zefa.example ZEFA_BENCH_PASSWORD="$password" \
    "$bench_bin" write --port "$1" --ca "$2" --connections "$3" --per-connection 40
}
two() { # MODE RATE_FIELD: the same run on both PostgreSQL servers at once, 8 connections each
  local a b
  "$1" "$port_pg_a" "$scratch/pg/ca.pem" 8 >"$scratch/two-a" &
  local first=$!
  "$1" "$port_pg_b" "$scratch/pg/ca.pem" 8 >"$scratch/two-b"
  wait "$first"
  a="$(cat "$scratch/two-a")"
  b="$(cat "$scratch/two-b")"
  awk -v name="$2" -v ra="$(field "$2" <<<"$a")" -v rb="$(field "$2" <<<"$b")" \
    -v pa="$(field p99_ms <<<"$a")" -v pb="$(field p99_ms <<<"$b")" \
    'BEGIN { printf "%s=%d p99_ms=%s\n", name, ra + rb, (pa > pb ? pa : pb) }'
}

echo "engines side by side, $(nproc) cores shared by servers, PostgreSQL and clients; load $(cut -d' ' -f1-3 /proc/loadavg)"
# Reads first, all on the demo data: the writes below make the lists grow, and unequally (PostgreSQL
# takes the writes of pg1 and of pg2).
for round in $(seq 1 "$rounds"); do
  echo "round $round"
  echo "  read  sqlite $(read_run "$port_sqlite" "$scratch/sqlite/ca.pem" 16 | grep -o 'req/s=.*')"
  echo "  read  pg1    $(read_run "$port_pg_a" "$scratch/pg/ca.pem" 16 | grep -o 'req/s=.*')"
  [ -z "$baseline" ] ||
    echo "  read  pg1 base $(read_run "$port_pg_base" "$scratch/pg/ca.pem" 16 | grep -o 'req/s=.*')"
  echo "  read  pg2    $(two read_run 'req/s')"
done
for round in $(seq 1 "$rounds"); do
  echo "round $round"
  echo "  write sqlite $(write_run "$port_sqlite" "$scratch/sqlite/ca.pem" 16 | grep -o 'writes=.*')"
  echo "  write pg1    $(write_run "$port_pg_a" "$scratch/pg/ca.pem" 16 | grep -o 'writes=.*')"
  echo "  write pg2    $(two write_run 'writes/s')"
done
