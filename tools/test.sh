#!/usr/bin/env bash
# Builds everything from scratch and runs every test headless, ending with CTest's summary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash tools/setup.sh

build="$root/build-test"
rm -rf "$build"
# A from-scratch build still reuses earlier compilations of the same sources through ccache; paths
# are taken relative to the checkout, so another clone of the same commit hits the same entries.
export CCACHE_BASEDIR="$root"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build" -j "$(nproc)"
# The Debian packages from this same build, with their contents, desktop entry, AppStream data and
# systemd unit checked.
bash tools/package.sh "$build"

# A throw-away PostgreSQL server of this run only, for the server tests' PostgreSQL variants: its
# own cluster in a temporary folder on a free port, stopped however the run ends. PostgreSQL
# refuses to run as root (as CI runs), so there it runs as the postgres system user.
pg_bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
pg_dir="$(mktemp -d)"
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$pg_dir"
  as_pg=(runuser -u postgres --)
fi
stop_postgres() {
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pg_dir"
}
trap stop_postgres EXIT
"${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U postgres -A trust -E UTF8 --no-locale >/dev/null
pg_port=""
for _ in 1 2 3 4 5 6 7 8; do
  candidate=$((20000 + RANDOM % 30000))
  # Durability is of no use to data thrown away at the end.
  if "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$candidate -c unix_socket_directories=$pg_dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
    start >/dev/null; then
    pg_port="$candidate"
    break
  fi
done
[ -n "$pg_port" ] || { cat "$pg_dir/server.log" >&2; echo "test: PostgreSQL did not start" >&2; exit 1; }
export ZEFA_TEST_POSTGRES_URL="postgresql://postgres@127.0.0.1:$pg_port"
export ZEFA_TEST_REQUIRE_POSTGRES=1

export QT_QPA_PLATFORM=offscreen
# A keyring of this run only.
export XDG_DATA_HOME="$(mktemp -d)"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
# A private session bus with an unlocked keyring, for the credential-store tests.
dbus-run-session -- sh -c '
  echo -n zefa-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  cd "$1" && ctest --output-on-failure -j 2
' sh "$build"
