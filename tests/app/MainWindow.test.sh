#!/usr/bin/env bash
# The real binary under X, driven as a person would: its title and fixed size, a second start,
# and the close button.
#   MainWindow.test.sh <binary> <build-dir>
set -u
binary=$1
. "$(dirname "$0")/../support/x11.sh"
require_display

# Arguments change nothing.
start_app "$binary" --product Other --revision 0 some-file.syx
size=$(settled_size "$id" 650x400)
[ "$size" = "650x400" ] || fail "window is $size, expected 650x400"

xdotool windowsize "$id" 800 600
sleep "${RESIZE_SETTLE_SECONDS:-1}"  # Window.wine.sh allows more: see there
size=$(window_size "$id")
[ "$size" = "650x400" ] || fail "a resize request changed the window to $size"

timeout 20 "$binary"
status=$?
[ "$status" -eq 0 ] || fail "a second start ended with status $status, expected 0"
[ "$(count_windows "$APP_TITLE")" -eq 1 ] || fail "a second start opened another window"
kill -0 "$app" 2>/dev/null || fail "the first instance ended when the second started"

# The close button is the first of the three on the left of the 26-pixel title bar, 4 pixels in
# from the 4-pixel frame.
xdotool mousemove --window "$id" 19 17 click 1
wait_for_exit "$app" 10 || fail "the close button did not end the process"
[ "$EXIT_STATUS" -eq 0 ] || fail "the process ended with status $EXIT_STATUS after the close button, expected 0"
echo "PASS"
