#!/usr/bin/env bash
# Runs inside the ALSA VM started with --usb for scripts/bench.sh (row 8); prints "key value"
# lines for it to read.
#   usb-bench-in-vm.sh <build-dir> <binary> <runs> fast|slow
#
# 1. The command-line program's USB scenarios of the tests (tests/cli/usb-in-vm.sh), their
#    lines prefixed with the scenario: the whole built-in image as the USB device received it
#    (the checker's figures), the pulls mid-pass and in the last second ("pull-to-exit-ms"), and
#    the slow device pulled with bytes still buffered ("pull-to-words-ms").
# 2. The window, a USB device picked and idle, pulled: "window-idle <latest-ms> <earliest-ms>"
#    per run, the bounds of the time from the pull to the window showing the device gone (the
#    update button no longer green), as far as looks at the screen taking about a second each
#    in the emulated guest can tell.
# 3. The same with a pass of the built-in image running for 3 s: "window-mid-pass ...".
# "fast" measures 1 but the slow device, then 2 and 3; "slow" the slow device alone, since one
# kind of device goes with one boot.
set -u
build=$1 binary=$2 runs=$3 part=$4
here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/x11.sh"
. "$top/tests/support/app-in-vm.sh"

cli="$build/ruvudadud-cli"
check="$build/midi-through-check"
gadget="$top/tools/alsa-vm/usb-midi-gadget"
pedal="Ruvudadud Test Pedal"

# cli_scenario NAME: one of the command-line program's USB scenarios, in a folder of its own.
# Each plugs the fast device itself and leaves it plugged.
cli_scenario()
{
    mkdir -p "cli-$1"
    (cd "cli-$1" && bash "$top/tests/cli/usb-in-vm.sh" "$cli" "$check" "$1") 2>&1 | sed "s/^/cli-$1 /"
}

# pull_and_time KEY: pulls the device and prints "KEY <latest-ms> <earliest-ms>" once a look at
# the update button finds it no longer green: the window noticed before that look ended, and
# after the look before it began (the pull itself, when the first look found it).
pull_and_time()
{
    local pulled look_start previous_start look_end colour
    pulled=${EPOCHREALTIME/./}
    "$gadget" unplug || fail "unplug failed"
    previous_start=$pulled
    for _ in $(seq 1 600); do
        look_start=${EPOCHREALTIME/./}
        colour=$(update_button_colour "$id") || fail "the window could not be pictured"
        if [ "$colour" = red ]; then
            look_end=${EPOCHREALTIME/./}
            echo "$1 $(( (look_end - pulled) / 1000 )) $(( (previous_start - pulled) / 1000 ))"
            return
        fi
        previous_start=$look_start
    done
    echo "$1 none"
}

if [ "$part" = slow ]; then
    cli_scenario slow-pulled
    exit 0
fi

# --- 1. the command-line program, with the fast device ---------------------------------------
cli_scenario whole-image
"$gadget" unplug
cli_scenario pulled
"$gadget" unplug

# --- 2 and 3. the window, with the fast device -------------------------------------------------
start_guest_display
"$binary" --allow-placeholder &
app=$!
id=$(wait_for_window "$APP_TITLE" 60 "$app") || fail "no main window"
sleep 1
for phase in idle mid-pass; do
    for _ in $(seq 1 "$runs"); do
        port=$("$gadget" plug "$pedal") || fail "the USB device was not plugged in"
        choose_output "$id" "$check" "$port"
        if [ "$phase" = mid-pass ]; then
            press_update "$id"
            sleep 3
        else
            sleep 2
        fi
        pull_and_time "window-$phase"
        sleep 1
    done
done
close_and_wait "$id" "$app"
