# Reading the keyboard-focus mark from the real binary's windows (sourced after x11.sh, not
# run). The mark is a blue ring just inside a control's edge; it is read on the top edge's
# middle, at the *_MARK points of window-points.sh (through x11.sh).

# key NAME: one key to the focused window, then time for the window to follow.
key()
{
    xdotool key "$1"
    sleep 0.7
}

# mark_shown WINDOW-ID CONTROL: status 0 if the mark shows on the control (selector, update,
# help, or text, the help window's text), 1 if it does not, 2 (saying so) when the window cannot
# be pictured, which is neither.
mark_shown()
{
    local id=$1 point x y rgb
    case $2 in
        selector) point=$SELECTOR_MARK ;;
        update) point=$UPDATE_MARK ;;
        help) point=$HELP_MARK ;;
        text) point=$HELP_TEXT_MARK ;;
        *) fail "no such control: $2" ;;
    esac
    read -r x y <<<"$point"
    if ! rgb=$(timeout 10 import -window "$id" -crop "1x1+$x+$y" +repage -depth 8 \
                   -format "%[fx:int(255*r)] %[fx:int(255*b)]" info:) || [ -z "$rgb" ]; then
        echo "the $2 could not be pictured (window $id)" >&2
        return 2
    fi
    awk -v rgb="$rgb" 'BEGIN { split (rgb, c, " "); exit !(c[2] - c[1] > 40) }'
}

# mark_hidden WINDOW-ID CONTROL: true only if the control is pictured without the mark.
mark_hidden()
{
    local status=0
    mark_shown "$@" || status=$?
    [ "$status" -eq 1 ]
}

# wait_for_mark WINDOW-ID CONTROL SECONDS: true once the mark shows on the control; a busy guest
# may draw it well after the key.
wait_for_mark()
{
    local i
    for i in $(seq 1 $(($3 * 5))); do
        mark_shown "$1" "$2" && return 0
        sleep 0.2
    done
    return 1
}
