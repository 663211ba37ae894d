#!/usr/bin/env bash
# The computer is kept awake during a pass, against the real systemd-logind: a system bus of the
# test's own (dbus-daemon with the configuration below, named by DBUS_SYSTEM_BUS_ADDRESS) and
# logind on it, then the KeepAwakeOnLogind tests of the test program, which see ours listed by
# systemd-inhibit during a completed, a failed and a stopped pass and gone after each, and the
# command-line program's write and the window's update (completed, and stopped by its close)
# likewise. Needs root (logind takes the system's names).
#   KeepAwake.test.sh <binary> <build-dir>
set -u

. "$(dirname "$0")/../support/private-bus.sh"
build=$(cd "$2" && pwd -P)
tests="$build/ruvudadud_tests"
logind=/lib/systemd/systemd-logind

[ -x "$tests" ] || { echo "FAIL: no test program at $tests"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: logind runs as root only"; exit 77; }
[ -x "$logind" ] || { echo "SKIP: no $logind (Debian's systemd package)"; exit 77; }
command -v dbus-daemon >/dev/null || { echo "SKIP: no dbus-daemon (Debian's dbus package)"; exit 77; }
command -v systemd-inhibit >/dev/null || { echo "SKIP: no systemd-inhibit (Debian's systemd package)"; exit 77; }

# logind answers on one system bus only: a machine whose own logind runs would see two.
if [ -S /run/dbus/system_bus_socket ] && systemd-inhibit --list --no-pager >/dev/null 2>&1; then
    echo "SKIP: this machine's own logind runs; the test starts one of its own only where none does"
    exit 77
fi

work=$(mktemp -d)
bus_pid=
logind_pid=
cleanup()
{
    [ -z "$logind_pid" ] || kill "$logind_pid" 2>/dev/null
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

write_bus_config "$work/bus.conf" "$work/socket"

mkdir -p /run/systemd
bus_pid=$(dbus-daemon --config-file="$work/bus.conf" --fork --print-pid) || { echo "FAIL: dbus-daemon did not start"; exit 1; }
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/socket"

"$logind" > "$work/logind.txt" 2>&1 &
logind_pid=$!

for _ in $(seq 1 50); do
    systemd-inhibit --list --no-pager >/dev/null 2>&1 && break
    sleep 0.1
done
systemd-inhibit --list --no-pager >/dev/null 2>&1 || { echo "FAIL: logind did not answer on the test's bus"; cat "$work/logind.txt"; exit 1; }

# run_tests FILTER: the tests, which must all run and pass.
run_tests()
{
    "$tests" --gtest_filter="$1" 2>&1 | tee "$work/output.txt"
    status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] || { echo "FAIL: $1 failed (status $status)"; exit 1; }
    if grep -q '^\[  SKIPPED \]' "$work/output.txt" || ! grep -q '^\[  PASSED  \] [1-9]' "$work/output.txt"; then
        echo "FAIL: $1 did not all run"
        exit 1
    fi
}

run_tests 'KeepAwakeOnLogind.*:-KeepAwakeOnLogind.WithNoSystemBus*'

# The window's update, completed and stopped by its close, where there is a display to open it on.
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    run_tests 'KeepAwakeOnLogindWindow.*'
else
    echo "NOTE: no display, so the window's part was not run (scripts/test.sh provides one)"
fi

# The bus library reads the address once a process: the pass with no bus gets a process of its own.
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-bus-here" run_tests 'KeepAwakeOnLogind.WithNoSystemBus*'

# Nothing of ours is left once the test program has ended.
if systemd-inhibit --list --no-pager --no-legend | grep -q 'Firmware update in progress'; then
    echo "FAIL: an inhibitor of ours outlived the test program"
    systemd-inhibit --list --no-pager
    exit 1
fi
echo "PASS"
