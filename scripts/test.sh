#!/usr/bin/env bash
# Sets up the project (Debian packages, configure, build) and runs the whole test suite
# through ctest, on a virtual display when there is none; then the unit and integration tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer
# (scripts/sanitize.sh). RUVUDADUD_SKIP_SANITIZERS=1 leaves those out.
#   scripts/test.sh [ctest arguments...]
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"

"$top/scripts/setup.sh" "$build"

. "$top/scripts/xvfb.sh"
trap stop_xvfb EXIT
start_xvfb_if_needed

(cd "$build" && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@")

if [ "${RUVUDADUD_SKIP_SANITIZERS:-0}" != 1 ]; then
    "$top/scripts/sanitize.sh" all
fi
