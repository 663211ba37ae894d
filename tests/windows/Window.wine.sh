#!/usr/bin/env bash
# Ruvudadud.exe under Wine, through the same checks as the Linux binary: its title and 650 x 400
# window, a second start, an image file given at start and at a second start, the close button
# (tests/app/MainWindow.test.sh), the title bar's
# shading, the window buttons and the help window (tests/style/Screenshots.test.sh); then the
# update button, red with no device. The picture is kept as wine-main-window.png.
#   Window.wine.sh <Ruvudadud.exe> <screenshots-dir>
set -u
exe=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine.sh"
require_display

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Linux tests start "a binary": this one hands its arguments to the program under Wine, in
# the same process, so that the window's process is the one they started.
cat >"$work/ruvudadud" <<WRAPPER
#!/bin/sh
exec wine "$exe" "\$@"
WRAPPER
chmod +x "$work/ruvudadud"

# Under Wine on an X server with no window manager the window takes about 2 s to go back after
# an outside resize (2.2 s measured, each time); on Linux it is back within the second.
export RESIZE_SETTLE_SECONDS=5
export NATIVE_PATH="winepath -w"
bash "$here/../app/MainWindow.test.sh" "$work/ruvudadud" "$work" || exit 1
bash "$here/../style/Screenshots.test.sh" "$work/ruvudadud" "$work" || exit 1

mkdir -p "$shots"
cp "$work/screenshots/main-window.png" "$shots/wine-main-window.png"
cp "$work/screenshots/help-window.png" "$shots/wine-help-window.png"
cp "$work/screenshots/window-with-image-file.png" "$shots/wine-window-with-image-file.png"
echo "screenshot: $shots/wine-main-window.png"

# With no device chosen the update button is red (and dimmed, being disabled): down its middle
# column (x = 589 in the window) some pixels are plainly red rather than grey or blue.
red=$(convert "$shots/wine-main-window.png" -crop 1x300+589+60 -depth 8 txt:- \
      | awk -F'[(),]' 'NR > 1 && $3 > 200 && $3 - $4 > 40 && $3 - $5 > 40 { n++ } END { print n + 0 }')
[ "$red" -gt 5 ] || fail "no red update button in the window ($red red pixels down x = 589)"

echo "PASS"
