#!/usr/bin/env bash
# The real binary under X, driven as a person would: its title and fixed size, a second start,
# a second start with an image file (handed to the running window), one from another folder
# with a relative name (that folder's file, not the window's), the close button, and a start
# with an image file (its facts in the title; a screenshot for a person to look at).
#   MainWindow.test.sh <binary> <build-dir>
# NATIVE_PATH, when set, is a command that turns a path into the program's own form (winepath -w).
set -u
binary=$1 build=$2
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/pedal-image.sh"
require_display

native_path() { if [ -n "${NATIVE_PATH:-}" ]; then $NATIVE_PATH "$1"; else echo "$1"; fi; }

images=$(mktemp -d)
file_id="00 21 09"
[ -x "$build/ruvudadud-cli" ] && file_id=$(file_image_id "$build/ruvudadud-cli")
make_pedal_image "$images/pedal-a.syx" 3 "$file_id"
make_pedal_image "$images/pedal b.syx" 5 "$file_id"
# Two files of one name and different lengths: the window's own folder's and a second start's.
mkdir "$images/own" "$images/other"
make_pedal_image "$images/own/pedal.syx" 1 "$file_id"
make_pedal_image "$images/other/pedal.syx" 4 "$file_id"
cd "$images/own" || fail "no folder $images/own"

# Options are not files, and ones the program does not know change nothing.
start_app "$binary" --product --revision
size=$(settled_size "$id" 650x400)
[ "$size" = "650x400" ] || fail "window is $size, expected 650x400"

xdotool windowsize "$id" 800 600
sleep "${RESIZE_SETTLE_SECONDS:-1}"  # Window.wine.sh allows more: see there
size=$(window_size "$id")
[ "$size" = "650x400" ] || fail "a resize request changed the window to $size"

# The scripts that wait for a colour of the update button take a window they cannot picture for
# a failure, never for a colour.
! DISPLAY=:none update_button_colour "$id" >/dev/null 2>&1 || fail "a window that could not be pictured gave the update button a colour"

timeout 20 "$binary"
status=$?
[ "$status" -eq 0 ] || fail "a second start ended with status $status, expected 0"
[ "$(count_windows "$APP_TITLE")" -eq 1 ] || fail "a second start opened another window"
kill -0 "$app" 2>/dev/null || fail "the first instance ended when the second started"

timeout 20 "$binary" "$(native_path "$images/pedal-a.syx")"
status=$?
[ "$status" -eq 0 ] || fail "a second start with a file ended with status $status, expected 0"
wait_for_window "pedal-a - image from a file, 5 messages" 20 "$app" >/dev/null \
    || fail "a second start with a file did not hand it to the running window"
[ "$(count_windows "pedal-a - image from a file, 5 messages")" -eq 1 ] || fail "a second start with a file opened another window"

# A relative name is the second start's: it is found in that start's folder, not the window's.
(cd "$images/other" && timeout 20 "$binary" pedal.syx)
status=$?
[ "$status" -eq 0 ] || fail "a second start with a relative name ended with status $status, expected 0"
wait_for_window "pedal - image from a file, 6 messages" 20 "$app" >/dev/null \
    || fail "a second start with a relative name did not hand the file in its own folder to the running window"

# The close button is the first of the three on the left of the 26-pixel title bar, 4 pixels in
# from the 4-pixel frame.
xdotool mousemove --window "$id" $CLOSE_POINT click 1
wait_for_exit "$app" 10 || fail "the close button did not end the process"
[ "$EXIT_STATUS" -eq 0 ] || fail "the process ended with status $EXIT_STATUS after the close button, expected 0"

# Started with a file whose name has a blank in it, as a file manager's "Open with" starts it.
"$binary" "$(native_path "$images/pedal b.syx")" &
app=$!
id=$(wait_for_window "pedal b - image from a file, 7 messages" 20 "$app") || fail "started with a file, no window showed its facts"
mkdir -p "$build/screenshots"
sleep 1
import -window "$id" "$build/screenshots/window-with-image-file.png"
echo "screenshot: $build/screenshots/window-with-image-file.png"
kill "$app"
rm -rf "$images"
echo "PASS"
