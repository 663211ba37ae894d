#!/usr/bin/env bash
# Sets up the project (Debian packages, configure, build) and runs the whole test suite
# through ctest, on a virtual display when there is none; then clang over every source of ours
# (scripts/clang-check.sh) and the fuzz targets, built with clang and run for
# RUVUDADUD_FUZZ_SECONDS each, 15 unless set (scripts/fuzz.sh); then the unit and integration
# tests again under AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer
# (scripts/sanitize.sh); then the Windows build, cross-built, and its tests under Wine
# (scripts/test-windows.sh). RUVUDADUD_SKIP_SANITIZERS=1 and RUVUDADUD_SKIP_WINDOWS=1 leave
# those out. At its end (also after a failure) it prints how long each phase took.
#   scripts/test.sh [ctest arguments...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

. "$top/scripts/phases.sh"
. "$top/scripts/xvfb.sh"
phases_begin
trap 'stop_xvfb; phases_print' EXIT

phase "packages" "$top/scripts/setup.sh" --packages-only
phase "build" "$top/scripts/setup.sh" "$build"

start_xvfb_if_needed

# The ALSA VM installs its packages and makes its boot image on first use; done here, that
# first use does not eat into the time limit of whichever VM test happens to run first.
if [ "$(id -u)" -eq 0 ]; then
    phase "ALSA VM image" "$top/tools/alsa-vm/alsa-vm" --timeout 900 -- true >/dev/null 2>&1 \
        || echo "test: the ALSA VM did not start; its tests will say why they are skipped"
fi

# The tests in the emulated VM (ctest label vm) carry its timing; one of them that failed gets one
# more run, and both runs' output stays in the log (scripts/vm-steady.sh shows how often each one
# fails). Any other failure fails the command at once.
run_ctest()
{
    (cd "$build" && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@") && return 0
    local failed vm_tests
    failed=$(cut -d: -f2 "$build/Testing/Temporary/LastTestsFailed.log")
    vm_tests=$(cd "$build" && ctest -N -L vm | sed -n 's/^ *Test *#[0-9]*: //p')
    if [ -z "$failed" ] || grep -q -v -x -F -f <(echo "$vm_tests") <<<"$failed"; then
        return 1
    fi
    echo "test: once more, the VM tests that failed: $(echo $failed)"
    (cd "$build" && ctest --output-on-failure --timeout 600 --rerun-failed)
}
phase "ctest" run_ctest "$@"

# clang, the macOS compiler, over what the build compiled with GCC: the tests and the programs'
# entries here, the core library in the fuzz build, whose targets each run for a short bound.
phase "clang check" "$top/scripts/clang-check.sh" --not-core "$build"
"$top/scripts/fuzz.sh" "${RUVUDADUD_FUZZ_SECONDS:-15}"

if [ "${RUVUDADUD_SKIP_SANITIZERS:-0}" != 1 ]; then
    "$top/scripts/sanitize.sh" all
fi

if [ "${RUVUDADUD_SKIP_WINDOWS:-0}" != 1 ]; then
    "$top/scripts/test-windows.sh"
fi
