#!/usr/bin/env bash
# The real binary under X: the Open file... button and Ctrl+O each open a file chooser, a new
# top-level window of the program (a screenshot of each for a person to look at), and a file
# named in it becomes the window's image.
#   OpenFileChooser.test.sh <binary> <build-dir>
set -u
binary=$1 build=$2
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/pedal-image.sh"
require_display
command -v import >/dev/null || fail "ImageMagick's import is missing (scripts/setup.sh installs it)"

shots="$build/screenshots"
mkdir -p "$shots"
images=$(mktemp -d)
file_id="00 21 09"
[ -x "$build/ruvudadud-cli" ] && file_id=$(file_image_id "$build/ruvudadud-cli")
make_pedal_image "$images/chosen.syx" 2 "$file_id"

start_app "$binary"
sleep 1
main_only=$(windows_of "$app")

# shown_by WHAT SCREENSHOT: the chooser that WHAT opened, photographed and named.
shown_by()
{
    chooser=$(new_window "$app" "$main_only" 20) || fail "$1 opened no chooser window"
    sleep 1
    import -window "$chooser" "$shots/$2" || fail "could not photograph the chooser"
    echo "screenshot: $shots/$2 ($1: \"$(xdotool getwindowname "$chooser")\", $(window_size "$chooser"))"
}

xdotool windowfocus --sync "$id"
xdotool key --window "$id" ctrl+o
shown_by "Ctrl+O" open-file-chooser-ctrl-o.png

xdotool key --window "$chooser" Escape
for _ in $(seq 1 50); do [ "$(windows_of "$app")" = "$main_only" ] && break; sleep 0.1; done
[ "$(windows_of "$app")" = "$main_only" ] || fail "Escape did not close the chooser"

xdotool mousemove --window "$id" $OPEN_POINT click 1
shown_by "the Open file... button" open-file-chooser-button.png

# A path typed into the chooser's file name box (at the foot of the toolkit's own chooser, which
# shows where the system has no zenity or kdialog) and Return: the file becomes the image. The
# box filters the list as it is typed into, and a key that comes while it does may be lost, so
# a name that did not arrive whole is typed again (at most three times).
xdotool windowfocus --sync "$chooser"
chosen=0
for attempt in 1 2 3; do
    xdotool mousemove --window "$chooser" $(( $(window_size "$chooser" | cut -dx -f1) / 2 )) $(( $(window_size "$chooser" | cut -dx -f2) - 62 )) click 1
    sleep 0.5
    xdotool key ctrl+a BackSpace
    xdotool type --delay 40 "$images/chosen.syx"
    # The first Return takes the chooser to the file's folder and picks the file; the second opens it.
    xdotool key Return
    sleep 0.5
    xdotool key Return
    if wait_for_window "chosen - image from a file, 4 messages" 10 "$app" >/dev/null; then
        chosen=1
        break
    fi
    echo "attempt $attempt: the name typed did not open the file; typing it again"
done
if [ "$chosen" -eq 0 ]; then
    for w in $(windows_of "$app"); do
        echo "window $w: \"$(xdotool getwindowname "$w")\""
        import -window "$w" "$shots/open-file-chooser-failed-$w.png"
    done
    fail "the file named in the chooser did not become the image (screenshots: $shots/open-file-chooser-failed-*.png)"
fi
kill "$app"
rm -rf "$images"
echo "PASS"
