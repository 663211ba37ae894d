#!/usr/bin/env bash
# Runs inside the ALSA VM started with --usb (see UsbPedal.test.sh).
#   usb-in-vm.sh <ruvudadud-cli> <midi-through-check> <scenario: whole-image|pulled|slow-pulled|late-pulls|held>
set -u
cli=$1 check=$2 scenario=$3
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/pedal-image.sh"
gadget="$(dirname "$0")/../../tools/alsa-vm/usb-midi-gadget"

# start_checker ARGS...: listens on the gadget side until it is ready.
start_checker()
{
    rm -f ready stop
    "$check" --port "$("$gadget" receiver)" --ready ready "$@" > check.txt &
    checker=$!
    for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
    [ -f ready ] || fail "the checker did not start listening"
}

# start_write [ARGS...]: the program writes to the USB device in the background (sets pid); the
# time it ended goes to ended.txt.
start_write()
{
    rm -f ended.txt
    ( "$cli" "$@" --write "$port" --yes --allow-placeholder > out.txt 2> err.txt; status=$?; echo "${EPOCHREALTIME/./}" > ended.txt; exit $status ) &
    pid=$!
}

# kernel_lines_since COUNT: the kernel's log after its first COUNT lines, to see the USB side.
kernel_lines_since() { dmesg | tail -n +$(($1 + 1)) | sed 's/^/kernel /'; }

# host_buffer: the host side's raw MIDI output, as one line (bytes sent, buffer, free in it).
host_buffer()
{
    local card
    card=$("$gadget" host-card 2>/dev/null) || { echo "gone"; return; }
    tr -s ' \n' ' ' < "$card/midi0"
    echo
}

# write_whole [--image FILE]: writes the image and checks that the gadget side received it whole,
# byte for byte, in order and paced, and that the host side's card sent every byte of it.
write_whole()
{
    local messages bytes after
    start_checker --timeout 240 --from-first --jitter-ms 25 "$@"
    start_write "$@"
    sleep 3
    echo "host-buffer-while-writing $(host_buffer)"
    wait "$pid"
    status=$?
    cat out.txt err.txt
    [ "$status" -eq 0 ] || fail "the write ($*) ended with status $status, expected 0"
    read -r messages bytes < <(sed -n 's/^Update completed: \([0-9]*\) of \1 messages (\([0-9]*\) of \2 bytes).*/\1 \2/p' out.txt)
    [ -n "$messages" ] || fail "no completion line"
    wait "$checker"
    checked=$?
    cat check.txt
    [ "$checked" -eq 0 ] || fail "the USB device did not receive the whole image ($*), byte for byte and paced"
    grep -q "^messages $messages\$" check.txt || fail "expected $messages messages at the device"
    # The count is the card's since it was plugged in: each caller writes once to a card.
    after=$(host_buffer)
    echo "host-buffer-after $after"
    [[ $after == *"Tx bytes : $bytes "* ]] || fail "the host side's card did not send $bytes bytes"
}

# pull_while_writing WHEN unplug|replug: pulls the device (or restarts it) once the function WHEN
# returns, mid-write, and checks that the program does not end with success, ends with the
# vanished-device status and says so, and that what arrived was whole, in order and paced. Prints
# the time from the pull to the program's end, and sets arrived (messages the device received).
pull_while_writing()
{
    local when=$1 how=$2 log pulled
    log=$(dmesg | wc -l)
    card=$("$gadget" host-card) || fail "no host side card"
    sent_before=$(host_sent)
    start_write --image pedal.syx
    $when
    pulled=${EPOCHREALTIME/./}
    echo "host-sent-at-$how $(( $(host_sent) - sent_before ))"
    "$gadget" "$how" || fail "$how failed"
    echo "$how-took-ms $(( (${EPOCHREALTIME/./} - pulled) / 1000 ))"
    echo "host-buffer-after-$how $(host_buffer)"
    wait_for_exit "$pid" 60 || fail "the write went on for a minute after the device was pulled"
    cat out.txt err.txt
    kernel_lines_since "$log"
    echo "pull-to-exit-ms $(( ($(cat ended.txt) - pulled) / 1000 ))"
    touch stop
    wait "$checker"
    cat check.txt
    grep -q '^result ok$' check.txt || fail "what arrived was not whole, in order and paced"
    arrived=$(awk '/^messages/ { print $2 }' check.txt)
    if [ "$EXIT_STATUS" -eq 0 ] && [ "$arrived" -eq 32 ]; then
        echo "pulled-after-the-end: the device had the whole image"
        return
    fi
    [ "$EXIT_STATUS" -ne 0 ] || fail "the write ended with status 0, the device pulled after $arrived of 32 messages"
    [ "$EXIT_STATUS" -eq 5 ] || fail "status $EXIT_STATUS after the device was pulled, expected 5"
    grep -q 'went away' err.txt || fail "it did not say that the device went away"
    ! grep -q '^Update completed' out.txt || fail "it said the update completed"
}

