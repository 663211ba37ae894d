#!/usr/bin/env bash
# Runs inside the ALSA VM: how long a click on the output selector takes to show its list, with
# nothing open and then with Midi Through open (when the presence watch looks every 300 ms).
# Prints "list-idle <ms>" and "list-open <ms>" lines, one per click, for scripts/bench.sh.
# Before each phase, how often the idle window's threads wake: "wakeups-idle <per-second>" and
# "wakeups-open <per-second>" (every thread's context switches over 20 s, nothing clicked).
#   list-latency-in-vm.sh <build-dir> <binary> <clicks>
set -u
build=$1 binary=$2 clicks=$3
here=$(cd "$(dirname "$0")" && pwd -P)
. "$here/../../tests/support/x11.sh"
. "$here/../../tests/support/app-in-vm.sh"

[ -n "${DISPLAY:-}" ] || start_guest_display

# switches PID: the context switches, voluntary or not, of all the process's threads so far.
switches()
{
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# wakeups_per_second PID: over 20 s, after 3 s to settle.
wakeups_per_second()
{
    sleep 3
    local before after
    before=$(switches "$1")
    sleep 20
    after=$(switches "$1")
    awk -v a="$before" -v b="$after" 'BEGIN { printf "%.1f", (b - a) / 20 }'
}

"$binary" &
app=$!
id=$(wait_for_window "$APP_TITLE" 60 "$app") || fail "no main window"
sleep 1
echo "wakeups-idle $(wakeups_per_second "$app")"

"$build/list-latency" "$id" $SELECTOR_POINT "$clicks" | stdbuf -oL sed -n 's/^click-to-list-ms /list-idle /p'
choose_output "$id" "$build/midi-through-check" "Midi Through Port-0"
echo "wakeups-open $(wakeups_per_second "$app")"
"$build/list-latency" "$id" $SELECTOR_POINT "$clicks" | stdbuf -oL sed -n 's/^click-to-list-ms /list-open /p'

kill "$app"
wait "$app" 2>/dev/null
exit 0
