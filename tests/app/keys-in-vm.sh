#!/usr/bin/env bash
# Runs inside the ALSA VM (see KeyboardOverMidiThrough.test.sh): starts an update with keys
# alone and checks on the input side of Midi Through what arrived before the window was closed.
#   keys-in-vm.sh <binary> <midi-through-check> keys
set -u
binary=$1 check=$2
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/app-in-vm.sh"
. "$(dirname "$0")/../support/focus-mark.sh"

start_guest_display
shots=${SCREENSHOTS:-$PWD}
device="Midi Through Port-0"

rm -f ready started
# The first five messages are enough to show that the keys started the update.
"$check" --ready ready --started started --timeout 120 --partial --leave-after 5 --from-first --jitter-ms 25 > check.txt &
checker=$!
for _ in $(seq 1 300); do [ -f ready ] && break; sleep 0.1; done
[ -f ready ] || fail "the checker did not start listening"

# The list shows "(Disconnected)", a separator, then the devices in the system's order.
index=$("$check" --list-outputs | grep -n -x "$device" | cut -d: -f1)
[ -n "$index" ] || fail "the system lists no $device output"

"$binary" --allow-placeholder &
app=$!
id=$(wait_for_window "$APP_TITLE" 60 "$app") || fail "no main window"
sleep 1

# The guest has no window manager to activate the new window, and the keys go where the
# pointer is unless a window has the input focus: give it to the window, as a window manager
# does. The pointer of a person at the keyboard then rests out of the way (the toolkit's list
# highlights the entry under a pointer left over it, whatever the arrow keys chose).
xdotool windowfocus --sync "$id"
xdotool mousemove 0 0
sleep 0.5

key Tab
wait_for_mark "$id" selector 10 || fail "Tab did not reach the selector in 10 s"
key Return
# No key goes to a list that is not on the screen yet (see choose_output).
list=$(wait_for_list "$id" 20) || fail "Return did not open the selector's list within 20 s"
sleep 1
for _ in $(seq 1 "$index"); do key Down; done
key Return
wait_for_window_gone "$list" 20 || fail "the selector's list stayed open after Return"
for _ in $(seq 1 50); do update_button_is_green "$id" && break; sleep 0.1; done
update_button_is_green "$id" || { import -window root "$shots/vm-keys-pick-failed.png"; fail "the keys did not pick $device (the update button stayed red)"; }

key Tab
wait_for_mark "$id" update 10 || fail "Tab did not mark the update button in 10 s"
import -window "$id" "$shots/vm-keys-update-focused.png"

key space
for _ in $(seq 1 100); do [ -f started ] && break; sleep 0.1; done
[ -f started ] || fail "Space on the update button sent nothing"
wait "$checker"
cat check.txt

close_and_wait "$id" "$app" || fail "three clicks on the close button did not end the process"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after close"
grep -q '^result ok$' check.txt || fail "what arrived was not whole, in order and paced"
grep -q '^messages 5$' check.txt || fail "expected the first five messages"
echo "PASS"
