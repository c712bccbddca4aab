#!/usr/bin/env bash
# Starts the reference backend on demo data in the background.
#   tools/demo_server.sh [DATA_DIR]
# First use creates DATA_DIR (default build/demo-data) with demo content and fresh random
# passwords, kept in DATA_DIR/demo-credentials.txt (mode 600). Prints the address, the demo
# administrator's e-mail, password and master password, and writes the server's PID to
# DATA_DIR/server.pid. The clients trust DATA_DIR/ca.pem.
# Environment: ZEFA_SERVER_BIN (default build/server/zefa-server), ZEFA_LISTEN (default
# 127.0.0.1:8443). Builds nothing itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${ZEFA_SERVER_BIN:-$root/build/server/zefa-server}"
data="${1:-$root/build/demo-data}"
listen="${ZEFA_LISTEN:-127.0.0.1:8443}"
email="demo@zefa.example"
credentials="$data/demo-credentials.txt"
pid_file="$data/server.pid"
log="$data/server.log"

if [ ! -x "$bin" ]; then
  echo "demo_server: no zefa-server at $bin (build it, or set ZEFA_SERVER_BIN)" >&2
  exit 1
fi

random_password() {
  # 18 random bytes as 24 base64 characters, with the two symbols swapped for letters.
  head -c 18 /dev/urandom | base64 | tr '+/' 'xy'
}

if [ ! -f "$data/zefa.db" ]; then
  admin_password="$(random_password)"
  master_password="$(random_password)"
  mkdir -p "$data"
  chmod 700 "$data"
  (
    umask 077
    printf 'email=%s\npassword=%s\nmaster_password=%s\n' "$email" "$admin_password" "$master_password" >"$credentials"
  )
  chmod 600 "$credentials"
  echo "demo_server: creating demo data in $data ..." >&2
  ZEFA_ADMIN_PASSWORD="$admin_password" ZEFA_MASTER_PASSWORD="$master_password" \
    ZEFA_DEMO_BASE_URL="https://$listen" \
    "$bin" init --data "$data" --admin-email "$email" --demo </dev/null >&2
fi

credential() { sed -n "s/^$1=//p" "$credentials"; }

if [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null; then
  echo "demo_server: already running (pid $(cat "$pid_file"))" >&2
else
  rm -f "$pid_file"
  : >"$log"
  "$bin" serve --data "$data" --listen "$listen" >>"$log" 2>&1 </dev/null &
  pid=$!
  echo "$pid" >"$pid_file"
  for _ in $(seq 1 200); do
    grep -q '^listening on ' "$log" && break
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "demo_server: the server did not start:" >&2
      cat "$log" >&2
      rm -f "$pid_file"
      exit 1
    fi
    sleep 0.1
  done
  if ! grep -q '^listening on ' "$log"; then
    echo "demo_server: the server did not report that it listens; see $log" >&2
    kill "$pid" 2>/dev/null || true
    rm -f "$pid_file"
    exit 1
  fi
fi

echo "ZEFA demo server: $(grep -m1 '^listening on ' "$log" | sed 's/^listening on //') (pid $(cat "$pid_file"))"
echo "  administrator:   $(credential email)"
echo "  password:        $(credential password)"
echo "  master password: $(credential master_password)"
echo "  CA certificate:  $data/ca.pem"
