#!/usr/bin/env bash
# Runs inside the ALSA VM (see DeviceThatResets.test.sh). The "pedal" is resetting-device: it
# deletes its port and makes it again at once, same client, port and name, as a USB device that
# resets; whatever was connected to it is then connected no more.
#   reset-in-vm.sh <binary> <midi-through-check> <scenario: window-mid-pass|window-idle|cli-mid-pass>
set -u
binary=$1 check=$2 scenario=$3
build=$(dirname "$check")
device="$build/resetting-device"
cli="$build/ruvudadud-cli"
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/app-in-vm.sh"

pedal="Resetting Pedal"
shots=${SCREENSHOTS:-$PWD}

# start_device ARGS...: the stand-in, once its port is there.
start_device()
{
    rm -f ready started trigger
    "$device" --name "$pedal" --ready ready "$@" > device.txt &
    stand_in=$!
    for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
    [ -f ready ] || fail "the stand-in device was not made"
}

# wait_for_reset SECONDS
wait_for_reset()
{
    for _ in $(seq 1 $(($1 * 10))); do grep -q reset ready 2>/dev/null && return 0; sleep 0.1; done
    cat device.txt
    fail "the stand-in device did not reset"
}

case $scenario in
cli-mid-pass)
    start_device --reset-after 30 --timeout 200
    "$cli" --write "$pedal" --yes --allow-placeholder > out.txt 2> err.txt
    status=$?
    wait "$stand_in"
    cat out.txt err.txt device.txt
    [ "$status" -eq 5 ] || fail "the write ended with status $status after the device reset, expected 5"
    grep -q 'went away or did not take a message' err.txt || fail "it did not say the device went away"
    grep -q 'Update completed' out.txt && fail "it said the update completed"
    grep -q '100 %' out.txt && fail "it showed 100 %"
    before=$(awk '/^before/ { print $2 }' device.txt)
    [ "$before" -ge 30 ] && [ "$before" -lt 396 ] || fail "expected the reset mid-pass, got $before messages before it"
    ;;

window-mid-pass|window-idle)
    start_guest_display
    "$binary" --allow-placeholder &
    app=$!
    id=$(wait_for_window "$APP_TITLE" 60 "$app") || fail "no main window"
    sleep 1

    if [ "$scenario" = window-mid-pass ]; then
        start_device --reset-after 30 --timeout 200 --started started
        choose_output "$id" "$check" "$pedal"
        press_update "$id" started
        wait_for_reset 120

        # The sender asks before every message (at most 209 ms apart); the guest is slow.
        sleep 6
        import -window "$id" "$shots/vm-device-reset-mid-pass.png"
        kill "$stand_in" 2>/dev/null
    else
        start_device --reset-when trigger --timeout 200 --quiet-for 8
        choose_output "$id" "$check" "$pedal"
        touch trigger
        wait_for_reset 30

        # The idle watch looks every 300 ms; the guest is slow.
        sleep 4
        import -window "$id" "$shots/vm-device-reset-idle.png"
        [ "$(update_button_colour "$id")" = red ] || fail "the update button is not red after the device reset"

        # Pressed anyway, a reset device must not be written to as if it were connected.
        press_update "$id"
        wait "$stand_in"
        cat device.txt
        after=$(awk '/^after / { print $2 }' device.txt)
        [ "$after" -eq 0 ] || [ "$after" -eq 396 ] || fail "the new port got $after messages: neither nothing nor the whole image"
    fi

    close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after close"
    ;;
esac
echo "PASS"
