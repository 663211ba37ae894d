#!/usr/bin/env bash
# A whole update from the real binary to a real ALSA sequencer, driven as a person would, inside
# tools/alsa-vm: the image arrives whole and paced at Midi Through, and closing the window in the
# middle of a pass ends the process promptly with status 0.
#   UpdateOverMidiThrough.test.sh <binary> <build-dir>
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
binary=$(realpath "$1")
build=$(cd "$2" && pwd -P)
check="$build/midi-through-check"
vm="$top/tools/alsa-vm/alsa-vm"

. "$top/tests/support/alsa-vm-host.sh"

reason=$(vm_unusable_reason "$build")
[ -z "$reason" ] || { echo "SKIP: $reason"; exit 77; }

work="$build/alsa-vm-update"
vm_workdir "$work"
mkdir -p "$build/screenshots"
cd "$work" || exit 1

for scenario in full close-mid-pass; do
    echo "== $scenario"
    env -u DISPLAY HOME="$work/home" SCREENSHOTS="$work" "$vm" --timeout 420 -- \
        bash "$here/update-in-vm.sh" "$binary" "$check" "$scenario"
    vm_verdict "$scenario" $?
done

cp "$work"/vm-*.png "$build/screenshots/" 2>/dev/null
echo "PASS"
