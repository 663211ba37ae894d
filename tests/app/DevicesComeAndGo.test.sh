#!/usr/bin/env bash
# Devices that come and go, with the real binary on a real ALSA sequencer inside tools/alsa-vm:
# a MIDI device created after the application has started is offered when the selector's list
# opens, picked, and receives the image whole and in order; the same device going away in the
# middle of a pass makes the window say that the update failed.
#   DevicesComeAndGo.test.sh <binary> <build-dir>
# Screenshots: <build-dir>/screenshots/vm-late-device-in-list.png, vm-device-lost.png
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"

command -v tesseract >/dev/null || { echo "SKIP: no tesseract (scripts/setup.sh installs tesseract-ocr)"; exit 77; }
vm_app_test_start "$1" "$2" alsa-vm-devices

for scenario in late-device device-lost; do
    vm_app_scenario "$here/devices-in-vm.sh" "$scenario"

    case $scenario in
        late-device)
            seen=$(read_text vm-late-device-in-list.png "")
            echo "list-read $seen"
            case $seen in *"Late Pedal"*) ;; *) echo "FAIL: the opened list does not show Late Pedal"; exit 1 ;; esac ;;
        device-lost)
            expect_failed_status vm-device-lost.png ;;
    esac
done

cp "$work"/vm-*.png "$build/screenshots/" 2>/dev/null
echo "PASS"