# host_sent: how many bytes the host side's card has sent to the device since it was plugged in.
# Builtins alone: in the emulated guest a process start costs about 0.15 s.
host_sent()
{
    local a b c d sent=0
    while read -r a b c d; do [ "$a $b" != "Tx bytes" ] || sent=$d; done < "$card/midi0"
    echo "$sent"
}

# until_host_sent BYTES: returns once the host side's card has sent BYTES more bytes to the device
# than before the write.
until_host_sent()
{
    local pause
    exec {pause}<> <(:)
    while [ "$(host_sent)" -lt $((sent_before + $1)) ]; do
        read -r -t 0.01 -u "$pause" _
    done
    exec {pause}<&-
}

# slow_write OFFSET [interrupt]: writes pedal.syx to the slow device, which pulls itself once it
# has received OFFSET bytes of the last data message ("none": never). Checks that the program ends
# with status 0 only when the device has the whole image, and otherwise with the vanished-device
# status and its words, never "Update completed". Sets buffered (bytes the host side's card still
# held for the device just before the pull) and whole (yes or no); prints the times from the pull
# to the program's words and to its end. With interrupt, Ctrl+C (SIGINT) reaches the program half
# a second after its words, while the kernel holds its close for the card's buffer; sets
# interrupt_to_answer_ms (to the program's words about it) and pull_to_exit_ms.
slow_write()
{
    local offset=$1 interrupt=${2:-} start udc=x pulled= said= interrupted= answered= a b c d size avail sample
    card=$("$gadget" host-card) || fail "no host side card"
    start=$(stat -c %s "$received")
    [ "$offset" = none ] || echo "$((start + last_data_start + offset)) $udc_file" > "$slow_state/unplug-when"
    rm -f out.txt err.txt
    start_write --image pedal.syx
    buffered=0
    # Builtins only while the device reads: a process start takes the guest's processor from it.
    exec {nap}<> <(:)
    while [ ! -s ended.txt ]; do
        if [ -z "$pulled" ]; then
            size=0 avail=0
            while read -r a b c d; do
                case "$a $b" in "Buffer size") size=$d ;; "Avail :") avail=$c ;; esac
            done < "$card/midi0" 2> /dev/null
            [ "$size" -eq 0 ] || sample=$((size - avail))
            read -r udc < "$udc_file"
            [ -n "$udc" ] || { pulled=${EPOCHREALTIME/./}; buffered=${sample:-0}; }
        fi
        [ -n "$said" ] || ! { [ -s err.txt ] || [ -s out.txt ] && grep -q -e 'went away' -e 'stopped taking data' -e '^Update completed' out.txt err.txt; } \
            || said=${EPOCHREALTIME/./}
        if [ -n "$interrupt" ] && [ -n "$said" ] && [ -z "$interrupted" ] && [ $(( ${EPOCHREALTIME/./} - said )) -ge 500000 ]; then
            pkill -INT -P "$pid" -x "$(basename "$cli")"
            interrupted=${EPOCHREALTIME/./}
        fi
        [ -z "$interrupted" ] || [ -n "$answered" ] || ! grep -q 'Ctrl+C: the write had ended' err.txt \
            || answered=${EPOCHREALTIME/./}
        read -r -t 0.01 -u "$nap" _
    done
    exec {nap}<&-
    wait "$pid"
    EXIT_STATUS=$?
    rm -f "$slow_state/unplug-when"
    cat out.txt err.txt
    whole=no
    tail -c +$((start + 1)) "$received" | cmp -s - pedal.syx && whole=yes
    got=$(( $(stat -c %s "$received") - start ))
    echo "slow-write offset $offset: status $EXIT_STATUS, device has the whole image: $whole ($got bytes), bytes buffered at the pull: $buffered"
    if [ -n "$pulled" ]; then
        echo "pull-to-words-ms $(( (said - pulled) / 1000 )) pull-to-exit-ms $(( ($(cat ended.txt) - pulled) / 1000 ))"
    fi
    if [ -n "$pulled" ]; then
        pull_to_exit_ms=$(( ($(cat ended.txt) - pulled) / 1000 ))
    fi
    if [ -n "$interrupted" ]; then
        [ -z "$answered" ] || interrupt_to_answer_ms=$(( (answered - interrupted) / 1000 ))
        echo "pull-to-interrupt-ms $(( (interrupted - pulled) / 1000 )) interrupt-to-answer-ms ${interrupt_to_answer_ms:-none}" \
             "interrupt-to-exit-ms $(( ($(cat ended.txt) - interrupted) / 1000 ))"
    fi
    if [ "$EXIT_STATUS" -eq 0 ]; then
        [ "$whole" = yes ] || fail "status 0 while the device lacks bytes (pulled at $offset, $buffered bytes buffered)"
        grep -q '^Update completed' out.txt || fail "status 0 without the completion line"
        return
    fi
    [ "$EXIT_STATUS" -eq 5 ] || fail "status $EXIT_STATUS after the device was pulled, expected 5"
    # The kernel keeps the card while it drains, so the card is seen to stop sending; a pull
    # before the last message was handed over makes that send fail.
    grep -q -e 'stopped taking data' -e 'went away' err.txt || fail "it did not say that the device stopped taking data or went away"
    ! grep -q '^Update completed' out.txt || fail "it said the update completed"
}

