#!/usr/bin/env bash
# An update started from the keyboard alone (Tab, Return, Down..., Return, Tab, Space) by the
# real binary, inside tools/alsa-vm where Midi Through is a real device: the first messages of
# the image arrive there whole and paced. The focused update button is pictured before Space.
#   KeyboardOverMidiThrough.test.sh <binary> <build-dir>
# Screenshot: <build-dir>/screenshots/vm-keys-update-focused.png
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"

vm_app_test_start "$1" "$2" alsa-vm-keys
vm_app_scenario "$here/keys-in-vm.sh" keys

cp "$work"/vm-*.png "$build/screenshots/" 2>/dev/null
echo "PASS"
