#!/usr/bin/env bash
# Runs inside the ALSA VM started with --usb (see UsbPedalWindow.test.sh): the window and a USB
# MIDI device (tools/alsa-vm/usb-midi-gadget), driven as a person would; the gadget side checks
# what arrives. The host reads the status line and the selector from the screens.
#   usb-window-in-vm.sh <binary> <midi-through-check> usb-pedal|slow-pulled|late-pulls OFFSET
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

# start_on_the_slow_device RATE: plugs the device that reads at RATE bytes a second and starts the
# window with pedal.syx (sets port, received, app and id).
start_on_the_slow_device()
{
    export SLOW_USB_MIDI_DEVICE=$(dirname "$check")/slow-usb-midi-device SLOW_USB_MIDI_DIR=$PWD/slow-device
    export SLOW_USB_MIDI_RATE=$1
    port=$("$gadget" plug --slow "Ruvudadud Slow Pedal") || fail "the slow USB device was not plugged in"
    received=$("$gadget" received)
    step "plugged in"

    "$binary" "$PWD/pedal.syx" &
    app=$!
    id=$(wait_for_window "pedal - image from a file, 32 messages" 60 "$app") || fail "no main window with the image file"
    sleep 1
}

# slow_pulled: a device behind a slow link (2500 bytes a second; see usb-in-vm.sh), pulled once it
# has received every byte before the last data message, when the window has handed over every
# message (the closing one some 480 ms before) and the host side's card still holds the rest:
# the window says that the update failed well before the kernel lets go of the card (10 s), and
# then shows the device gone. Pulled earlier, the closing message would be sent to a device
# already gone, which the sequencer refuses: not the case this is for. While the kernel waits for
# that buffer it keeps the sequencer's ports in use: the window answers all the same. Pulled a
# second time, a close then takes the window off the screen at once.
slow_pulled()
{
    local received start udc=x watcher deadline pulled_at busy_look
    # Each step's time since the scenario began, so that a slow one shows in the log.
    step() { echo "slow-pulled at ${SECONDS} s: $*"; }
    start_on_the_slow_device 2500
    card=$("$gadget" host-card) || fail "no host side card"
    choose_output "$id" "$check" "$port"
    step "picked"

    slow_pass_until_pulled
    until_the_pass_ends
    answers_during_the_drain
    [ $((pulled_at + 5 - SECONDS)) -le 0 ] || sleep $((pulled_at + 5 - SECONDS))
    import -window "$id" "$shots/vm-usb-slow-pulled.png"
    ! tail -c +$((start + 1)) "$received" | cmp -s - pedal.syx || fail "the device had the whole image: pulled too late"

    until_noticed
    until_selector_reads Disconnected
    step "shown gone"
    sleep 1
    import -window "$id" "$shots/vm-usb-slow-gone.png"

    # Once more, and closed as soon as the window says the update failed: off the screen at once;
    # the process ends when the kernel lets go of the card.
    port=$("$gadget" plug "Ruvudadud Slow Pedal") || fail "the slow USB device did not come back"
    choose_output "$id" "$check" "$port"
    step "picked again"
    slow_pass_until_pulled
    until_the_pass_ends
    local clicked shown began ms
    xdotool mousemove --window "$id" $CLOSE_POINT click 1
    clicked=${EPOCHREALTIME/./}
    # Looked at until it is gone; only a look begun 0.3 s or more after the click counts against it.
    while :; do
        began=$(( ${EPOCHREALTIME/./} - clicked ))
        shown=$(xdotool search --onlyvisible --pid "$app")
        [ -n "$shown" ] && [ "$began" -lt 300000 ] || break
    done
    ms=$(( (${EPOCHREALTIME/./} - clicked) / 1000 ))
    [ -z "$shown" ] || fail "a window was still on the screen 0.3 s after the click on the close button: $shown"
    echo "drain-answer off-screen-ms $ms load $(cut -d' ' -f1 /proc/loadavg)"
    step "off the screen within 0.3 s of the close"
    wait_for_exit "$app" 20 || fail "the process still ran 20 s after the close"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after close"
    step "the process ended, $((SECONDS - pulled_at)) s after the pull"
    echo "PASS"
    exit 0
}

# slow_pass_until_pulled [OFFSET]: starts an update on the slow device, which pulls itself once it
# has received OFFSET bytes of the last data message (0 unless given: every byte before it);
# returns once it is pulled (sets start, the size of what the device had received before, and
# pulled_at).
slow_pass_until_pulled()
{
    start=$(stat -c %s "$received")
    echo "$((start + 9 + 29 * 599 + ${1:-0})) /sys/kernel/config/usb_gadget/pedal-slow/UDC" > /run/usb-midi-gadget/unplug-when
    # The first bytes at the device show that the click started the pass; press_update clicks
    # again when none come.
    rm -f started
    ( while [ "$(stat -c %s "$received")" -le "$start" ]; do sleep 0.2; done; touch started ) &
    watcher=$!
    press_update "$id" started
    kill "$watcher" 2>/dev/null
    step "the pass began"
    busy_look=$(button_look)
    deadline=$((SECONDS + 60))
    while [ $SECONDS -lt $deadline ]; do
        read -r udc < /sys/kernel/config/usb_gadget/pedal-slow/UDC
        [ -n "$udc" ] || break
        sleep 0.05
    done
    [ -z "$udc" ] || fail "the slow device was not pulled within 60 s of the pass's beginning"
    pulled_at=$SECONDS
    step "pulled"
    echo "slow-host-buffer-at-pull $(tr -s ' \n' ' ' < "$card/midi0" 2>/dev/null)"
}

