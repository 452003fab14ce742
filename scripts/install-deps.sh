#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (Debian 12, run as root).
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev libfmt-dev libpcre2-dev nlohmann-json3-dev
  libmuparser-dev fonts-liberation2
  libqcustomplot-dev libqcustomplot2.1-qt6
  clang
  libmodbus-dev
  libgsl-dev
  libfftw3-dev
  libeigen3-dev
  jq tzdata universal-ctags
  qt6-svg-dev qt6-image-formats-plugins libgif-dev
  poppler-utils libuemf-dev libemf2svg-dev
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
