#!/usr/bin/env bash
# The command-line program on a real ALSA sequencer, inside tools/alsa-vm: it lists Midi Through,
# writes the whole image to it paced, stops promptly on Ctrl+C with the interrupt status, and
# ends with the vanished-device status when the client it writes to goes away. With another
# program connected to send to Midi Through it names it and sends nothing (status 12), unless
# told to go on, and then the whole image arrives.
#   CommandLineOverMidiThrough.test.sh <binary> <build-dir>
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"

vm_app_test_start "$1" "$2" alsa-vm-cli
binary="$build/ruvudadud-cli"

for scenario in list-and-write interrupt vanish other-senders; do
    vm_app_scenario "$here/cli-in-vm.sh" "$scenario"
done
echo "PASS"
