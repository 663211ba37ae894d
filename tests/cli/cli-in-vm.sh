#!/usr/bin/env bash
# Runs inside the ALSA VM (see CommandLineOverMidiThrough.test.sh).
#   cli-in-vm.sh <ruvudadud-cli> <midi-through-check> <scenario: list-and-write|interrupt|vanish|other-senders>
set -u
cli=$1 check=$2 scenario=$3
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/pedal-image.sh"


# write_and_check MESSAGES BYTES [--image FILE]: writes the image (the built-in one, or FILE) to
# Midi Through (with the program's options in the array write_options, when set) and checks that it arrived whole, byte for byte, in order and paced.
# Arrival times carry the guest's delivery delay: on a busy host one late arrival shortened the
# next gap seen by up to 87 ms though the sender kept it. So each message is held to the sum of
# the pauses since the first, which a late arrival cannot shorten; only the first one's own delay
# can (seen: 9.5 ms), so 25 ms are allowed for it. A sender that skipped one data message's pause
# would still be 209 ms short. The in-process tests check every gap.
write_and_check()
{
    local messages=$1 bytes=$2
    shift 2
    start_checker --timeout 240 --from-first --jitter-ms 25 "$@"
    "$cli" "$@" ${write_options[@]+"${write_options[@]}"} --write "Midi Through Port-0" --yes --allow-placeholder > out.txt 2> err.txt
    status=$?
    cat out.txt err.txt
    [ "$status" -eq 0 ] || fail "the write ($*) ended with status $status, expected 0"
    grep -q "^Update completed: $messages of $messages messages ($bytes of $bytes bytes)" out.txt || fail "no completion line"
    grep -q "^progress 100 % ($messages of $messages messages)\$" out.txt || fail "no plain progress lines"
    wait "$checker"
    checked=$?
    cat check.txt
    [ "$checked" -eq 0 ] || fail "Midi Through did not receive the whole image ($*), byte for byte and paced"
    grep -q "^messages $messages\$" check.txt || fail "expected $messages messages"
}

# start_checker ARGS...: listens on Midi Through until it is ready.
start_checker()
{
    rm -f ready
    "$check" --ready ready "$@" > check.txt &
    checker=$!
    for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
    [ -f ready ] || fail "the checker did not start listening"
}

case $scenario in
list-and-write)
    "$cli" --list > list.txt || fail "--list ended with status $?"
    cat list.txt
    grep -Eq '^[0-9]+  Midi Through Port-0$' list.txt || fail "--list did not show Midi Through Port-0"

    write_and_check 396 236024

    # An image file of another length and manufacturer ID, written whole; a missing and a refused
    # file end with their own statuses and send nothing.
    make_pedal_image pedal.syx 30 "$(file_image_id "$cli")"
    make_pedal_image stand-in.syx 30 "00 00 00"
    "$cli" --image absent.syx --write "Midi Through Port-0" --yes 2> err.txt
    status=$?
    cat err.txt
    [ "$status" -eq 8 ] || fail "a missing image file ended with status $status, expected 8"
    "$cli" --image stand-in.syx --write "Midi Through Port-0" --yes 2> err.txt
    status=$?
    cat err.txt
    [ "$status" -eq 9 ] || fail "a refused image file ended with status $status, expected 9"
    grep -q 'at offset 1' err.txt || fail "the refusal did not say where the file breaks"
    write_and_check 32 17988 --image pedal.syx
    ;;

