#!/usr/bin/env bash
# Checks the two Debian packages in DIR: each holds exactly the expected files, declares its
# dependencies and maintainer scripts, and its desktop entry, AppStream data and systemd unit pass
# their validators.
#   packaging/check_packages.sh DIR
set -euo pipefail
dir="${1:?usage: check_packages.sh DIR}"
app_id="org.velmoria.Zefa"
icon_sizes=(16 22 24 32 48 64 128 256 512)
failures=0

fail() {
  echo "check_packages: $*" >&2
  failures=$((failures + 1))
}

one_package() {
  local matches=("$dir"/"$1"_*.deb)
  if [ ${#matches[@]} -ne 1 ] || [ ! -f "${matches[0]}" ]; then
    echo "check_packages: expected one $1_*.deb in $dir" >&2
    exit 1
  fi
  echo "${matches[0]}"
}

# The regular files a package holds, one path a line, sorted.
files_of() {
  dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./|/|' | LC_ALL=C sort
}

expect_files() {
  local deb="$1"
  shift
  local expected actual
  expected="$(printf '%s\n' "$@" | LC_ALL=C sort)"
  actual="$(files_of "$deb")"
  if [ "$expected" != "$actual" ]; then
    fail "$(basename "$deb") does not hold exactly the expected files:"
    diff <(echo "$expected") <(echo "$actual") | sed -n 's/^[<>]/  &/p' >&2 || true
  fi
}

expect_field() {
  local deb="$1" field="$2" pattern="$3" value
  value="$(dpkg-deb -f "$deb" "$field")"
  if ! grep -Eq -- "$pattern" <<<"$value"; then
    fail "$(basename "$deb"): $field lacks $pattern (it is: $value)"
  fi
}

client="$(one_package zefa)"
server="$(one_package zefa-server)"

client_files=(
  /usr/bin/zefa
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
for size in "${icon_sizes[@]}"; do
  client_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
expect_files "$client" "${client_files[@]}"
expect_files "$server" \
  /usr/bin/zefa-server \
  /usr/lib/systemd/system/zefa-server.service \
  /usr/lib/sysusers.d/zefa-server.conf \
  /etc/default/zefa-server \
  /usr/share/doc/zefa-server/README.md

# Linked libraries (from dpkg-shlibdeps) and what is loaded at run time.
expect_field "$client" Depends 'libqt6core6'
expect_field "$client" Depends 'libqt6keychain1'
expect_field "$client" Depends 'qml6-module-qtquick-controls'
expect_field "$client" Depends 'qml6-module-qtquick-shapes'
expect_field "$server" Depends 'libsodium23'
expect_field "$server" Depends 'libsqlite3-0'
expect_field "$server" Depends 'libpq5'
expect_field "$server" Depends 'libssl3'
expect_field "$server" Depends 'zlib1g'
expect_field "$server" Depends 'systemd \| adduser'

control="$(mktemp -d)"
tree="$(mktemp -d)"
trap 'rm -rf "$control" "$tree"' EXIT
dpkg-deb -e "$server" "$control"
for script in postinst prerm postrm; do
  [ -x "$control/$script" ] || fail "zefa-server has no executable $script"
done
grep -qx '/etc/default/zefa-server' "$control/conffiles" || fail "/etc/default/zefa-server is not a conffile"

dpkg-deb -x "$client" "$tree"
dpkg-deb -x "$server" "$tree"
for size in "${icon_sizes[@]}"; do
  png="$tree/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  drawn="$(identify -format '%wx%h' "$png")"
  [ "$drawn" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $drawn"
done
for program in zefa zefa-server; do
  if readelf -S "$tree/usr/bin/$program" | grep -q '\.debug_info'; then
    fail "/usr/bin/$program is not stripped"
  fi
done

desktop-file-validate "$tree/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$tree/usr/share/metainfo/$app_id.metainfo.xml" \
  || fail "appstreamcli validate"
# The unit is checked with its ExecStart pointing at the packaged program (which must be executable).
mkdir "$control/unit"
sed "s|/usr/bin/zefa-server|$tree/usr/bin/zefa-server|" "$tree/usr/lib/systemd/system/zefa-server.service" \
  >"$control/unit/zefa-server.service"
SYSTEMD_LOG_LEVEL=warning systemd-analyze verify "$control/unit/zefa-server.service" || fail "systemd-analyze verify"

if [ "$failures" -ne 0 ]; then
  echo "check_packages: $failures problem(s)" >&2
  exit 1
fi
echo "check_packages: $(basename "$client") and $(basename "$server") hold what they should"
