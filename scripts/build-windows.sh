#!/usr/bin/env bash
# Cross-builds the Windows programs (Ruvudadud.exe and ruvudadud-cli.exe, 64-bit, linked
# statically), their installer and the unit and integration tests from this Debian machine,
# with Debian's MinGW-w64 and the same toolkit sources as the Linux build. Installs what it
# needs from Debian's packages; zlib, libpng and libjpeg are built once from Debian's sources
# and kept in the build folder.
#
#   scripts/build-windows.sh [build-dir] [extra cmake arguments...]    (default: build-windows)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build-windows"}
shift || true

packages=(
    build-essential cmake ninja-build ccache dpkg-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
    juce-modules-source googletest
    librsvg2-bin icoutils  # the icon, drawn from the SVG into the .ico
    nsis  # the installer
)

. "$top/scripts/phases.sh"
. "$top/scripts/install-packages.sh"
phase "Windows packages" install_packages "${packages[@]}"

toolchain="$top/cmake/toolchain-mingw64.cmake"
deps="$build/deps"

. "$top/scripts/windows-deps.sh"
phase "Windows image libraries" build_windows_deps "$deps" "$toolchain"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$top"
# Times compiled into the programs are the last commit's, so that a build can be repeated
# (cmake/Reproducible.cmake).
epoch=$(git -C "$top" log -1 --format=%ct 2>/dev/null || true)
[ -n "${SOURCE_DATE_EPOCH:-}" ] || [ -z "$epoch" ] || export SOURCE_DATE_EPOCH="$epoch"

# The toolkit's CMake package is the build machine's, with its juceaide; a cross-build does not
# look in the machine's multiarch folder by itself.
juce_dir=$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig\.cmake$')")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$deps/prefix" -DJUCE_DIR="$juce_dir" "$@"
elif [ $# -gt 0 ]; then
    cmake "$build" "$@"
fi

phase "Windows build" cmake --build "$build" --parallel "${RUVUDADUD_JOBS:-2}"

# The installer (CPack's NSIS generator): build-windows/Ruvudadud-1.0-win64.exe.
phase "Windows installer" env -C "$build" cpack -G NSIS >/dev/null
echo "build-windows: $(ls "$build"/Ruvudadud-*-win64.exe)"
