#!/usr/bin/env bash
# The command-line program on a real ALSA sequencer, inside tools/alsa-vm: it lists Midi Through,
# writes the whole image to it paced, stops promptly on Ctrl+C with the interrupt status, and
# ends with the vanished-device status when the client it writes to goes away.
#   CommandLineOverMidiThrough.test.sh <binary> <build-dir>
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
build=$(cd "$2" && pwd -P)
vm="$top/tools/alsa-vm/alsa-vm"

. "$top/tests/support/alsa-vm-host.sh"

reason=$(vm_unusable_reason "$build")
[ -z "$reason" ] || { echo "SKIP: $reason"; exit 77; }

work="$build/alsa-vm-cli"
vm_workdir "$work"
cd "$work" || exit 1

for scenario in list-and-write interrupt vanish; do
    echo "== $scenario"
    env -u DISPLAY HOME="$work/home" "$vm" --timeout 300 -- \
        bash "$here/cli-in-vm.sh" "$build/ruvudadud-cli" "$build/midi-through-check" "$scenario"
    vm_verdict "$scenario" $?
done
echo "PASS"
