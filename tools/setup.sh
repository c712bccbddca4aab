#!/usr/bin/env bash
# Installs every Debian package ZEFA needs to build, run and test.
# Does nothing when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-5compat-dev qt6-tools-dev qt6-shadertools-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qtqml-workerscript qml6-module-qt5compat-graphicaleffects
  qml6-module-qttest qml6-module-qt-labs-platform qml6-module-qtqml
  qml6-module-qtcore qml6-module-qt-labs-folderlistmodel
  qt6-qpa-plugins libqt6svg6 qt6-image-formats-plugins qt6-xdgdesktopportal-platformtheme
  qcoro-qt6-dev qtkeychain-qt6-dev
  libboost1.81-dev libssl-dev libsqlite3-dev libpq-dev postgresql libsodium-dev nlohmann-json3-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev
  dbus dbus-x11 gnome-keyring libsecret-tools
  xvfb xauth libgl1-mesa-dri imagemagick openssl fonts-dejavu-core poppler-utils python3
  desktop-file-utils appstream dpkg-dev systemd
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