interrupt)
    number=$("$cli" --list | awk '/  Midi Through Port-0$/ { print $1 }')
    [ -n "$number" ] || fail "--list did not show Midi Through Port-0"
    # Three times: the emulated guest sometimes stalls for a while on a busy host, so the median
    # is held to the limit; every run must end with the interrupt status and tell the truth.
    times=()
    for run in 1 2 3; do
        start_checker --timeout 10 --partial --from-first --jitter-ms 25
        "$cli" --write "$number" --yes --allow-placeholder > out.txt 2> err.txt &
        pid=$!
        sleep 4
        # Timed with builtins alone: in the emulated guest every process start costs about 0.15 s.
        kill -0 "$pid" 2>/dev/null || fail "the write ended before Ctrl+C"
        sent=${EPOCHREALTIME/./}
        kill -INT "$pid"
        wait "$pid"
        status=$?
        ended=${EPOCHREALTIME/./}
        took=$(( (ended - sent) / 1000 ))
        times+=("$took")
        cat err.txt
        echo "interrupt-to-exit-ms $took"
        [ "$status" -eq 130 ] || fail "status $status after Ctrl+C, expected 130"
        grep -Eq 'stopped by Ctrl\+C after [0-9]+ of 396 messages' err.txt || fail "no word of how far it got"
        wait "$checker"
        grep -q '^result ok$' check.txt || { cat check.txt; fail "what arrived before Ctrl+C was not whole, in order and paced"; }
        arrived=$(awk '/^messages/ { print $2 }' check.txt)
        told=$(sed -n 's/.*after \([0-9]*\) of 396 messages.*/\1/p' err.txt)
        [ "$arrived" = "$told" ] || fail "it said $told messages went out, $arrived arrived"
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
    echo "interrupt-to-exit-median-ms $median"
    # The message being paced may finish: 599 / 3 + 10 ms, and 100 ms more.
    [ "$median" -le 309 ] || fail "Ctrl+C took $median ms (median) to end the write (allowed: 209 + 100)"
    ;;

other-senders)
    # VirMIDI 0-0 connected to send to Midi Through, as a sequencer sending clock would be.
    aconnect 16:0 14:0 || fail "aconnect 16:0 14:0 failed"
    aconnect -l
    "$cli" --write "Midi Through Port-0" --yes --allow-placeholder > out.txt 2> err.txt
    status=$?
    cat out.txt err.txt
    [ "$status" -eq 12 ] || fail "status $status with another program connected to send, expected 12"
    grep -q 'another program is connected to send to "Midi Through Port-0": Virtual Raw MIDI 0-0, VirMIDI 0-0 (16:0); .*nothing was sent' err.txt \
        || fail "it did not name the other program"
    ! grep -q '^progress' out.txt || fail "it sent before refusing"

    # Told to go on, the whole image arrives; disconnected, a write needs no option.
    write_options=(--ignore-other-senders)
    write_and_check 396 236024
    grep -q 'writing although another program is connected to send to "Midi Through Port-0"' err.txt || fail "no word of the other program"
    aconnect -d 16:0 14:0 || fail "aconnect -d 16:0 14:0 failed"
    write_options=()
    make_pedal_image pedal.syx 30 "$(file_image_id "$cli")"
    write_and_check 32 17988 --image pedal.syx
    ! grep -q 'another program' err.txt || fail "another program was named with none connected"
    ;;

vanish)
    # aseqdump is a user-space client whose port takes MIDI: killing it unplugs that device.
    aseqdump > /dev/null 2>&1 &
    dump=$!
    sleep 1
    "$cli" --list > list.txt
    cat list.txt
    name=$(grep -v 'Midi Through\|VirMIDI' list.txt | head -n 1 | sed 's/^[0-9]*  //')
    [ -n "$name" ] || fail "aseqdump's port is not listed as an output"
    "$cli" --write "$name" --yes --allow-placeholder > out.txt 2> err.txt &
    pid=$!
    sleep 3
    kill "$dump"
    wait_for_exit "$pid" 30 || fail "the write went on after its device vanished"
    cat out.txt err.txt
    [ "$EXIT_STATUS" -eq 5 ] || fail "status $EXIT_STATUS after the device vanished, expected 5"
    grep -q 'went away' err.txt || fail "it did not say the device went away"
    ;;
esac
echo "PASS"
