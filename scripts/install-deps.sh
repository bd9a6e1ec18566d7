#!/usr/bin/env bash
# Installs what building, testing and running need on Debian 12, from Debian's own packages:
# compilers, CMake, Qt 6, ICU, SDL2, libwebp, GoogleTest, Google Benchmark, the four Japanese
# faces, the fallback, colour-emoji and Korean fonts, libpng for the SDL example's screenshot,
# a virtual X server, a window manager, xdotool and wmctrl for
# running and driving the program without a display, and clang for the fuzz targets.
# Every package is named here and installed without its recommendations, so nothing depends on
# what a recommendation or an earlier hand install happened to bring: a fresh minimal Debian 12
# root gets exactly this list and its dependencies (scripts/fresh-check.sh proves it).
# Packages already installed are left alone; apt is called only when something is missing.
set -euo pipefail

packages=(
    build-essential
    cmake
    ninja-build
    pkg-config
    qt6-base-dev
    qt6-base-dev-tools
    qt6-qpa-plugins
    qt6-translations-l10n
    libgl-dev
    libglx-dev
    libopengl-dev
    libicu-dev
    libsdl2-dev
    libwebp-dev
    libpng-dev
    libfreetype-dev
    libharfbuzz-dev
    libfontconfig-dev
    libgtest-dev
    libbenchmark-dev
    fonts-ipafont-gothic
    fonts-ipafont-mincho
    fonts-dejavu-core
    fonts-dejavu-extra
    fonts-noto-color-emoji
    fonts-nanum
    fontconfig
    xvfb
    xauth
    xdotool
    openbox
    wmctrl
    clang
    libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [ "$status" != "install ok installed" ]; then
        missing+=("$package")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: everything is installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: missing ${missing[*]}; run this script as root or install sudo" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
