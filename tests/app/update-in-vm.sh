#!/usr/bin/env bash
# Runs inside the ALSA VM (see UpdateOverMidiThrough.test.sh): drives the real binary as a person
# would and checks on the input side of Midi Through what it sent.
#   update-in-vm.sh <binary> <midi-through-check> <scenario: full|close-mid-pass|file|other-senders>
# file: the window started with an image file of another length and manufacturer ID writes that
# file, whole and paced.
# other-senders: with VirMIDI 0-0 connected to send to Midi Through, update asks first, naming
# it; the box's default answer (Return) sends nothing and leaves the update button ready; asked
# again, "Start anyway" writes the whole image, paced.
set -u
binary=$1 check=$2 scenario=$3
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/app-in-vm.sh"
. "$(dirname "$0")/../support/pedal-image.sh"

start_guest_display
shots=${SCREENSHOTS:-$PWD}

if [ "$scenario" = other-senders ]; then
    aconnect 16:0 14:0 || fail "aconnect 16:0 14:0 failed"
    aseqdump -p 14:0 > dump.txt 2>&1 &
    dump=$!
    "$binary" --allow-placeholder &
    app=$!
    id=$(wait_for_window "$APP_TITLE" 60 "$app") || fail "no main window titled \"$APP_TITLE\""
    sleep 1
    choose_output "$id" "$check" "Midi Through Port-0"
    press_update "$id"
    box=$(wait_for_window "Another program is sending to the pedal" 20 "$app") || fail "update did not ask about the other program"
    sleep 1
    import -window root "$shots/vm-other-senders-asked.png"
    xdotool key Return
    wait_for_window_gone "$box" 20 || fail "Return did not close the box"
    sleep 3
    kill "$dump"
    ! grep -q 'System exclusive' dump.txt || fail "the update started though the default answer was given"
    for _ in $(seq 1 50); do update_button_is_green "$id" && break; sleep 0.1; done
    update_button_is_green "$id" || fail "the update button was not ready again after the default answer"

    "$check" --ready ready --started started --timeout 240 --from-first --jitter-ms 25 > check.txt &
    checker=$!
    for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
    [ -f ready ] || fail "the checker did not start listening"
    press_update "$id"
    box=$(wait_for_window "Another program is sending to the pedal" 20 "$app") || fail "update did not ask the second time"
    sleep 1
    # "Start anyway", the box's second button, where this box's text puts it.
    xdotool mousemove --window "$box" 307 169 click 1
    wait "$checker"
    checked=$?
    cat check.txt
    [ "$checked" -eq 0 ] || fail "after \"Start anyway\" Midi Through did not receive the whole image, byte for byte and paced"
    grep -q "^messages 396\$" check.txt || fail "expected 396 messages"
    close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
    echo "PASS"
    exit 0
fi

rm -f ready started stopped
# Arrival times carry the sequencer's and the emulated guest's delivery delay: a message that
# arrives late makes the next gap look short, though the sender kept it (seen here: up to 87 ms
# on a busy host). So each message is held to the sum of the pauses since the first arrival,
# which a late arrival cannot shorten; 25 ms allow for the first message's own delay (9.5 ms
# seen). The in-process tests check the sender's every gap exactly.
title=$APP_TITLE
args=(--allow-placeholder)  # the built-in image, in a test build the placeholder
if [ "$scenario" = file ]; then
    make_pedal_image vm-pedal.syx 20 "$(file_image_id "$(dirname "$binary")/ruvudadud-cli")"
    title="vm-pedal - image from a file, 22 messages"
    args=("$PWD/vm-pedal.syx")
    "$check" --ready ready --started started --timeout 240 --from-first --jitter-ms 25 --image vm-pedal.syx > check.txt &
elif [ "$scenario" = full ]; then
    "$check" --ready ready --started started --timeout 240 --from-first --jitter-ms 25 > check.txt &
else
    # Listens until told that the application has ended, however long the pick before took.
    "$check" --ready ready --started started --timeout 240 --stop-when stopped --from-first --jitter-ms 25 > check.txt &
fi
checker=$!
for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
[ -f ready ] || fail "the checker did not start listening"

"$binary" "${args[@]}" &
app=$!
id=$(wait_for_window "$title" 60 "$app") || fail "no main window titled \"$title\""
sleep 1

choose_output "$id" "$check" "Midi Through Port-0"
[ "$scenario" = full ] && import -window "$id" "$shots/vm-device-chosen.png"

press_update "$id" started

if [ "$scenario" != close-mid-pass ]; then
    if [ "$scenario" = full ]; then
        sleep 20
        import -window "$id" "$shots/vm-during-upload.png"
        messages=396 after=vm-after-upload.png
    else
        messages=22 after=vm-file-image-written.png
    fi
    wait "$checker"
    checked=$?
    sleep 2
    import -window "$id" "$shots/$after"
    cat check.txt
    [ "$checked" -eq 0 ] || fail "Midi Through did not receive the whole image, byte for byte and paced"
    grep -q "^messages $messages\$" check.txt || fail "expected $messages messages"
    close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after close"
else
    sleep 4
    clicked=$(date +%s%N)
    press_close "$id"
    wait_for_exit "$app" 30 || { what_the_guest_is_doing "$app"; fail "closing mid-pass did not end the process"; }
    ended=$(date +%s%N)
    took=$(( (ended - clicked) / 1000000 ))
    echo "close-to-exit-ms $took"
    # The message being paced may finish (599 / 3 + 10 ms); the rest is the emulated guest's slack.
    [ "$took" -lt 3000 ] || fail "closing mid-pass took $took ms to end the process"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after closing mid-pass"
    # What the sequencer still held when the process ended arrives within moments.
    sleep 1
    : > stopped
    wait "$checker"
    cat check.txt
    grep -q '^result ok$' check.txt || fail "what arrived before the close was not whole, in order and paced"
    sent=$(awk '/^messages/ { print $2 }' check.txt)
    [ "$sent" -gt 0 ] && [ "$sent" -lt 396 ] || fail "expected a pass cut short, got $sent messages"
fi
echo "PASS"
