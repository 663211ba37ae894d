#!/usr/bin/env bash
# Starts the real binary under X and saves pictures of the main window and of the help window in
# the build folder, so that a person can look at the style:
#   <build-dir>/screenshots/main-window.png, help-window.png
# It also checks the few things a picture can show plainly: a title bar shaded from blue at
# the top to the light background at the bottom, with round buttons on the left.
#   Screenshots.test.sh <binary> <build-dir>
set -u
binary=$1
build=$2
. "$(dirname "$0")/../support/x11.sh"
require_display
# scripts/setup.sh installs ImageMagick: without it this test has not run, so it must not pass.
command -v import >/dev/null || fail "ImageMagick's import is missing (scripts/setup.sh installs it)"
command -v convert >/dev/null || fail "ImageMagick's convert is missing (scripts/setup.sh installs it)"

shots="$build/screenshots"
mkdir -p "$shots"

start_app "$binary"
sleep 1  # let it paint
shot="$shots/main-window.png"
import -window "$id" "$shot" || fail "could not take the screenshot"
echo "screenshot: $shot"

# pixel X Y: the colour at that point as "R G B" (0..255).
pixel()
{
    convert "$shot" -format "%[fx:int(255*u.p{$1,$2}.r)] %[fx:int(255*u.p{$1,$2}.g)] %[fx:int(255*u.p{$1,$2}.b)]" info:
}

# The window has a 4-pixel frame, so the 26-pixel title bar runs from y = 4 to 29. Column 620
# is near its right end, clear of the title and of the buttons.
read -r r g b <<<"$(pixel 620 5)"
[ "$b" -gt "$r" ] && [ "$r" -lt 120 ] || fail "the top of the title bar is not blue ($r $g $b)"
read -r r g b <<<"$(pixel 620 28)"
[ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ] || fail "the bottom of the title bar is not light ($r $g $b)"

# The close button's ball: centred in the 23 x 26 button at x = 8, y = 4, so around (19, 17);
# the bar to its right, between the buttons and the title, is plain.
read -r r g b <<<"$(pixel 19 17)"
read -r r2 g2 b2 <<<"$(pixel 110 17)"
[ "$r" != "$r2" ] || [ "$g" != "$g2" ] || [ "$b" != "$b2" ] || fail "no button drawn at the close button's place"

# The Help button shows the help window.
xdotool mousemove --window "$id" $HELP_POINT click 1
help=$(wait_for_window "Firmware Update Help" 10 "$app") || fail "the Help button showed no help window"
sleep 1
import -window "$help" "$shots/help-window.png" || fail "could not take the help window's screenshot"
echo "screenshot: $shots/help-window.png"

echo "PASS"
