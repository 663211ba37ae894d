#!/usr/bin/env bash
# The command-line program keeps the computer awake while it writes, on a real ALSA sequencer
# inside tools/alsa-vm with the real systemd-logind on a system bus of the test's own: its
# inhibitor is listed by systemd-inhibit during a completed write (a short image file), a
# stopped one (Ctrl+C) and a failed one (the device's client killed), and gone after each.
#   KeepAwakeInVm.test.sh <binary> <build-dir>
set -u

here=$(cd "$(dirname "$0")" && pwd -P)
top=$(cd "$here/../.." && pwd -P)
. "$top/tests/support/alsa-vm-host.sh"

[ -x /lib/systemd/systemd-logind ] || { echo "SKIP: no /lib/systemd/systemd-logind (Debian's systemd package)"; exit 77; }
command -v dbus-daemon >/dev/null || { echo "SKIP: no dbus-daemon (Debian's dbus package)"; exit 77; }

vm_app_test_start "$1" "$2" alsa-vm-awake
binary="$build/ruvudadud-cli"

vm_app_scenario "$here/awake-in-vm.sh" all
echo "PASS"
