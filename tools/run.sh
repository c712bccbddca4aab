#!/usr/bin/env bash
# Builds the server and the client, starts the reference backend with demo data (created on first
# use), opens ZEFA against it, and stops the server when the application closes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash tools/setup.sh

build="$root/build"
data="${ZEFA_DEMO_DATA:-$build/demo-data}"
port="${ZEFA_DEMO_PORT:-8443}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target zefa-server

export ZEFA_SERVER_BIN="$build/server/zefa-server"
ZEFA_LISTEN="127.0.0.1:$port" bash tools/demo_server.sh "$data"
stop_server() {
  if [ -f "$data/server.pid" ]; then
    kill "$(cat "$data/server.pid")" 2>/dev/null || true
    rm -f "$data/server.pid"
  fi
}
trap stop_server EXIT

# The client trusts the demo server's own certificate authority, and nothing else besides the system's.
cmake -S . -B "$build" -DZEFA_API_HOST="127.0.0.1:$port" -DZEFA_CA_CERT="$data/ca.pem" >/dev/null
cmake --build "$build" -j "$(nproc)" --target zefa

# The credentials were printed before the build; say them again now that the window opens.
credentials="$data/demo-credentials.txt"
credential() { sed -n "s/^$1=//p" "$credentials"; }
echo
echo "ZEFA opens now, against the demo server at https://127.0.0.1:$port."
echo "Log in through Configuración → \"Iniciar sesión como administrador\" with the demo administrator:"
echo "  e-mail:          $(credential email)"
echo "  password:        $(credential password)"
echo "  master password: $(credential master_password)   (asked before managing accounts)"
echo "These stay in $credentials. Close the window to stop the demo server."

"$build/app/zefa"
