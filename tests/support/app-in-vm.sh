# Driving the real binary inside the ALSA VM as a person would (sourced after x11.sh, not run):
# the end-to-end test and the stop-latency benchmark share these steps.

# APP_TITLE, the window's title, comes from x11.sh.

# start_guest_display: the guest has no display; start one and fail when it does not come up.
start_guest_display()
{
    Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    export DISPLAY=:7
    for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    require_display
}

# Window-relative positions and crops come from window-points.sh (through x11.sh).

# choose_output WINDOW-ID CHECK-PROGRAM DEVICE-NAME [SCREENSHOT]: picks the device as a person
# does: click the selector, wait until its list is on the screen, then the keys; then the
# selector must show the device's name and the update button must be green. With SCREENSHOT,
# the screen is saved there while the list is open (the list is a window of its own).
choose_output()
{
    local id=$1 check=$2 device=$3 shot=${4:-} index list shown

    # The selector lists "(Disconnected)", a separator, then the devices in the system's order; a
    # person reads the list to find the port, the script asks the system for the same order.
    index=$("$check" --list-outputs | grep -n -x "$device" | cut -d: -f1)
    [ -n "$index" ] || fail "the system lists no $device output"

    # The application reads the list again as it opens, so a device plugged in late is there.
    # Keys sent before the list is up would go to the closed selector, which moves its pick on
    # Down and opens the list on Return: never send one to a list that is not there. A click
    # that brought no list in 10 s is made again, as a person would (and said, so that it shows).
    for click in 1 2 3; do
        xdotool mousemove --window "$id" $SELECTOR_POINT click 1
        list=$(wait_for_list "$id" 10) && break
        echo "choose_output: no list 10 s after click $click on the selector" >&2
        what_the_guest_is_doing "$(xdotool getwindowpid "$id" 2>/dev/null)" >&2
    done
    [ -n "$list" ] || fail "the selector's list did not open after three clicks"
    # A key in the first milliseconds after the list appears can still be lost; a person reads
    # the list before pressing one.
    sleep 1
    [ -z "$shot" ] || import -window root "$shot"

    # The list opens on the entry shown, "(Disconnected)"; each Down moves to the next device.
    # One xdotool for all of them, 0.2 s apart: in the emulated guest on a busy host a process
    # start alone can take a second.
    xdotool key --delay 200 $(for _ in $(seq 1 "$index"); do echo Down; done)
    xdotool key Return
    wait_for_window_gone "$list" 20 || fail "the selector's list stayed open after Return"

    for _ in $(seq 1 50); do
        update_button_is_green "$id" && break
        sleep 0.1
    done
    update_button_is_green "$id" || fail "picking $device in the list did not open it (the update button stayed red)"

    shown=$(selector_text "$id")
    letters_of "$shown" | grep -q -F "$(letters_of "$device")" \
        || fail "the selector shows \"$shown\" after picking $device"
}

# close_and_wait WINDOW-ID PID: clicks the close button of a window that has nothing running and
# waits for the process to end, setting EXIT_STATUS. A click that brought no end in 10 s is made
# again (at most three times), as a person would, and said with what the guest was doing; returns
# 1 when the process never ended. A close in the middle of a pass is timed instead, with one click.
close_and_wait()
{
    local id=$1 pid=$2 click
    for click in 1 2 3; do
        press_close "$id"
        wait_for_exit "$pid" 10 && return 0
        echo "close: the process still runs 10 s after click $click on the close button" >&2
        what_the_guest_is_doing "$pid" >&2
    done
    wait_for_exit "$pid" 10
}