# plug_slow_device RATE: plugs the device that reads at RATE bytes a second and makes pedal.syx,
# an opening message (9 bytes), 30 data messages (599 bytes each) and a closing one (9 bytes); sets
# port, received, slow_state, udc_file and last_data_start for slow_write.
plug_slow_device()
{
    export SLOW_USB_MIDI_DEVICE=$(dirname "$check")/slow-usb-midi-device SLOW_USB_MIDI_DIR=$PWD/slow-device
    export SLOW_USB_MIDI_RATE=$1
    slow_state=/run/usb-midi-gadget udc_file=/sys/kernel/config/usb_gadget/pedal-slow/UDC
    # An entry named as the gadget's function must not change where the gadget mounts it.
    mkdir -p slow
    port=$("$gadget" plug --slow "Ruvudadud Slow Pedal") || fail "the slow USB device was not plugged in"
    received=$("$gadget" received)
    make_pedal_image pedal.syx 30 "$(file_image_id "$cli")"
    last_data_start=$(( 9 + 29 * 599 ))
}

case $scenario in
slow-pulled|late-pulls) ;;
*)
    port=$("$gadget" plug "Ruvudadud Test Pedal") || fail "the USB device was not plugged in"
    "$cli" --list > list.txt || fail "--list ended with status $?"
    cat list.txt
    grep -Fq "  $port" list.txt || fail "--list did not show $port"
    ;;
esac

case $scenario in
whole-image)
    write_whole
    ;;

held)
    # Another program has the card's raw MIDI output open: the write says so and sends nothing;
    # once it lets go, the image arrives whole.
    card=$("$gadget" host-card) || fail "no host side card"
    sleep 600 > "/dev/snd/midiC${card#/proc/asound/card}D0" &
    holder=$!
    make_pedal_image pedal.syx 30 "$(file_image_id "$cli")"
    "$cli" --image pedal.syx --write "$port" --yes > out.txt 2> err.txt
    status=$?
    cat out.txt err.txt
    [ "$status" -eq 1 ] || fail "status $status with the device held by another program, expected 1"
    grep -Fq "could not be opened: another program is using \"$port\"" err.txt || fail "it did not say that another program is using it"
    kill "$holder"
    wait "$holder" 2> /dev/null
    write_whole --image pedal.syx
    ;;

