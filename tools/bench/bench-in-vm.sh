#!/usr/bin/env bash
# Runs inside the ALSA VM for scripts/bench.sh; prints "key value" lines for it to read.
#   bench-in-vm.sh <build-dir> <binary> <stop-runs> <list-clicks>
#
# 1. A whole pass of upload-bench to Midi Through Port-0, measured where it arrives back
#    (midi-through-check): lines "through <key> <value>", and the sender's "sender <key> <value>".
# 2. Stop latency: the real binary, driven as a person would, picks Midi Through, starts an
#    update and is closed 4 s into the pass; one "stop-run <close-to-exit-ms> <messages-arrived>
#    <exit-status>" line per run. The time runs from the moment xdotool has sent the click (the
#    button acts on release) to the process's end, taken with bash's own clock and wait, since
#    every extra process costs this emulated guest a good part of a second.
# 3. A click on the output selector to its list on screen, with nothing open and with Midi
#    Through open: "list-idle <ms>" and "list-open <ms>" lines (list-latency-in-vm.sh).
set -u
build=$1 binary=$2 runs=$3 clicks=$4
here=$(cd "$(dirname "$0")" && pwd -P)
. "$here/../../tests/support/x11.sh"
. "$here/../../tests/support/app-in-vm.sh"

check="$build/midi-through-check"
port="Midi Through Port-0"

wait_for_file()
{
    for _ in $(seq 1 300); do [ -f "$1" ] && return 0; sleep 0.1; done
    return 1
}

ms_between()
{
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) * 1000 }'
}

# --- 1. the pass over a real sequencer ------------------------------------------------------
rm -f ready
# Arrival times carry the sequencer's delivery delay; a large allowance keeps the checker from
# failing the run, the smallest gap is printed as measured.
"$check" --ready ready --timeout 300 --jitter-ms 1000 > through.txt &
checker=$!
wait_for_file ready || fail "the checker did not start listening"

timeout 400 "$build/upload-bench" --port "$port" > sender.txt
wait "$checker"
sed 's/^/through /' through.txt
sed 's/^/sender /' sender.txt

# --- 2. closing the window in the middle of a pass ------------------------------------------
start_guest_display

for _ in $(seq 1 "$runs"); do
    "$binary" --allow-placeholder &
    app=$!
    id=$(wait_for_window "$APP_TITLE" 60) || fail "no main window"
    sleep 1
    choose_output "$id" "$check" "$port"

    # Only to confirm that a pass was running when the window closed.
    rm -f ready
    "$check" --ready ready --timeout 15 --partial --jitter-ms 1000 > stop-check.txt &
    checker=$!
    wait_for_file ready || fail "the checker did not start listening"

    press_update "$id"
    sleep 4
    ( sleep 60; kill "$app" ) 2>/dev/null &
    watchdog=$!
    press_close "$id"
    clicked=$EPOCHREALTIME
    wait "$app"
    status=$?
    ended=$EPOCHREALTIME
    kill "$watchdog" 2>/dev/null

    wait "$checker"
    arrived=$(awk '/^messages/ { print $2 }' stop-check.txt)
    echo "stop-run $(ms_between "$clicked" "$ended") ${arrived:-0} $status"
done

# --- 3. a click on the selector to its list on screen ----------------------------------------
bash "$here/list-latency-in-vm.sh" "$build" "$binary" "$clicks"
