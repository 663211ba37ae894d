#!/usr/bin/env bash
# The command-line program and a USB MIDI device, inside tools/alsa-vm: the kernel's own USB MIDI
# stack (snd-usb-audio, an emulated controller, the gadget's MIDI function) between the program
# and what the device receives. The whole image arrives byte for byte and paced; pulled mid-pass,
# restarted mid-pass and pulled in the last second of a pass, the program ends with the
# vanished-device status; after a restart the next write arrives whole. A device that reads at a
# DIN link's speed, pulled while the card still holds bytes of the last messages, ends with that
# status too, never with success; a Ctrl+C while the kernel holds its close for that buffer is
# answered at once. A device whose raw MIDI output another program holds is said to be so, and
# written whole once it is let go. Pulled around the end of a pass, three times at each offset
# with the host's cores kept busy, it ends with status 0 only when the device has the whole image.
#   UsbPedal.test.sh <binary> <build-dir>
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"

vm_app_test_start "$1" "$2" alsa-vm-usb
binary="$build/ruvudadud-cli"
vm_options=(--usb)

for scenario in whole-image pulled slow-pulled held; do
    vm_app_scenario "$here/usb-in-vm.sh" "$scenario"
done

# Pulls around the pass's end on a busy host, as an owner's laptop seldom is idle.
keep_host_busy 2
vm_app_scenario "$here/usb-in-vm.sh" late-pulls
stop_keeping_host_busy
echo "PASS"
