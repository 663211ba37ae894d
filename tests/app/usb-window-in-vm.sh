#!/usr/bin/env bash
# Runs inside the ALSA VM started with --usb (see UsbPedalWindow.test.sh): the window and a USB
# MIDI device (tools/alsa-vm/usb-midi-gadget), driven as a person would; the gadget side checks
# what arrives. The host reads the status line and the selector from the screens.
#   usb-window-in-vm.sh <binary> <midi-through-check> usb-pedal|slow-pulled
# Needs pedal.syx in the current folder: a short image in the pedal's layout.
set -u
binary=$1 check=$2
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/app-in-vm.sh"
gadget="$(dirname "$0")/../../tools/alsa-vm/usb-midi-gadget"

pedal="Ruvudadud Test Pedal"
start_guest_display
shots=${SCREENSHOTS:-$PWD}

plug() { port=$("$gadget" plug "$pedal") || fail "the USB device was not plugged in"; }

# start_checker ARGS...: listens on the gadget side until it is ready. Each message is held to
# the sum of the pauses since the first arrival; 25 ms allow for the first one's own delay.
start_checker()
{
    rm -f ready started stop
    "$check" --port "$("$gadget" receiver)" --ready ready --started started --from-first --jitter-ms 25 "$@" > check.txt &
    checker=$!
    for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
    [ -f ready ] || fail "the checker did not start listening"
}

# expect_whole MESSAGES: the checker received the whole image, byte for byte, in order and paced.
expect_whole()
{
    wait "$checker"
    local checked=$?
    cat check.txt
    [ "$checked" -eq 0 ] || fail "the USB device did not receive the whole image, byte for byte and paced"
    grep -q "^messages $1\$" check.txt || fail "expected $1 messages at the USB device"
}

# bar_fill_after MESSAGES: the pixels of the bar filled once MESSAGES messages of pedal.syx have
# been counted (a 9-byte opening message, 30 data messages of 599 bytes, a 9-byte closing one).
bar_fill_after()
{
    local size=$((9 + 30 * 599 + 9)) bytes=0
    [ "$1" -le 0 ] || bytes=$((9 + ($1 - 1) * 599))
    [ "$bytes" -le "$size" ] || bytes=$size
    echo $((bytes * BAR_INSIDE_WIDTH / size))
}

# until_noticed: returns once the update button is red: the window has taken the device for
# gone (after a pass, once the pass has ended). The kernel may keep a card whose raw MIDI buffer
# still drains for 10 s before it removes its port. A window that cannot be pictured is no
# notice: the step fails.
until_noticed()
{
    local colour
    for _ in $(seq 1 300); do
        colour=$(update_button_colour "$id") || fail "the window could not be pictured while waiting for it to notice"
        [ "$colour" != red ] || return 0
        sleep 0.1
    done
    fail "the window did not notice in 30 s that the USB device went"
}

# pulled_mid_pass unplug|replug NAME: starts an update of the short image on the picked device,
# pulls the device (or restarts it) a couple of seconds into the pass, and pictures the window
# once it has noticed (NAME.png); checks that what arrived was whole, in order and paced, and
# that the bar stopped where the pass did.
pulled_mid_pass()
{
    local how=$1 name=$2 arrived fill low high
    start_checker --image pedal.syx --timeout 120 --stop-when stop
    press_update "$id" started
    sleep 2
    "$gadget" "$how" || fail "$how failed"
    until_noticed
    sleep 1
    import -window "$id" "$shots/$name.png"

    touch stop
    wait "$checker"
    cat check.txt
    grep -q '^result ok$' check.txt || fail "what arrived before the $how was not whole, in order and paced"
    arrived=$(awk '/^messages/ { print $2 }' check.txt)
    [ "$arrived" -gt 0 ] && [ "$arrived" -lt 32 ] || fail "expected the $how mid-pass, got $arrived of 32 messages"

    # The bar counts the bytes of each message handed over once its pause is done: the last one
    # that arrived may not be counted yet, and one handed over as the device went may be.
    fill=$(bar_fill "$shots/$name.png")
    low=$(bar_fill_after $((arrived - 1))) high=$(bar_fill_after $((arrived + 1)))
    echo "$how-bar-fill $fill (from $low to $high for $arrived messages arrived)"
    [ "$fill" -ge $((low - 3)) ] && [ "$fill" -le $((high + 3)) ] \
        || fail "the bar shows $fill pixels after the $how, not where the pass stopped ($arrived messages arrived)"
}

