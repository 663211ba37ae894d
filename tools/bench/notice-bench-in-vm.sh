#!/usr/bin/env bash
# Runs inside the ALSA VM started with --usb for scripts/bench.sh (row 9); prints "key ms" lines
# for it to read: how long each program takes to notice a USB MIDI device pulled, counted from
# the moment the kernel logs the disconnect ("USB disconnect" in its log), not from the start of
# the command that pulls it (which takes about 0.5 s under emulation).
#   notice-bench-in-vm.sh <build-dir> <binary> <runs>
#
# - "notice-cli-mid-pass MS": the command-line program writing the built-in image, pulled 3 s in:
#   the kernel's disconnect to the program's exit.
# - "notice-window-idle MS" and "notice-window-mid-pass MS": the window, the device picked and
#   idle, or 3 s into a pass: the kernel's disconnect to the window having closed its output (its
#   sequencer client gone from /proc/asound/seq/clients, which it does as it shows the device
#   gone), read every millisecond or so with shell builtins alone.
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
client='"Ruvudadud by zavuded" '

# kernel_offset_us: the wall clock (µs) less the kernel log's clock (µs), from a line of our own
# in the log written at a known wall-clock time.
kernel_offset_us()
{
    local stamp line
    stamp=${EPOCHREALTIME/./}
    echo "notice-bench mark $stamp" > /dev/kmsg
    line=$(dmesg | grep "notice-bench mark $stamp" | tail -n 1)
    line=${line#[}
    line=${line%%]*}
    line=${line// /}
    echo $(( stamp - ${line/./} ))
}

# disconnect_us LINES-BEFORE: the wall-clock time (µs) of the first USB disconnect the kernel
# logged after its first LINES-BEFORE lines.
disconnect_us()
{
    local line
    line=$(dmesg | tail -n +$(($1 + 1)) | grep -m 1 'USB disconnect')
    [ -n "$line" ] || return 1
    line=${line#[}
    line=${line%%]*}
    line=${line// /}
    echo $(( ${line/./} + offset ))
}

# client_present: our sequencer client (not its notices client) is listed.
client_present()
{
    local entry
    while read -r entry; do
        [[ $entry == *"$client"* ]] && return 0
    done < /proc/asound/seq/clients
    return 1
}

offset=$(kernel_offset_us)

# --- the command-line program, mid-pass ----------------------------------------------------------
for _ in $(seq 1 "$runs"); do
    port=$("$gadget" plug "$pedal") || fail "the USB device was not plugged in"
    rm -f ended.txt
    ( "$cli" --write "$port" --yes > out.txt 2> err.txt; echo "${EPOCHREALTIME/./}" > ended.txt ) &
    pid=$!
    sleep 3
    log=$(dmesg | wc -l)
    "$gadget" unplug || fail "unplug failed"
    wait "$pid"
    pulled=$(disconnect_us "$log") || fail "no disconnect in the kernel's log"
    grep -q 'went away' err.txt || { cat out.txt err.txt; fail "the write did not say the device went away"; }
    echo "notice-cli-mid-pass $(( ($(cat ended.txt) - pulled) / 1000 ))"
done

# --- the window, idle and mid-pass ----------------------------------------------------------------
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
        client_present || fail "the window's sequencer client is not listed with the device open"
        log=$(dmesg | wc -l)
        "$gadget" unplug &
        unplug=$!
        gone=
        exec {nap}<> <(:)
        for _ in $(seq 1 20000); do
            client_present || { gone=${EPOCHREALTIME/./}; break; }
            read -r -t 0.001 -u "$nap" _
        done
        exec {nap}<&-
        wait "$unplug" || fail "unplug failed"
        pulled=$(disconnect_us "$log") || fail "no disconnect in the kernel's log"
        if [ -n "$gone" ]; then
            echo "notice-window-$phase $(( (gone - pulled) / 1000 ))"
        else
            echo "notice-window-$phase none"
        fi
        sleep 1
    done
done
close_and_wait "$id" "$app"
