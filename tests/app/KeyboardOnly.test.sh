#!/usr/bin/env bash
# The real binary under X driven from the keyboard alone, as a person would: Tab reaches the
# selector, then Help (update cannot start without a device); each shows the focus mark;
# Space opens the help window with the mark on its text; Escape closes it and the focus comes
# back to Help. A click takes the mark away. This display has no MIDI devices: the update by
# keys runs on a real sequencer in KeyboardOverMidiThrough.test.sh.
#   KeyboardOnly.test.sh <binary> <build-dir>
# Screenshots: <build-dir>/screenshots/keys-selector.png, keys-help.png, keys-help-text.png
set -u
binary=$1
build=$2
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/focus-mark.sh"
require_display
command -v import >/dev/null || fail "ImageMagick's import is missing (scripts/setup.sh installs it)"

shots="$build/screenshots"
mkdir -p "$shots"

start_app "$binary"
sleep 1

mark_hidden "$id" selector || fail "a mark before any key"
# A window that cannot be pictured neither shows the mark nor hides it.
! DISPLAY=:none mark_hidden "$id" selector 2>/dev/null || fail "a window that could not be pictured counted as unmarked"

key Tab
import -window "$id" "$shots/keys-selector.png"
mark_shown "$id" selector || fail "Tab did not mark the selector"

key Tab
import -window "$id" "$shots/keys-help.png"
mark_shown "$id" help || fail "the second Tab did not mark Help"
mark_hidden "$id" selector || fail "the selector kept its mark"

key space
help=$(wait_for_window "Firmware Update Help" 10 "$app") || fail "Space on Help showed no help window"
sleep 1
import -window "$help" "$shots/keys-help-text.png"
mark_shown "$help" text || fail "the help text has no mark"

key Escape
sleep 1
[ "$(count_windows "Firmware Update Help")" -eq 0 ] || fail "Escape did not close the help window"
mark_shown "$id" help || fail "the focus did not come back to Help"

# A click on the STEP2 caption leaves the focus on Help and takes the mark away.
xdotool mousemove --window "$id" $STEP2_POINT click 1
sleep 1
mark_hidden "$id" help || fail "the mark stayed after a click"

echo "PASS"
