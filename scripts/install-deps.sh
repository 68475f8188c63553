#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Brevol need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libfreexl-dev libreadstat-dev libzip-dev libpugixml-dev libmuparser-dev
    libeigen3-dev
    clang libclang-rt-14-dev clang-format-14 libomp-14-dev
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
    xvfb xauth x11-apps imagemagick openbox
    poppler-utils fonts-liberation
    # the peers the import benchmarks measure against
    python3-pandas r-base-core r-cran-haven
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