# slow_pulled: a device behind a slow link (2500 bytes a second; see usb-in-vm.sh), pulled once it
# has received every byte before the last data message, when the window has handed over every
# message (the closing one some 480 ms before) and the host side's card still holds the rest:
# the window says that the update failed well before the kernel lets go of the card (10 s), and
# then shows the device gone. Pulled earlier, the closing message would be sent to a device
# already gone, which the sequencer refuses: not the case this is for.
slow_pulled()
{
    local received start udc=x watcher deadline
    # Each step's time since the scenario began, so that a slow one shows in the log.
    step() { echo "slow-pulled at ${SECONDS} s: $*"; }
    export SLOW_USB_MIDI_DEVICE=$(dirname "$check")/slow-usb-midi-device SLOW_USB_MIDI_DIR=$PWD/slow-device
    export SLOW_USB_MIDI_RATE=2500
    port=$("$gadget" plug --slow "Ruvudadud Slow Pedal") || fail "the slow USB device was not plugged in"
    received=$("$gadget" received)
    card=$("$gadget" host-card) || fail "no host side card"
    step "plugged in"

    "$binary" "$PWD/pedal.syx" &
    app=$!
    id=$(wait_for_window "pedal - image from a file, 32 messages" 60 "$app") || fail "no main window with the image file"
    sleep 1
    choose_output "$id" "$check" "$port"
    step "picked"

    start=$(stat -c %s "$received")
    echo "$((start + 9 + 29 * 599)) /sys/kernel/config/usb_gadget/pedal-slow/UDC" > /run/usb-midi-gadget/unplug-when
    # The first bytes at the device show that the click started the pass; press_update clicks
    # again when none come.
    rm -f started
    ( while [ "$(stat -c %s "$received")" -le "$start" ]; do sleep 0.2; done; touch started ) &
    watcher=$!
    press_update "$id" started
    kill "$watcher" 2>/dev/null
    step "the pass began"
    deadline=$((SECONDS + 60))
    while [ $SECONDS -lt $deadline ]; do
        read -r udc < /sys/kernel/config/usb_gadget/pedal-slow/UDC
        [ -n "$udc" ] || break
        sleep 0.05
    done
    [ -z "$udc" ] || fail "the slow device was not pulled within 60 s of the pass's beginning"
    step "pulled"
    echo "slow-host-buffer-at-pull $(tr -s ' \n' ' ' < "$card/midi0" 2>/dev/null)"
    sleep 5
    import -window "$id" "$shots/vm-usb-slow-pulled.png"
    ! tail -c +$((start + 1)) "$received" | cmp -s - pedal.syx || fail "the device had the whole image: pulled too late"

    until_noticed
    step "shown gone"
    sleep 1
    import -window "$id" "$shots/vm-usb-slow-gone.png"
    close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after close"
    step "closed"
    echo "PASS"
    exit 0
}

[ "${3:-}" != slow-pulled ] || slow_pulled

# One window through it all, the device picked as few times as the steps need: each pick is a
# person's clicks and keys, slow in the emulated guest.
"$binary" --allow-placeholder &
app=$!
id=$(wait_for_window "$APP_TITLE" 60 "$app") || fail "no main window"
sleep 1

# Plugged in once the window is up: the selector's list, read again as it opens, offers it; the
# whole built-in image arrives.
plug
start_checker --timeout 300
choose_output "$id" "$check" "$port" "$shots/vm-usb-late-device-in-list.png"
press_update "$id" started
expect_whole 396
sleep 2
import -window "$id" "$shots/vm-usb-completed.png"

# The short image (32 messages, made by the host) handed to the running window by a second
# start: the device stays picked.
timeout 60 "$binary" "$PWD/pedal.syx" || fail "a second start with the image file ended with status $?"
wait_for_window "pedal - image from a file, 32 messages" 60 "$app" > /dev/null || fail "the window did not take the image file"
update_button_is_green "$id" || fail "the device is no longer picked after the image file came"

pulled_mid_pass unplug vm-usb-unplugged-mid-pass
plug
choose_output "$id" "$check" "$port"
pulled_mid_pass replug vm-usb-restarted-mid-pass

# Picked again after the restart, the next update arrives whole.
start_checker --image pedal.syx --timeout 120
choose_output "$id" "$check" "$port"
press_update "$id" started
expect_whole 32
sleep 2
import -window "$id" "$shots/vm-usb-whole-after-restart.png"

# Unplugged while picked and idle: the window shows it gone.
update_button_is_green "$id" || fail "the update button is not green after the update"
"$gadget" unplug || fail "unplug failed"
until_noticed
sleep 1
import -window "$id" "$shots/vm-usb-unplugged-idle.png"

close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after close"
echo "PASS"
