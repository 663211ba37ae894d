#!/usr/bin/env bash
# Installs what the project needs from Debian's packages (when missing), then configures and
# builds it. Used by run.sh and test.sh; safe to run again. --packages-only stops after the
# packages.
#
#   scripts/setup.sh [build-dir] [extra cmake arguments...]
#   scripts/setup.sh --packages-only
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
packages_only=0
[ "${1:-}" != --packages-only ] || { packages_only=1; shift; }
build=${1:-"$top/build"}
shift || true

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libdbus-1-dev  # logind's inhibitor, asked for over the system bus
    dbus systemd  # the bus and logind the inhibitor test starts of its own
    libgtest-dev googletest
    xvfb xdotool x11-utils imagemagick alsa-utils libxtst-dev
    tesseract-ocr  # reads the status line from screenshots in the VM test of the application
    clang libclang-rt-dev llvm  # libFuzzer and the symbolizer, for scripts/fuzz.sh
    dpkg-dev desktop-file-utils lintian man-db  # the .deb and its checks (tests/packaging)
    shared-mime-info xdg-utils appstream libglib2.0-bin  # its file type, handlers and metadata checked
)

. "$top/scripts/install-packages.sh"
install_packages "${packages[@]}"
[ "$packages_only" -eq 0 ] || exit 0

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$top"
# Times compiled into the programs are the last commit's, so that a build can be repeated
# (cmake/Reproducible.cmake).
epoch=$(git -C "$top" log -1 --format=%ct 2>/dev/null || true)
[ -n "${SOURCE_DATE_EPOCH:-}" ] || [ -z "$epoch" ] || export SOURCE_DATE_EPOCH="$epoch"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja "${launcher[@]}" "$@"
elif [ $# -gt 0 ]; then
    cmake "$build" "$@"
fi

# RUVUDADUD_BUILD_TARGETS limits the build to those targets (the sanitizer builds need the tests alone).
cmake --build "$build" --parallel "$(nproc)" ${RUVUDADUD_BUILD_TARGETS:+--target $RUVUDADUD_BUILD_TARGETS}