pulled)
    # A short image of 32 messages: a whole pass is not the point here.
    make_pedal_image pedal.syx 30 "$(file_image_id "$cli")"
    listen() { start_checker --image pedal.syx --timeout 60 --stop-when stop --from-first --jitter-ms 25 --started started; }
    after_some() { for _ in $(seq 1 100); do [ -f started ] && break; sleep 0.1; done; sleep 2; }

    # Mid-pass, some messages after the first one arrived.
    rm -f started
    listen
    pull_while_writing after_some unplug
    port=$("$gadget" plug "Ruvudadud Test Pedal") || fail "the USB device did not come back"

    # Restarted mid-pass: the device comes back under the same name; the next write arrives whole.
    rm -f started
    listen
    pull_while_writing after_some replug
    write_whole --image pedal.syx

    # In the last second of the pass (210 ms a data message): pulled once the host side has sent
    # 27 to 31 of the 32 messages (an opening message of 9 bytes, then 599 bytes each).
    before_end=0
    for sent in 27 28 29 30 31; do
        until_sent() { until_host_sent $((9 + (sent - 1) * 599)); }
        listen
        pull_while_writing until_sent unplug
        [ "$arrived" -eq 32 ] || before_end=$((before_end + 1))
        port=$("$gadget" plug "Ruvudadud Test Pedal") || fail "the USB device did not come back"
    done
    [ "$before_end" -gt 0 ] || fail "every late pull came after the whole image had arrived"
    ;;

slow-pulled)
    # A device behind a slow link: the host side's card holds what the program sends faster, and
    # a device pulled then keeps its card, port and connection while the kernel waits 10 s for
    # that buffer to drain. At 2500 bytes a second (a DIN link carries 3125, the pass sends about
    # 2870) the card still holds about 2 kB when the program has handed over its last message:
    # the case is met every time, not only when the emulated guest is slow.
    plug_slow_device 2500

    # Not pulled: the whole image, and success once the card has sent it all.
    slow_write none
    [ "$EXIT_STATUS" -eq 0 ] && [ "$whole" = yes ] || fail "the slow device did not get the whole image"

    # Pulled 1200 bytes before the last data message, at its start and 100 bytes into it, after
    # the program has handed over every message: the rest was still in the host side's buffer.
    met=0
    for offset in -1200 0 100; do
        slow_write "$offset"
        [ "$whole" = no ] && [ "$buffered" -gt 0 ] && met=$((met + 1))
        port=$("$gadget" plug "Ruvudadud Slow Pedal") || fail "the slow USB device did not come back"
    done
    [ "$met" -gt 0 ] || fail "no pull met bytes still buffered for a device that lacked them"

    # Ctrl+C while the kernel holds the program's close for the card's buffer: the program says at
    # once that it heard it and ends when the kernel lets go of the port, within the drain's 10 s
    # from the pull (no signal ends the kernel's wait; see docs/benchmarks.md).
    slow_write 100 interrupt
    [ -n "${interrupt_to_answer_ms:-}" ] || fail "the program did not answer Ctrl+C during the drain"
    [ "$interrupt_to_answer_ms" -lt 1000 ] || fail "the program answered Ctrl+C $interrupt_to_answer_ms ms after it came"
    [ "$pull_to_exit_ms" -lt 12000 ] || fail "the program ended $pull_to_exit_ms ms after the pull"
    grep -qE 'went away|stopped taking data' err.txt || fail "it did not say that the device went away or stopped taking data"
    ;;

late-pulls)
    # The device at a DIN link's speed pulls itself around the pass's end, each offset three
    # times, while the host's cores are kept busy (UsbPedal.test.sh): inside the last data message,
    # at the closing message, and once it has the whole image. The USB MIDI driver counts the last
    # bytes as sent while they still wait in its transfers, so the card's counters alone would
    # call such a pull delivered. Status 0 only for a device that has the whole image (a pull
    # right after its last byte may still fail: no host can tell it from one just before).
    plug_slow_device 3125
    : > late-pulls.txt
    for offset in 300 599 608; do
        for run in 1 2 3; do
            slow_write "$offset"
            echo "late-pull offset $offset run $run: device received $got of $(( last_data_start + 599 + 9 )) bytes; status $EXIT_STATUS" \
                | tee -a late-pulls.txt
            port=$("$gadget" plug "Ruvudadud Slow Pedal") || fail "the slow USB device did not come back"
        done
    done
    ;;
esac
echo "PASS"
