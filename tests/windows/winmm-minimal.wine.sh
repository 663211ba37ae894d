#!/usr/bin/env bash
# Whose is the segmentation fault of the wine process at exit on a real ALSA sequencer? Builds
# tests/windows/winmm-minimal.c (winmm only, no toolkit) and runs its variants (list; open and
# close; send SysEx) under Wine in tools/alsa-vm, each RUNS times in one boot, printing each
# run's exit status. Not a pass/fail test: it prints the evidence. Prefix made on the host, as
# in CommandLineOverMidiThrough.wine.sh.
#   [VARIANTS="list open send list-terminate"] winmm-minimal.wine.sh <work-dir, not under /tmp> [RUNS (2)] [ruvudadud-cli.exe]
set -u
mkdir -p "$1"
build=$(cd "$1" && pwd -P)
runs=${2:-2}
cli=${3:+$(realpath "$3")}
here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"
. "$here/wine.sh"

exe="$build/winmm-minimal.exe"
x86_64-w64-mingw32-gcc -O2 -Wall -o "$exe" "$here/winmm-minimal.c" -lwinmm || exit 1
vm_test_enter "$build" winmm-minimal-in-vm
trap 'rm -rf "$work/prefix"' EXIT

export WINEPREFIX="$work/prefix"
wineboot --init >/dev/null 2>&1
wineserver -w

# SMAP off and 2 GiB, as Wine needs in the guest (tools/alsa-vm/README.md).
env -u DISPLAY HOME="$work/home" "$top/tools/alsa-vm/alsa-vm" --cpu max,-smap --mem 2048 --timeout 1800 -- \
    bash "$here/winmm-minimal-in-vm.wine.sh" "$exe" "$runs" ${cli:+"$cli"}
echo "vm status $?"
