#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need. Safe to run again.
set -euo pipefail
packages=(
  cmake ninja-build ccache binutils pkg-config g++ git
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libgtest-dev libgmock-dev libbenchmark-dev libfmt-dev
  zlib1g-dev libjpeg-dev libpng-dev libxlsxwriter-dev poppler-utils unzip
  qt6-base-dev libgl-dev xvfb xauth cups libcups2-dev printer-driver-cups-pdf fonts-liberation2
  libssl-dev libhunspell-dev hunspell-en-us libmythes-dev mythes-en-us espeak-ng libespeak-ng-dev
  python3 openssl libcurl4-openssl-dev ca-certificates
  libzip-dev libpugixml-dev python3-openpyxl python3-xlwt
  nlohmann-json3-dev libical-dev python3-aiosmtpd xdg-utils time libicu-dev adwaita-icon-theme
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
