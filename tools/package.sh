#!/usr/bin/env bash
# Builds the Debian packages zefa (the application) and zefa-server (the server as a systemd service)
# from the project's install rules with CPack, checks what they hold, and leaves them in
# BUILD_DIR/packages.
#   tools/package.sh [BUILD_DIR]
# A new BUILD_DIR (default build-pkg) is configured RelWithDebInfo with the server and without its
# tests; an existing one (the test build, for instance) is used as it is. ZEFA_API_HOST and
# ZEFA_CA_CERT, when set in the environment, are the client's deployment setting (see README.md).
# The packages are stripped; their library dependencies come from dpkg-shlibdeps.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash tools/setup.sh

build="$(realpath -m "${1:-$root/build-pkg}")"
settings=()
if [ -n "${ZEFA_API_HOST:-}" ]; then settings+=("-DZEFA_API_HOST=$ZEFA_API_HOST"); fi
if [ -n "${ZEFA_CA_CERT:-}" ]; then settings+=("-DZEFA_CA_CERT=$(realpath "$ZEFA_CA_CERT")"); fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  # Packaging builds only the installed programs, not every test (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DZEFA_BUILD_SERVER=ON -DZEFA_SERVER_TESTS=OFF -DZEFA_SERVER_BENCH=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${settings[@]}"
elif [ ${#settings[@]} -gt 0 ]; then
  cmake "$build" "${settings[@]}"
fi
if ! grep -q '^ZEFA_BUILD_SERVER:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "package: $build is configured without the server (ZEFA_BUILD_SERVER=OFF)" >&2
  exit 1
fi

cmake --build "$build" --target zefa zefa-server zefa_icons
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$build/packages")
rm -rf "$build/packages/_CPack_Packages"

bash packaging/check_packages.sh "$build/packages"
