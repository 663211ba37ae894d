#!/usr/bin/env bash
# ruvudadud-cli.exe under Wine on a real ALSA sequencer, inside tools/alsa-vm: Wine presents the
# sequencer's ports as Windows MIDI outputs, and the program writes the whole image to Midi
# Through, checked where it arrives (tests/windows/cli-in-vm.wine.sh). The Wine prefix is made
# here on the host, where that takes seconds, and used in the guest through the shared folder.
# Opt-in (--vm): in the guest Wine's own process often ends with a segmentation fault (139) at
# exit, in its ALSA MIDI driver's thread, after the program's work is done. winmm-minimal.c, which
# only lists the outputs or opens, sends and closes with winmm, faults the same way
# (winmm-minimal.wine.sh; docs/windows-build.md), so this fails there for Wine's reason.
#   CommandLineOverMidiThrough.wine.sh <ruvudadud-cli.exe> <windows-build-dir> <linux-build-dir>
set -u
exe=$(realpath "$1")
windows_build=$(cd "$2" && pwd -P)
here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"
. "$here/wine.sh"

check="$3/midi-through-check"
[ -x "$check" ] || { echo "SKIP: no $check (the Linux build makes it)"; exit 77; }
vm_test_enter "$windows_build" wine-in-vm
trap 'rm -rf "$work/prefix"' EXIT

export WINEPREFIX="$work/prefix"
wineboot --init >/dev/null 2>&1
wineserver -w

# With SMAP, qemu's emulation faults Wine's iretq (see tools/alsa-vm/README.md). The prefix's
# programs load in the guest's memory as well: 2 GiB.
env -u DISPLAY HOME="$work/home" "$top/tools/alsa-vm/alsa-vm" --cpu max,-smap --mem 2048 --timeout 600 -- \
    bash "$here/cli-in-vm.wine.sh" "$exe" "$check"
status=$?
case $status in
    0) echo "PASS" ;;
    125) echo "SKIP: the ALSA VM could not start (see above)"; exit 77 ;;
    124) echo "FAIL: the write under Wine did not finish in the VM in time"; exit 1 ;;
    *) echo "FAIL: status $status in the VM"; exit 1 ;;
esac
