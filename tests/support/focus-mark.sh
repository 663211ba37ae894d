# Reading the keyboard-focus mark from the real binary's windows (sourced after x11.sh, not
# run). The mark is a blue ring just inside a control's edge; it is read on the top edge's
# middle, window-relative (a 4-pixel frame and the 26-pixel title bar put the panel at (4, 30)).

# key NAME: one key to the focused window, then time for the window to follow.
key()
{
    xdotool key "$1"
    sleep 0.7
}

# mark_shown WINDOW-ID CONTROL: true if the mark shows on the control (selector, update, help,
# or text, the help window's text).
mark_shown()
{
    local id=$1 x y rgb
    case $2 in
        selector) x=325 y=158 ;;  # the selector at (10, 105 + 20) in the panel, 622 x 30; ring row 3
        update) x=589 y=247 ;;    # the update button at (538, 215), 94 x 30; ring row 2
        help) x=589 y=34 ;;       # Help at (538, 2), 94 x 30; ring row 2
        text) x=275 y=31 ;;       # the help text fills the help window's content; ring row 1
        *) fail "no such control: $2" ;;
    esac
    rgb=$(import -window "$id" -crop "1x1+$x+$y" +repage -depth 8 -format "%[fx:int(255*r)] %[fx:int(255*b)]" info:) || return 1
    awk -v rgb="$rgb" 'BEGIN { split (rgb, c, " "); exit !(c[2] - c[1] > 40) }'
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
