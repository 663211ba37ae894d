#!/usr/bin/env bash
# The MIDI interface panel on a real ALSA sequencer: runs the AlsaThrough tests of the test
# program inside tools/alsa-vm, whose "Midi Through Port-0" sends back what it is sent.
#   AlsaThrough.test.sh <binary> <build-dir>
set -u

top=$(cd "$(dirname "$0")/../.." && pwd -P)
build=$(cd "$2" && pwd -P)
tests="$build/ruvudadud_tests"
vm="$top/tools/alsa-vm/alsa-vm"

. "$top/tests/support/alsa-vm-host.sh"

[ -x "$tests" ] || { echo "FAIL: no test program at $tests"; exit 1; }
vm_test_enter "$build" alsa-vm-run

env -u DISPLAY HOME="$work/home" "$vm" --timeout 240 -- \
    "$tests" --gtest_filter='AlsaThrough.*' 2>&1 | tee "$work/output.txt"
status=${PIPESTATUS[0]}

case $status in
    0) ;;
    125) echo "SKIP: the ALSA VM could not start (see above)"; exit 77 ;;
    124) echo "FAIL: the tests did not finish in the VM within 240 s"; exit 1 ;;
    *) echo "FAIL: the tests failed in the VM (status $status)"; exit 1 ;;
esac

# Inside the VM the port is there, so a skip is a failure.
if grep -q '^\[  SKIPPED \]' "$work/output.txt" || ! grep -q '^\[  PASSED  \] [1-9]' "$work/output.txt"; then
    echo "FAIL: the AlsaThrough tests did not all run in the VM"
    exit 1
fi

echo "PASS"
