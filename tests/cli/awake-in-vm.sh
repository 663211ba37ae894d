#!/usr/bin/env bash
# Runs inside the ALSA VM (see KeepAwakeInVm.test.sh): a system bus and logind of the test's
# own, then three writes of ruvudadud-cli, each with its inhibitor listed during it and gone
# after it.
#   awake-in-vm.sh <ruvudadud-cli> <midi-through-check> all
set -u
cli=$1
. "$(dirname "$0")/../support/x11.sh"
. "$(dirname "$0")/../support/pedal-image.sh"
. "$(dirname "$0")/../support/private-bus.sh"

bus_pid=
logind_pid=
# The guest's own /tmp: the shared work folder cannot hold a socket.
bus_dir=$(mktemp -d /tmp/awake-bus.XXXXXX)
cleanup()
{
    [ -z "$logind_pid" ] || kill "$logind_pid" 2>/dev/null
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null
    rm -rf "$bus_dir"
}
trap cleanup EXIT

write_bus_config bus.conf "$bus_dir/socket"
mkdir -p /run/systemd
bus_pid=$(dbus-daemon --config-file="$PWD/bus.conf" --fork --print-pid) || fail "dbus-daemon did not start"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$bus_dir/socket"
/lib/systemd/systemd-logind > logind.txt 2>&1 &
logind_pid=$!
for _ in $(seq 1 100); do systemd-inhibit --list --no-pager >/dev/null 2>&1 && break; sleep 0.1; done
systemd-inhibit --list --no-pager >/dev/null 2>&1 || { cat logind.txt; fail "logind did not answer on the test's bus"; }

# ours_listed PID: the program's inhibitor, of that process, is in logind's list.
ours_listed()
{
    systemd-inhibit --list --no-pager --no-legend \
        | grep -E "^ruvudadud-cli +[0-9]+ +[^ ]+ +$1 .*Firmware update in progress +block$" \
        | grep -q 'handle-lid-switch'
}

# wait_listed PID SECONDS: until the process's inhibitor is listed, or fails.
wait_listed()
{
    for _ in $(seq 1 $(($2 * 10))); do
        ours_listed "$1" && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# after_write NAME STATUS: the write ended with STATUS and left no inhibitor of ours.
after_write()
{
    cat out.txt err.txt
    [ "$EXIT_STATUS" -eq "$2" ] || fail "$1: status $EXIT_STATUS, expected $2"
    if systemd-inhibit --list --no-pager --no-legend | grep -q 'Firmware update in progress'; then
        systemd-inhibit --list --no-pager
        fail "$1: the inhibitor outlived the write"
    fi
    ! grep -q 'kept awake' err.txt || fail "$1: it said the computer was not kept awake"
    echo "$1: listed during the write, gone after it"
}

echo "== completed"
make_pedal_image pedal.syx 12 "$(file_image_id "$cli")"
"$cli" --image pedal.syx --write "Midi Through Port-0" --yes > out.txt 2> err.txt &
pid=$!
wait_listed "$pid" 20 || fail "completed: no inhibitor of ours listed during the write"
wait_for_exit "$pid" 60 || fail "completed: the write did not end"
after_write completed 0
grep -q '^Update completed' out.txt || fail "completed: no completion line"

echo "== stopped"
"$cli" --write "Midi Through Port-0" --yes --allow-placeholder > out.txt 2> err.txt &
pid=$!
wait_listed "$pid" 20 || fail "stopped: no inhibitor of ours listed during the write"
kill -INT "$pid"
wait_for_exit "$pid" 30 || fail "stopped: the write went on after Ctrl+C"
after_write stopped 130

echo "== failed"
# aseqdump is a user-space client whose port takes MIDI: killing it unplugs that device.
aseqdump > /dev/null 2>&1 &
dump=$!
sleep 1
name=$("$cli" --list | grep -v 'Midi Through\|VirMIDI' | head -n 1 | sed 's/^[0-9]*  //')
[ -n "$name" ] || fail "aseqdump's port is not listed as an output"
"$cli" --write "$name" --yes --allow-placeholder > out.txt 2> err.txt &
pid=$!
wait_listed "$pid" 20 || fail "failed: no inhibitor of ours listed during the write"
kill "$dump"
wait_for_exit "$pid" 30 || fail "failed: the write went on after its device vanished"
after_write failed 5
echo "PASS"
