#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-multimedia-dev
  qt6-httpserver-dev qt6-websockets-dev qt6-qpa-plugins
  nlohmann-json3-dev qtkeychain-qt6-dev libgtest-dev libgmock-dev
  fonts-liberation2 fontconfig libfontconfig-dev
  cups cups-client printer-driver-cups-pdf poppler-utils
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
