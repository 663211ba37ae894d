# Helpers for tests that drive the real binary under X (sourced, not run).
. "$(dirname "${BASH_SOURCE[0]}")/window-points.sh"
# Each test gets a fresh HOME so the single-instance lock and any toolkit files stay its own.

require_display()
{
    if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
        echo "SKIP: no X display (the test command starts Xvfb; run the tests through it)"
        exit 77
    fi
    for tool in xdotool xwininfo; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
    done
}

fail()
{
    echo "FAIL: $*"
    exit 1
}

# poll_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it prints something,
# and prints that; returns 1 if it printed nothing within SECONDS.
poll_for()
{
    local limit=$1 out
    shift
    for _ in $(seq 1 $((limit * 10))); do
        out=$("$@")
        if [ -n "$out" ]; then
            echo "$out"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# window_named NAME [PID]: the id of the first visible window with exactly that name (of that
# process, when given: other programs on the display may show the same title), or nothing.
window_named()
{
    if [ -n "${2:-}" ]; then
        xdotool search --all --onlyvisible --pid "$2" --name "^${1}\$" 2>/dev/null | head -n 1
    else
        xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -n 1
    fi
}

# wait_for_window NAME [SECONDS] [PID]: prints the id of that window once it shows.
wait_for_window()
{
    poll_for "${2:-20}" window_named "$1" "${3:-}"
}

# windows_of PID: the process's visible top-level windows, one id a line.
windows_of() { xdotool search --all --onlyvisible --pid "$1" --name '' 2>/dev/null | sort; }

# new_window PID BEFORE SECONDS: prints the id of a visible window of the process that is not
# in BEFORE (a list from windows_of), once there is one.
new_window() { poll_for "$3" first_window_not_in "$1" "$2"; }
first_window_not_in() { comm -13 <(echo "$2") <(windows_of "$1") | head -n 1; }

count_windows()
{
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l
}

window_size()
{
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# settled_size ID EXPECTED [SECONDS]: the window's size once it is EXPECTED, or its last size
# when it is not within SECONDS. A window manager, or Wine, may map a window and set its size in
# two steps; a person sees the window after both.
settled_size()
{
    local id=$1 expected=$2 limit=${3:-5} size
    for _ in $(seq 1 $((limit * 10))); do
        size=$(window_size "$id")
        [ "$size" = "$expected" ] && break
        sleep 0.1
    done
    echo "$size"
}

# wait_for_exit PID SECONDS: waits for the process, a child of this shell, to end and sets
# EXIT_STATUS to its status; returns 1 if it is still running after SECONDS. Call it directly,
# not in a command substitution: only this shell can collect its child's status.
wait_for_exit()
{
    local pid=$1 limit=$2
    for _ in $(seq 1 $((limit * 10))); do
        if ! kill -0 "$pid" 2>/dev/null || grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null; then
            wait "$pid"
            EXIT_STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The application's window title, a regular expression: a placeholder build says so.
APP_TITLE="Devov Ezediz version 1.0.03 - R1806( - placeholder image)?"

# start_app BINARY [ARGUMENTS...]: starts the application with a home folder of its own, both
# gone when the script ends; sets app to its process and id to its window once that is shown.
start_app()
{
    export HOME=$(mktemp -d)
    trap 'kill $app 2>/dev/null; rm -rf "$HOME"' EXIT
    "$@" &
    app=$!
    id=$(wait_for_window "$APP_TITLE" 20 "$app") || fail "no window titled \"$APP_TITLE\""
}

# update_button_colour WINDOW-ID: "green" or "red", the update button's body (7ebf7e once a
# device is open, ff7e7e while none is) at UPDATE_PROBE (window-points.sh); fails, saying so,
# when the window cannot be pictured, which is neither.
update_button_colour()
{
    local rg probe_x probe_y
    read -r probe_x probe_y <<<"$UPDATE_PROBE"
    if ! rg=$(timeout 10 import -window "$1" -crop "1x1+$probe_x+$probe_y" +repage -depth 8 \
                  -format "%[fx:int(255*r)] %[fx:int(255*g)]" info:) || [ -z "$rg" ]; then
        echo "the update button could not be pictured (window $1)" >&2
        return 1
    fi
    awk -v rg="$rg" 'BEGIN { split (rg, c, " "); print (c[2] > c[1] ? "green" : "red") }'
}

# update_button_is_green WINDOW-ID: the button turns green once a device is open. Status 1 when
# it is red, 2 when the window could not be pictured.
update_button_is_green()
{
    local colour
    colour=$(update_button_colour "$1") || return 2
    [ "$colour" = green ]
}
