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