# what_the_guest_is_doing PID: the guest's load, the busiest processes, and each thread of the
# application with its state and the CPU time it has had (in clock ticks), so that a click left
# unanswered shows whether the application was busy, blocked or starved with the whole guest;
# its windows, and the screen as vm-stalled-<uptime>.png.
what_the_guest_is_doing()
{
    local pid=$1 task
    echo "  guest load: $(cut -d' ' -f1-4 /proc/loadavg), up $(cut -d' ' -f1 /proc/uptime) s"
    ps -eo pid,stat,pcpu,time,comm --sort=-pcpu 2>/dev/null | head -n 6 | sed 's/^/  /'
    [ -n "$pid" ] || return 0
    echo "  its visible windows: $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | while read -r w; do echo -n "$w \"$(xdotool getwindowname "$w" 2>/dev/null)\" $(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Position/ { p = $2 } /Geometry/ { print $2 " at " p }'); "; done)"
    echo "  the pointer: $(xdotool getmouselocation 2>/dev/null)"
    # The toolkit closes a pop-up list at once when it takes its process not to be the active
    # one; with no window manager in the guest, which window has the input focus tells.
    echo "  the input focus: $(xdotool getwindowfocus -f 2>&1 | head -n 1); all its windows: $(xdotool search --pid "$pid" 2>/dev/null | tr '\n' ' ')"
    import -window root "${SCREENSHOTS:-$PWD}/vm-stalled-$(cut -d. -f1 /proc/uptime).png" 2>/dev/null
    for task in /proc/"$pid"/task/*; do
        # comm may hold spaces: the fields after it are counted from the closing parenthesis.
        echo "  thread $(cat "$task/comm" 2>/dev/null): $(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{ print "state " $1 ", ticks " $12 + $13 }'), in $(cat "$task/wchan" 2>/dev/null)"
    done
}

# wait_for_list WINDOW-ID SECONDS: prints the id of a visible window of the same process other
# than WINDOW-ID (the selector's list) once there is one; returns 1 when none came in time.
wait_for_list()
{
    local id=$1 limit=$2 pid other
    pid=$(xdotool getwindowpid "$id") || return 1
    for _ in $(seq 1 $((limit * 10))); do
        other=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -v -x "$id" | head -n 1)
        if [ -n "$other" ]; then
            echo "$other"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_for_window_gone WINDOW-ID SECONDS
wait_for_window_gone()
{
    for _ in $(seq 1 $(($2 * 10))); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.1
    done
    return 1
}

# selector_text WINDOW-ID: the output selector's text as tesseract reads it (SELECTOR_CROP in
# window-points.sh), enlarged three times.
selector_text()
{
    local large
    large=$(mktemp --suffix=.png)
    import -window "$1" -crop "$SELECTOR_CROP" +repage -colorspace Gray -resize 300% "$large"
    tesseract "$large" - 2>/dev/null | tr '\n' ' '
    rm -f "$large"
}

# letters_of TEXT: only its letters, in lower case; what text recognition reads surely.
letters_of()
{
    printf '%s' "$1" | tr -c -d '[:alpha:]' | tr '[:upper:]' '[:lower:]'
}

# bar_fill PNG: how many pixels of the progress bar are filled in a picture of the window: the
# ones not white along the row from BAR_ROW_START to BAR_ROW_END (window-points.sh), the
# BAR_INSIDE_WIDTH pixels inside the bar's frame.
read -r bar_row_x bar_row_y <<<"$BAR_ROW_START"
BAR_INSIDE_WIDTH=$(( ${BAR_ROW_END%% *} - bar_row_x + 1 ))
bar_fill()
{
    convert "$1" -crop "${BAR_INSIDE_WIDTH}x1+$bar_row_x+$bar_row_y" +repage -depth 8 txt:- \
        | awk -F'[()]' 'NR > 1 { split ($2, c, ","); if (c[1] < 250 || c[2] < 250 || c[3] < 250) n++ } END { print n + 0 }'
}

# press_update WINDOW-ID [STARTED-FILE]: with a file that the listener writes when the first
# message arrives, a click that brought no message in 5 s is made again (at most three times),
# and said with what the guest was doing and its screen (the button's colour, the status line);
# a repeated click on a running pass does nothing, the button being disabled.
press_update()
{
    local id=$1 started=${2:-} click
    for click in 1 2 3; do
        xdotool mousemove --window "$id" $UPDATE_POINT click 1
        [ -n "$started" ] || return 0
        for _ in $(seq 1 50); do
            [ -f "$started" ] && return 0
            sleep 0.1
        done
        echo "press_update: no message 5 s after click $click on the update button" >&2
        what_the_guest_is_doing "$(xdotool getwindowpid "$id" 2>/dev/null)" >&2
    done
    fail "the update button did not start an upload"
}

press_close()
{
    xdotool mousemove --window "$1" $CLOSE_POINT click 1
}

