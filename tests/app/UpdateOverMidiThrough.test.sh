#!/usr/bin/env bash
# A whole update from the real binary to a real ALSA sequencer, driven as a person would, inside
# tools/alsa-vm: the image arrives whole and paced at Midi Through, and closing the window in the
# middle of a pass ends the process promptly with status 0; started with an image file, it writes
# that file instead. With another program connected to send to Midi Through, update asks first
# and its default answer sends nothing.
#   UpdateOverMidiThrough.test.sh <binary> <build-dir>
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"

vm_app_test_start "$1" "$2" alsa-vm-update

for scenario in full close-mid-pass file other-senders; do
    vm_app_scenario "$here/update-in-vm.sh" "$scenario"
done

cp "$work"/vm-*.png "$build/screenshots/" 2>/dev/null
echo "PASS"
