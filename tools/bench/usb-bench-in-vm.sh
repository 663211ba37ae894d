#!/usr/bin/env bash
# Runs inside the ALSA VM started with --usb for scripts/bench.sh (row 8); prints "key value"
# lines for it to read.
#   usb-bench-in-vm.sh <build-dir> <binary> <runs>
#
# 1. The command-line program's USB scenarios of the tests (tests/cli/usb-in-vm.sh), their
#    lines prefixed with the scenario: the whole built-in image as the USB device received it
#    (the checker's figures), the pulls mid-pass and in the last second ("pull-to-exit-ms"), and
#    the slow device pulled with bytes still buffered ("pull-to-words-ms").
# 2. The window, a USB device picked and idle, pulled: "window-idle <ms> <look-ms>" per run, the
#    time from the pull to the end of the first look at the update button that found it no
#    longer green, and how long that look took (the notice came before its end, after the
#    previous look began).
# 3. The same with a pass of the built-in image running for 3 s: "window-mid-pass <ms> <look-ms>".
set -u
build=$1 binary=$2 runs=$3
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

# pull_and_time KEY: pulls the device and prints "KEY <ms> <look-ms>" once a look at the update
# button finds it no longer green.
pull_and_time()
{
    local pulled look_start look_end
    pulled=${EPOCHREALTIME/./}
    "$gadget" unplug || fail "unplug failed"
    for _ in $(seq 1 600); do
        look_start=${EPOCHREALTIME/./}
        if ! update_button_is_green "$id"; then
            look_end=${EPOCHREALTIME/./}
            echo "$1 $(( (look_end - pulled) / 1000 )) $(( (look_end - look_start) / 1000 ))"
            return
        fi
    done
    echo "$1 none"
}

# --- 1. the command-line program, with the fast device ---------------------------------------
cli_scenario whole-image
"$gadget" unplug
cli_scenario pulled
"$gadget" unplug

# --- 2 and 3. the window, with the fast device -------------------------------------------------
start_guest_display
"$binary" &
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

# --- 1, last: the slow device, a gadget of its own (one kind of device a boot) ------------------
cli_scenario slow-pulled
