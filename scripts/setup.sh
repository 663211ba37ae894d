#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (when missing), then configures and
# builds it. Used by run.sh and test.sh; safe to run again.
#
#   scripts/setup.sh [build-dir] [extra cmake arguments...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
shift || true

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libgtest-dev googletest
    xvfb xdotool x11-utils imagemagick alsa-utils libxtst-dev
    tesseract-ocr  # reads the status line from screenshots in the VM test of the application
    clang libclang-rt-14-dev llvm  # libFuzzer and the symbolizer, for scripts/fuzz.sh
    dpkg-dev desktop-file-utils lintian man-db  # the .deb and its checks (tests/packaging)
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing from Debian's packages: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$top"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja "${launcher[@]}" "$@"
elif [ $# -gt 0 ]; then
    cmake "$build" "$@"
fi

# RUVUDADUD_BUILD_TARGETS limits the build to those targets (the sanitizer builds need the tests alone).
cmake --build "$build" --parallel "$(nproc)" ${RUVUDADUD_BUILD_TARGETS:+--target $RUVUDADUD_BUILD_TARGETS}
