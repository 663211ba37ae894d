#!/usr/bin/env bash
# Runs inside the ALSA VM started with --usb for scripts/bench.sh (row 9); prints "key ms" lines
# for it to read: how long each program takes to notice a USB MIDI device pulled, counted from
# the moment the kernel logs the disconnect ("USB disconnect" in its log), not from the start of
# the command that pulls it (which takes about 0.5 s under emulation).
#   notice-bench-in-vm.sh <build-dir> <binary> <runs>
#
# - "notice-cli-mid-pass MS PORT-MS": the command-line program writing the built-in image, pulled
#   3 s in: the kernel's disconnect to the program's exit.
# - "notice-window-idle MS PORT-MS" and "notice-window-mid-pass MS PORT-MS": the window, the
#   device picked and idle, or 3 s into a pass: the kernel's disconnect to the window having
#   closed its output (its sequencer client gone from /proc/asound/seq/clients, which it does as
#   it shows the device gone).
# PORT-MS is the kernel's own part: its disconnect to the device's sequencer client gone from the
# same list, which is when the sequencer announces the port's end. The list is read every
# millisecond or so with shell builtins alone.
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
device_client="\"$pedal\" "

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

# clients_present: sets ours and device to yes or no: our sequencer client (not its notices
# client) and the device's are listed.
clients_present()
{
    local entry
    ours=no device=no
    while read -r entry; do
        [[ $entry == *"$client"* ]] && ours=yes
        [[ $entry == *"$device_client"* ]] && device=yes
    done < /proc/asound/seq/clients
}

# watch_pull UNTIL: pulls the device in the background and reads the list until UNTIL (a command)
# succeeds, noting when the device's client went (sets port_gone) and when UNTIL first held (sets
# done_at); then waits for the pull.
watch_pull()
{
    local unplug
    port_gone= done_at=
    "$gadget" unplug &
    unplug=$!
    exec {nap}<> <(:)
    for _ in $(seq 1 30000); do
        clients_present
        [ -n "$port_gone" ] || [ "$device" = yes ] || port_gone=${EPOCHREALTIME/./}
        if $1; then done_at=${EPOCHREALTIME/./}; break; fi
        read -r -t 0.001 -u "$nap" _
    done
    exec {nap}<&-
    wait "$unplug" || fail "unplug failed"
}

window_closed_it() { [ "$ours" = no ]; }
cli_ended() { [ -s ended.txt ]; }

# report KEY END-US: the line for one run, from the kernel's disconnect.
report()
{
    local pulled
    pulled=$(disconnect_us "$log") || fail "no disconnect in the kernel's log"
    if [ -n "$2" ]; then
        echo "$1 $(( ($2 - pulled) / 1000 )) $(( (${port_gone:-$2} - pulled) / 1000 ))"
    else
        echo "$1 none"
    fi
}

offset=$(kernel_offset_us)

# --- the command-line program, mid-pass ----------------------------------------------------------
for _ in $(seq 1 "$runs"); do
    port=$("$gadget" plug "$pedal") || fail "the USB device was not plugged in"
    rm -f ended.txt
    ( "$cli" --write "$port" --yes --allow-placeholder > out.txt 2> err.txt; echo "${EPOCHREALTIME/./}" > ended.txt ) &
    pid=$!
    sleep 3
    log=$(dmesg | wc -l)
    watch_pull cli_ended
    wait "$pid"
    grep -q 'went away' err.txt || { cat out.txt err.txt; fail "the write did not say the device went away"; }
    report notice-cli-mid-pass "$(cat ended.txt)"
done

# --- the window, idle and mid-pass ----------------------------------------------------------------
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
        clients_present
        [ "$ours" = yes ] && [ "$device" = yes ] || fail "the window's or the device's sequencer client is not listed with the device open"
        log=$(dmesg | wc -l)
        watch_pull window_closed_it
        report "notice-window-$phase" "$done_at"
        sleep 1
    done
done
close_and_wait "$id" "$app"
