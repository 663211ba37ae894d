#!/usr/bin/env bash
# Builds the project under ThreadSanitizer in build-tsan (the toolkit too, so that the
# sanitizer sees the toolkit's locks) and runs the protocol tests there; any race fails the run.
# The 83 s full pass is left out unless asked for:
#   scripts/test-tsan.sh                      # protocol tests without FullPass
#   scripts/test-tsan.sh --gtest_filter=...   # any other choice
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tsan"

"$top/scripts/setup.sh" "$build" -DRUVUDADUD_SANITIZER=thread

. "$top/scripts/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb_if_needed

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"

"$build/ruvudadud_tests" \
    --gtest_filter='*Progress*:NVTime.*:ProtocolBase.*:*Sysex*:*FixedBlock*' "$@"