# answers_during_the_drain: once the pass has failed, while the kernel still waits for the card's
# buffer, the selector's list opens within 1 s of its click, a pick is made from it (the entry it
# shows, so that the selector ends showing the device gone), and Help shows its window within 1 s
# of its click; the help window is closed again. Each time is measured from its own click and
# printed ("drain-answer ..."), to the first look that found the window (a look is an xdotool
# start, some 0.15 s in the emulated guest, so the figures are bounds a look wide).
answers_during_the_drain()
{
    local list help
    list=$(click_and_time list-shown "$SELECTOR_POINT" the_list_shown)
    [ -n "$list" ] || fail "the selector's list was not on the screen 1 s after the click, during the drain"
    step "the list opened within 1 s"
    xdotool key Return
    wait_for_window_gone "$list" 5 || fail "the selector's list stayed open after Return, during the drain"
    step "picked"
    help=$(click_and_time help-shown "$HELP_POINT" the_help_shown)
    [ -n "$help" ] || fail "the help window was not on the screen 1 s after the click on Help, during the drain"
    step "Help shown within 1 s"
    xdotool mousemove --window "$help" $CLOSE_POINT click 1
    wait_for_window_gone "$help" 5 || fail "the help window did not close"
    step "Help closed"
}

the_list_shown() { xdotool search --onlyvisible --pid "$app" | grep -v -x "$id" | head -n 1; }
the_help_shown() { xdotool search --onlyvisible --name "^Firmware Update Help$" | head -n 1; }

# click_and_time NAME POINT LOOK: clicks at POINT in the main window, then runs LOOK until it
# prints a window or 1 s has passed since the click (timed from the end of xdotool's click); prints that window (nothing when none came)
# and, on standard error, "drain-answer NAME-ms" with the time from the click to the end of the
# look that found it.
click_and_time()
{
    local clicked shown=
    xdotool mousemove --window "$id" $2 click 1
    clicked=${EPOCHREALTIME/./}
    while [ -z "$shown" ] && [ $(( ${EPOCHREALTIME/./} - clicked )) -lt 1000000 ]; do
        shown=$("$3")
    done
    echo "drain-answer $1-ms $(( (${EPOCHREALTIME/./} - clicked) / 1000 )) load $(cut -d' ' -f1 /proc/loadavg)" >&2
    echo "$shown"
}

# button_look: the update button's colour left of its text (disabled during a pass, it is drawn
# at half strength).
button_look()
{
    import -window "$id" -crop 1x1+560+260 +repage -depth 8 -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:
}

# until_the_pass_ends: waits (30 s at most) until the update button no longer looks as it did
# during the pass (busy_look): enabled again, as the pass's end leaves it.
until_the_pass_ends()
{
    for _ in $(seq 1 300); do
        [ "$(button_look)" = "$busy_look" ] || { step "the pass ended"; return 0; }
        sleep 0.1
    done
    fail "the update button looked as during the pass 30 s after the pull"
}

# until_selector_reads WORD: waits (20 s at most) until the output selector shows WORD.
until_selector_reads()
{
    for _ in $(seq 1 20); do
        case $(selector_text "$id") in *"$1"*) return 0 ;; esac
        sleep 1
    done
    fail "the selector did not read $1 within 20 s"
}

# late_pulls OFFSET: the device at a DIN link's speed pulls itself once it has OFFSET bytes of the
# last data message (599 and on: of the closing message, or after it), three times, each pass
# from a fresh pick; a screenshot of each pass's end and a line of what the device received go
# to the host, which reads what the window said.
late_pulls()
{
    local offset=$1 run got total=$((9 + 30 * 599 + 9))
    step() { echo "late-pulls $offset at ${SECONDS} s: $*"; }
    start_on_the_slow_device 3125

    for run in 1 2 3; do
        card=$("$gadget" host-card) || fail "no host side card"
        choose_output "$id" "$check" "$port"
        slow_pass_until_pulled "$offset"
        until_the_pass_ends
        sleep 1
        import -window "$id" "$shots/vm-usb-late-$offset-$run.png"
        got=$(( $(stat -c %s "$received") - start ))
        echo "vm-usb-late-$offset-$run.png $got $total" >> "$shots/late-pulls-window.txt"
        step "run $run: the device received $got of $total bytes"
        port=$("$gadget" plug "Ruvudadud Slow Pedal") || fail "the slow USB device did not come back"
    done

    close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
    echo "PASS"
    exit 0
}

[ "${3:-}" != slow-pulled ] || slow_pulled
[ "${3:-}" != late-pulls ] || late_pulls "$4"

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
