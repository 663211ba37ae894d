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

# read_text PNG CROP: the words in a part of a picture (ImageMagick geometry, empty for all of
# it), read three times enlarged.
read_text()
{
    local png=$1 crop=$2 large="$1.large.png"
    if [ -n "$crop" ]; then
        convert "$png" -crop "$crop" +repage -colorspace Gray -resize 300% "$large"
    else
        convert "$png" -colorspace Gray -resize 300% "$large"
    fi
    tesseract "$large" - 2>/dev/null | tr '\n' ' '
    rm -f "$large"
}

for scenario in late-device device-lost; do
    vm_app_scenario "$here/devices-in-vm.sh" "$scenario"

    case $scenario in
        late-device)
            seen=$(read_text vm-late-device-in-list.png "")
            echo "list-read $seen"
            case $seen in *"Late Pedal"*) ;; *) echo "FAIL: the opened list does not show Late Pedal"; exit 1 ;; esac ;;
        device-lost)
            # The status line: the label at (10, 192) in the panel, 528 x 23; the panel at (4, 30).
            seen=$(read_text vm-device-lost.png 540x27+10+220)
            echo "status-read $seen"
            case $seen in
                *"Update failed: the device was disconnected"*) ;;
                *) echo "FAIL: the window does not say that the update failed"; exit 1 ;;
            esac ;;
    esac
done

cp "$work"/vm-*.png "$build/screenshots/" 2>/dev/null
echo "PASS"
