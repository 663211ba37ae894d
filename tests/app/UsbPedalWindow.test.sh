#!/usr/bin/env bash
# The window and a USB MIDI device, inside tools/alsa-vm: the kernel's own USB MIDI stack
# (snd-usb-audio, an emulated controller, the gadget's MIDI function) between the window and what
# the device receives, driven as a person would, in one boot. Plugged in after the window is up,
# the device is offered in the opened list, and the whole built-in image arrives byte for byte
# and paced: "Update completed". Then, with a short image file handed to the window: pulled
# mid-pass, and restarted mid-pass, the window says that the update failed, the bar where the
# pass stopped; picked again after the restart, the next update arrives whole; pulled while
# picked and idle, the selector shows "(Disconnected)" and the update button turns red. A device
# behind a slow link, pulled when the window has handed over every message but the card still
# holds some of them: the window says that the update failed (the device stopped taking data),
# never that it completed; while the kernel waits for that buffer, its list, Help and its close
# answer at once. Pulled around the end of a pass, three times at each offset with the host's
# cores kept busy, the window says "Update completed" only when the device has the whole image.
#   UsbPedalWindow.test.sh <binary> <build-dir>
# Screenshots: <build-dir>/screenshots/vm-usb-*.png
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"
. "$top/tests/support/pedal-image.sh"

command -v tesseract >/dev/null || { echo "SKIP: no tesseract (scripts/setup.sh installs tesseract-ocr)"; exit 77; }
vm_app_test_start "$1" "$2" alsa-vm-usb-window
vm_options=(--usb)

# Made here: in the emulated guest each of its many process starts is slow.
make_pedal_image pedal.syx 30 "$(file_image_id "$build/ruvudadud-cli")"
vm_app_scenario "$here/usb-window-in-vm.sh" usb-pedal
vm_app_scenario "$here/usb-window-in-vm.sh" slow-pulled

seen=$(read_text vm-usb-late-device-in-list.png "")
echo "list-read $seen"
case $seen in *"Ruvudadud Test Pedal"*) ;; *) echo "FAIL: the opened list does not show the USB device"; exit 1 ;; esac
expect_status vm-usb-completed.png "Update completed"
expect_failed_status vm-usb-unplugged-mid-pass.png
expect_failed_status vm-usb-restarted-mid-pass.png
expect_status vm-usb-whole-after-restart.png "Update completed"
expect_selector_disconnected vm-usb-unplugged-idle.png
# The kernel keeps the card while it drains: what the window sees is a card that stopped sending.
expect_status vm-usb-slow-pulled.png "Update failed: the device stopped taking data"
expect_selector_disconnected vm-usb-slow-gone.png

# Pulls around the pass's end on a busy host, three at each offset: inside the last data message,
# at the closing message, once the device has the whole image. "Update completed" only for a
# device that has it whole; "Update failed" for every one that lacks a byte.
keep_host_busy 2
rm -f late-pulls-window.txt
for offset in 300 599 608; do
    vm_app_scenario "$here/usb-window-in-vm.sh" late-pulls "$offset"
done
stop_keeping_host_busy
while read -r png got total; do
    seen=$(read_text "$png" "$STATUS_CROP")
    echo "late-pull $png: the device received $got of $total bytes; the window said: $seen"
    case $seen in
        *"Update completed"*) [ "$got" -eq "$total" ] || { echo "FAIL: \"Update completed\" for a device that lacks bytes ($png)"; exit 1; } ;;
        *"Update failed"*) ;;
        *) echo "FAIL: the status line says neither ($png)"; exit 1 ;;
    esac
done < late-pulls-window.txt
[ "$(wc -l < late-pulls-window.txt)" -eq 9 ] || { echo "FAIL: not every late pull ran"; exit 1; }

cp "$work"/vm-*.png "$build/screenshots/" 2>/dev/null
echo "PASS"
