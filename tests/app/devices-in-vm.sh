#!/usr/bin/env bash
# Runs inside the ALSA VM (see DevicesComeAndGo.test.sh). The "pedal" is a MIDI device of our
# own, made by midi-through-check after the application has started.
#   devices-in-vm.sh <binary> <midi-through-check> <scenario: late-device|device-lost>
set -u
binary=$1 check=$2 scenario=$3
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/app-in-vm.sh"

pedal="Late Pedal"
start_guest_display
shots=${SCREENSHOTS:-$PWD}

"$binary" &
app=$!
id=$(wait_for_window "$APP_TITLE" 60 "$app") || fail "no main window"
sleep 1

# Plugged in now, while the application runs. Each message is held to the sum of the pauses
# since the first arrival, which the guest's delivery stalls cannot shorten (a late arrival
# makes the next single gap look short; 78 ms seen on a loaded host); 25 ms allow for the first
# message's own delay. The sender's every gap is checked exactly in process.
rm -f ready started
if [ "$scenario" = late-device ]; then
    "$check" --create "$pedal" --ready ready --started started --timeout 240 --from-first --jitter-ms 25 > check.txt &
else
    "$check" --create "$pedal" --ready ready --started started --timeout 240 --leave-after 30 --from-first --jitter-ms 25 > check.txt &
fi
checker=$!
for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
[ -f ready ] || fail "the pedal's device was not made"

if [ "$scenario" = late-device ]; then
    # The host reads the picture: text recognition is slow in the emulated guest.
    choose_output "$id" "$check" "$pedal" "$shots/vm-late-device-in-list.png"
else
    choose_output "$id" "$check" "$pedal"
fi

press_update "$id" started

if [ "$scenario" = late-device ]; then
    wait "$checker"
    checked=$?
    cat check.txt
    [ "$checked" -eq 0 ] || fail "the late device did not receive the whole image in order"
    grep -q '^messages 396$' check.txt || fail "expected 396 messages"
else
    wait "$checker"
    cat check.txt
    grep -q '^result ok$' check.txt || fail "what arrived before the device went was not whole and in order"

    sent=$(awk '/^messages/ { print $2 }' check.txt)
    [ "$sent" -ge 30 ] && [ "$sent" -lt 396 ] || fail "expected the device to leave mid-pass, got $sent messages"

    # The window notices before the next message (within 209 ms); the emulated guest is slow.
    # The host reads the status line from the picture.
    sleep 6
    import -window "$id" "$shots/vm-device-lost.png"
fi

close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after close"
echo "PASS"
