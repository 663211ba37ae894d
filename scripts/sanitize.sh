#!/usr/bin/env bash
# Builds the project and the toolkit with sanitizers and runs the unit and integration tests
# there: AddressSanitizer + UndefinedBehaviorSanitizer in build-asan, ThreadSanitizer in
# build-tsan. Any finding fails the run. The two full-pace passes (about 83 s each) are left out
# unless asked for with --long.
#   scripts/sanitize.sh [address|thread|all] [--long]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
which=all
filter='-FullPass*:AlsaThrough*'

for arg in "$@"; do
    case $arg in
        address|thread|all) which=$arg ;;
        --long) filter='-AlsaThrough*' ;;
        *) echo "usage: scripts/sanitize.sh [address|thread|all] [--long]" >&2; exit 2 ;;
    esac
done

. "$top/scripts/phases.sh"
. "$top/scripts/xvfb.sh"
phases_begin
trap 'stop_xvfb; phases_print' EXIT
start_xvfb_if_needed

run()
{
    local kind=$1 build="$top/build-$2" name=$3
    echo "== $kind: building in $build"
    phase "$name build" env RUVUDADUD_BUILD_TARGETS=ruvudadud_tests \
        "$top/scripts/setup.sh" "$build" -DRUVUDADUD_SANITIZER="$kind"
    echo "== $kind: running the tests"
    phase "$name tests" "$build/ruvudadud_tests" --gtest_filter="$filter"
}

supp="$top/tools/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0 ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1 ${UBSAN_OPTIONS:-}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp ${TSAN_OPTIONS:-}"

case $which in
    address) run address asan "ASan+UBSan" ;;
    thread) run thread tsan "TSan" ;;
    all) run address asan "ASan+UBSan"; run thread tsan "TSan" ;;
esac

echo "== sanitizers: clean"
